// AVX2 helpers of the 24-bit to 24-bit resize: the bytes of the scalar helpers
// (resize_24_24_c.cc) exactly.
//
// NearestRow: eight pixels a step, each read as 4 bytes (the read rule of the SSE2 helper,
// resize_24_24_sse2.cc: every pixel of the step starts before the further of the call's
// first and last pixels; a step where one does not goes to the SSE2 helper as a call of
// its own) and packed to 24 bytes, stored as 32 while three more pixels follow (they
// rewrite the 8 extra bytes). The last pixels go to the SSE2 helper.
//
// Inner: the SSE2 helper of
// resize_24_24_sse2.cc (the same read rule, see there; lerp in its two-product form,
// below) on four pixels per step, pixels i, i + 1 in the low 128-bit half and i + 2, i + 3 in the
// high half. The bytes are those of the scalar helper exactly. A step reads each pixel's p00, p01
// (and p10, p11) with 8-byte loads, so it runs while the last pixel of the call starts at least two
// bytes further on than all four; it stores 16 bytes for its 12 while two more pixels of the call
// follow (they rewrite the 4 extra bytes), else exactly 12. The rest of the call goes to the SSE2
// helper.
#include <cstdint>

#include <immintrin.h>

#include "resize/resize_24_24.h"

namespace korvalis {
namespace {

inline const uint8_t* Advance(const uint8_t* p, int64_t bytes) {
  return reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(p) +
                                          static_cast<uintptr_t>(bytes));
}

// The four bytes at each of four offsets from p, in 32-bit lanes 0..3.
inline __m128i GatherFour(const uint8_t* p, const uint32_t* offsets) {
  const auto word = [p](uint32_t offset) {
    uint32_t v;
    __builtin_memcpy(&v, Advance(p, static_cast<int32_t>(offset)), 4);
    return _mm_cvtsi32_si128(static_cast<int>(v));
  };
  return _mm_unpacklo_epi64(_mm_unpacklo_epi32(word(offsets[0]), word(offsets[1])),
                            _mm_unpacklo_epi32(word(offsets[2]), word(offsets[3])));
}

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

// Each half holds two pixel pairs p00 p01 (bytes 0..5 and 8..13). One byte shuffle
// puts the two p00 in bytes 0..7 and the two p01 in bytes 8..15 (a neighbouring byte in
// every fourth, never stored); widened, they are the two operands of the lerp along x.
inline __m256i InterpolateAcross(__m256i pairs, __m256i split, __m256i wx, __m256i zero,
                                 __m256i wxInverse) {
  const __m256i parts = _mm256_shuffle_epi8(pairs, split);
  return Lerp16(_mm256_unpacklo_epi8(parts, zero), _mm256_unpackhi_epi8(parts, zero), wx,
                wxInverse);
}

}  // namespace

void ResizeLineInner24To24_AVX2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                const uint32_t* xOffsets, const uint32_t* xWeights,
                                int32_t srcPitch, uint32_t yWeight, uint32_t count) {
  if (count == 0) return;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i full = _mm256_set1_epi16(256);
  const __m256i wy = _mm256_cvtepu8_epi16(_mm_set1_epi32(static_cast<int>(yWeight)));
  const __m256i wyInverse = _mm256_sub_epi16(full, wy);
  const __m128i compact = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i split = _mm256_setr_epi8(0, 1, 2, 3, 8, 9, 10, 11, 3, 4, 5, 6, 11, 12, 13, 14, 0, 1,
                                         2, 3, 8, 9, 10, 11, 3, 4, 5, 6, 11, 12, 13, 14);
  const int64_t lastOffset = static_cast<int32_t>(xOffsets[count - 1]);
  uint32_t i = 0;
  for (; i + 4 <= count; i += 4, dst += 12) {
    const int32_t oa = static_cast<int32_t>(xOffsets[i]);
    const int32_t ob = static_cast<int32_t>(xOffsets[i + 1]);
    const int32_t oc = static_cast<int32_t>(xOffsets[i + 2]);
    const int32_t od = static_cast<int32_t>(xOffsets[i + 3]);
    if (oa + int64_t{2} > lastOffset || ob + int64_t{2} > lastOffset ||
        oc + int64_t{2} > lastOffset || od + int64_t{2} > lastOffset) {
      break;
    }
    const uint8_t* a = Advance(srcRow, oa);
    const uint8_t* b = Advance(srcRow, ob);
    const uint8_t* c = Advance(srcRow, oc);
    const uint8_t* d = Advance(srcRow, od);
    const __m256i upper =
        _mm256_inserti128_si256(_mm256_castsi128_si256(LoadTwoPairs(a, b)), LoadTwoPairs(c, d), 1);
    const __m256i lower = _mm256_inserti128_si256(
        _mm256_castsi128_si256(LoadTwoPairs(Advance(a, srcPitch), Advance(b, srcPitch))),
        LoadTwoPairs(Advance(c, srcPitch), Advance(d, srcPitch)), 1);
    const __m256i wx =
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(xWeights + i)));
    const __m256i wxInverse = _mm256_sub_epi16(full, wx);
    const __m256i top = InterpolateAcross(upper, split, wx, zero, wxInverse);
    const __m256i bottom = InterpolateAcross(lower, split, wx, zero, wxInverse);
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
  ResizeLineInner24To24_SSE2(dst, srcRow, background, xOffsets + i, xWeights + i, srcPitch, yWeight,
                             count - i);
}

void ResizeNearestRow24To24_AVX2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                 const uint32_t* xOffsets, uint32_t count) {
  if (count == 0) return;
  // B, G, R of the four 4-byte pixels of each half in bytes 0..11 of the half, then the
  // two halves' 12 bytes side by side.
  const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0,
                                        1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
  const int32_t first = static_cast<int32_t>(xOffsets[0]);
  const int32_t last = static_cast<int32_t>(xOffsets[count - 1]);
  const __m256i reach = _mm256_set1_epi32(first > last ? first : last);
  uint32_t i = 0;
  for (; i + 8 + 3 <= count; i += 8, dst += 24) {
    const __m256i offsets = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(xOffsets + i));
    if (_mm256_movemask_epi8(_mm256_cmpgt_epi32(reach, offsets)) != -1) {
      // A pixel of the group starts at the reach or beyond it: the group as a call of its own.
      ResizeNearestRow24To24_SSE2(dst, srcRow, background, xOffsets + i, 8);
      continue;
    }
    const __m256i pixels =
        _mm256_inserti128_si256(_mm256_castsi128_si256(GatherFour(srcRow, xOffsets + i)),
                                GatherFour(srcRow, xOffsets + i + 4), 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst),
                        _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(pixels, pack), join));
  }
  ResizeNearestRow24To24_SSE2(dst, srcRow, background, xOffsets + i, count - i);
}

const Resize24To24Kernels& Resize24To24KernelsAvx2() {
  static const Resize24To24Kernels kAvx2 = [] {
    Resize24To24Kernels k = Resize24To24KernelsSsse3();
    k.inner = ResizeLineInner24To24_AVX2;
    k.nearestRow = ResizeNearestRow24To24_AVX2;
    k.nearestLine = scalar::NearestRowAsLine<ResizeNearestRow24To24_AVX2>;
    return k;
  }();
  return kAvx2;
}

}  // namespace korvalis
