// AVX2 nearest rows of the 32-bit to 24-bit resize: the bytes of the scalar helper
// (resize_32_24_c.cc) exactly.
//
//   NearestRow   B, G, R of p00 (its fourth byte dropped)
//
// Eight pixels a step, read as their 4 bytes, packed to 24 and stored as 32 bytes while
// three more pixels follow (they rewrite the 8 extra bytes). The last pixels go to the
// SSSE3 helper.
//
// Inner: the SSE2 helper's on four pixels per step (pixels i, i + 1 in the low 128-bit
// half, i + 2, i + 3 in the high half), lerp in its two-product form
// (a * (256 - w) + b * w) >> 8; 16 bytes stored for 12 while two more pixels of the call
// follow (they rewrite the 4 extra bytes), else exactly 12; the last 0 to 3 pixels go to
// the SSE2 helper.
#include <cstdint>

#include <immintrin.h>

#include "resize/resize_32_24.h"

namespace korvalis {
namespace {

inline __m128i PixelLane(const uint8_t* srcRow, uint32_t offset) {
  uint32_t v;
  __builtin_memcpy(&v,
                   reinterpret_cast<const uint8_t*>(
                       reinterpret_cast<uintptr_t>(srcRow) +
                       static_cast<uintptr_t>(static_cast<intptr_t>(static_cast<int32_t>(offset)))),
                   4);
  return _mm_cvtsi32_si128(static_cast<int>(v));
}

// The pixels at four offsets, in 32-bit lanes 0..3.
inline __m128i GatherFour(const uint8_t* srcRow, const uint32_t* offsets) {
  return _mm_unpacklo_epi64(
      _mm_unpacklo_epi32(PixelLane(srcRow, offsets[0]), PixelLane(srcRow, offsets[1])),
      _mm_unpacklo_epi32(PixelLane(srcRow, offsets[2]), PixelLane(srcRow, offsets[3])));
}

}  // namespace

void ResizeNearestRow32To24_AVX2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                 const uint32_t* xOffsets, uint32_t count) {
  // B, G, R of the four pixels of each half in bytes 0..11 of the half, then the two
  // halves' 12 bytes side by side.
  const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0,
                                        1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
  uint32_t i = 0;
  for (; i + 8 + 3 <= count; i += 8, dst += 24) {
    const __m256i pixels =
        _mm256_inserti128_si256(_mm256_castsi128_si256(GatherFour(srcRow, xOffsets + i)),
                                GatherFour(srcRow, xOffsets + i + 4), 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst),
                        _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(pixels, pack), join));
  }
  ResizeNearestRow32To24_SSSE3(dst, srcRow, background, xOffsets + i, count - i);
}

namespace {

inline const uint8_t* Advance(const uint8_t* p, int64_t bytes) {
  return reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(p) +
                                          static_cast<uintptr_t>(bytes));
}

// The pixel pairs at a and b as one register: a in bytes 0..7, b in bytes 8..15.
inline __m128i LoadTwoPairs(const uint8_t* a, const uint8_t* b) {
  const __m128d low = _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)));
  return _mm_castpd_si128(_mm_loadh_pd(low, reinterpret_cast<const double*>(b)));
}

// lerp(a, b, w) as (a * (256 - w) + b * w) >> 8, with inverse = 256 - w: both products
// and their sum stay below 65,536 (the sum is 256 a + (b - a) w <= 256 * 255), so
// 16-bit lanes hold it exactly and no masking is needed.
inline __m256i Lerp16(__m256i a, __m256i b, __m256i w, __m256i inverse) {
  return _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(a, inverse), _mm256_mullo_epi16(b, w)), 8);
}

}  // namespace

void ResizeLineInner32To24_AVX2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                const uint32_t* xOffsets, const uint32_t* xWeights,
                                int32_t srcPitch, uint32_t yWeight, uint32_t count) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i full = _mm256_set1_epi16(256);
  const __m256i wy = _mm256_cvtepu8_epi16(_mm_set1_epi32(static_cast<int>(yWeight)));
  const __m256i wyInverse = _mm256_sub_epi16(full, wy);
  const __m128i compact = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  uint32_t i = 0;
  for (; i + 4 <= count; i += 4, dst += 12) {
    const uint8_t* a = Advance(srcRow, static_cast<int32_t>(xOffsets[i]));
    const uint8_t* b = Advance(srcRow, static_cast<int32_t>(xOffsets[i + 1]));
    const uint8_t* c = Advance(srcRow, static_cast<int32_t>(xOffsets[i + 2]));
    const uint8_t* d = Advance(srcRow, static_cast<int32_t>(xOffsets[i + 3]));
    const __m256i upper =
        _mm256_inserti128_si256(_mm256_castsi128_si256(LoadTwoPairs(a, b)), LoadTwoPairs(c, d), 1);
    const __m256i lower = _mm256_inserti128_si256(
        _mm256_castsi128_si256(LoadTwoPairs(Advance(a, srcPitch), Advance(b, srcPitch))),
        LoadTwoPairs(Advance(c, srcPitch), Advance(d, srcPitch)), 1);
    // Per half the pixels p00 p01 of two pixels; reordered to p00 p00' p01 p01', the low
    // 8 bytes widened are the left operands of the lerp along x and the high 8 the right.
    const __m256i upperParts = _mm256_shuffle_epi32(upper, 0xD8);
    const __m256i lowerParts = _mm256_shuffle_epi32(lower, 0xD8);
    const __m256i wx =
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(xWeights + i)));
    const __m256i wxInverse = _mm256_sub_epi16(full, wx);
    const __m256i top = Lerp16(_mm256_unpacklo_epi8(upperParts, zero),
                               _mm256_unpackhi_epi8(upperParts, zero), wx, wxInverse);
    const __m256i bottom = Lerp16(_mm256_unpacklo_epi8(lowerParts, zero),
                                  _mm256_unpackhi_epi8(lowerParts, zero), wx, wxInverse);
    const __m256i value = Lerp16(top, bottom, wy, wyInverse);
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(value, value), 0x08);
    const __m128i bytes = _mm_shuffle_epi8(_mm256_castsi256_si128(packed), compact);
    if (i + 4 + 2 <= count) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), bytes);
    } else {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), bytes);
      const uint32_t last = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 8)));
      __builtin_memcpy(dst + 8, &last, 4);
    }
  }
  ResizeLineInner32To24_SSE2(dst, srcRow, background, xOffsets + i, xWeights + i, srcPitch, yWeight,
                             count - i);
}

const Resize32To24Kernels& Resize32To24KernelsAvx2() {
  static const Resize32To24Kernels kAvx2 = [] {
    Resize32To24Kernels k = Resize32To24KernelsSsse3();
    k.nearestRow = ResizeNearestRow32To24_AVX2;
    k.inner = ResizeLineInner32To24_AVX2;
    return k;
  }();
  return kAvx2;
}

}  // namespace korvalis
