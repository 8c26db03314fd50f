// AVX2 helpers of the 32-bit to 32-bit resize. Inner: the SSE2 helper of
// resize_32_32_sse2.cc on four pixels per step, pixels i, i + 1 in the low 128-bit half
// and i + 2, i + 3 in the high half, with lerp in its two-product form (below). The bytes are those
// of the scalar helper exactly; loads are the pixel pairs the scalar helper reads, and the last 0
// to 3 pixels go to the SSE2 helper. The edge-row helper of the top and bottom bands is
// Inner with the background in place of the lower row's pairs.
#include <cstdint>

#include <immintrin.h>

#include "resize/resize_32_32.h"
#include "resize/resize_32_32_plan.h"

namespace korvalis {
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

void ResizeLineInner32To32_AVX2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                const uint32_t* xOffsets, const uint32_t* xWeights,
                                int32_t srcPitch, uint32_t yWeight, uint32_t count) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i full = _mm256_set1_epi16(256);
  const __m256i wy =
      _mm256_cvtepu8_epi16(_mm_set1_epi32(static_cast<int>(yWeight)));  // 4 x the 4 weights
  const __m256i wyInverse = _mm256_sub_epi16(full, wy);
  uint32_t i = 0;
  for (; i + 4 <= count; i += 4, dst += 16) {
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
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(packed));
  }
  ResizeLineInner32To32_SSE2(dst, srcRow, background, xOffsets + i, xWeights + i, srcPitch, yWeight,
                             count - i);
}

// The top and bottom bands: lerp(bg, lerp(p00, p01, wx), wy), the pairs as Inner's upper
// pairs and bg as four 16-bit lanes per pixel; the last 0 to 3 pixels go to the scalar
// helper.
void ResizeLineEdgeRow32To32_AVX2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                  const uint32_t* xOffsets, const uint32_t* xWeights,
                                  int32_t srcPitch, uint32_t yWeight, uint32_t count) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i full = _mm256_set1_epi16(256);
  const __m256i wy = _mm256_cvtepu8_epi16(_mm_set1_epi32(static_cast<int>(yWeight)));
  const __m256i wyInverse = _mm256_sub_epi16(full, wy);
  const __m256i bg = _mm256_cvtepu8_epi16(_mm_set1_epi32(static_cast<int>(*background)));
  uint32_t i = 0;
  for (; i + 4 <= count; i += 4, dst += 16) {
    const uint8_t* a = Advance(srcRow, static_cast<int32_t>(xOffsets[i]));
    const uint8_t* b = Advance(srcRow, static_cast<int32_t>(xOffsets[i + 1]));
    const uint8_t* c = Advance(srcRow, static_cast<int32_t>(xOffsets[i + 2]));
    const uint8_t* d = Advance(srcRow, static_cast<int32_t>(xOffsets[i + 3]));
    const __m256i upper =
        _mm256_inserti128_si256(_mm256_castsi128_si256(LoadTwoPairs(a, b)), LoadTwoPairs(c, d), 1);
    const __m256i parts = _mm256_shuffle_epi32(upper, 0xD8);
    const __m256i wx =
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(xWeights + i)));
    const __m256i across =
        Lerp16(_mm256_unpacklo_epi8(parts, zero), _mm256_unpackhi_epi8(parts, zero), wx,
               _mm256_sub_epi16(full, wx));
    const __m256i value = Lerp16(bg, across, wy, wyInverse);
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(value, value), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(packed));
  }
  ResizeLineTop32To32(dst, srcRow, background, xOffsets + i, xWeights + i, srcPitch, yWeight,
                      count - i);
}

const Resize32To32Kernels& Resize32To32KernelsAvx2() {
  static const Resize32To32Kernels kAvx2 = [] {
    Resize32To32Kernels k = Resize32To32KernelsSse2();
    k.inner = ResizeLineInner32To32_AVX2;
    k.top = ResizeLineEdgeRow32To32_AVX2;
    k.bottom = ResizeLineEdgeRow32To32_AVX2;
    k.plannedNearestRow = NearestRow32Planned_AVX2;
    return k;
  }();
  return kAvx2;
}

}  // namespace korvalis
