// AVX2 nearest rows of the 24-bit to 32-bit resize: the bytes of the scalar helper
// (resize_24_32_c.cc) exactly.
//
//   NearestRow   B, G, R of p00, then 0xFF
//
// Eight pixels a step, one 32-byte store, each pixel read as 4 bytes under the read rule
// of the SSE2 helper (resize_24_32_sse2.cc): all eight start before the further of the
// call's first and last pixels. A step where one does not, and the last 0 to 7 pixels, go
// to the SSE2 helper as calls of their own.
//
// Inner: the SSE2 helper's (same read rule, see there) on four pixels per step, pixels
// i, i + 1 in the low 128-bit half and i + 2, i + 3 in the high half, with lerp in its
// two-product form (a * (256 - w) + b * w) >> 8. A step runs while the last pixel of the
// call starts at least two bytes further on than all four; the rest of the call goes to the
// SSE2 helper.
#include <cstdint>

#include <immintrin.h>

#include "resize/resize_24_32.h"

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

// The four bytes at each of four offsets, in 32-bit lanes 0..3.
inline __m128i GatherFour(const uint8_t* srcRow, const uint32_t* offsets) {
  return _mm_unpacklo_epi64(
      _mm_unpacklo_epi32(PixelLane(srcRow, offsets[0]), PixelLane(srcRow, offsets[1])),
      _mm_unpacklo_epi32(PixelLane(srcRow, offsets[2]), PixelLane(srcRow, offsets[3])));
}

}  // namespace

void ResizeNearestRow24To32_AVX2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                 const uint32_t* xOffsets, uint32_t count) {
  if (count == 0) return;
  const int32_t first = static_cast<int32_t>(xOffsets[0]);
  const int32_t last = static_cast<int32_t>(xOffsets[count - 1]);
  const __m256i reach = _mm256_set1_epi32(first > last ? first : last);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  uint32_t i = 0;
  for (; i + 8 <= count; i += 8, dst += 32) {
    const __m256i offsets = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(xOffsets + i));
    if (_mm256_movemask_epi8(_mm256_cmpgt_epi32(reach, offsets)) != -1) {
      ResizeNearestRow24To32_SSE2(dst, srcRow, background, xOffsets + i, 8);
      continue;
    }
    const __m256i pixels =
        _mm256_inserti128_si256(_mm256_castsi128_si256(GatherFour(srcRow, xOffsets + i)),
                                GatherFour(srcRow, xOffsets + i + 4), 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_or_si256(pixels, opaque));
  }
  ResizeNearestRow24To32_SSE2(dst, srcRow, background, xOffsets + i, count - i);
}

namespace {

inline const uint8_t* Advance(const uint8_t* p, int64_t bytes) {
  return reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(p) +
                                          static_cast<uintptr_t>(bytes));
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
// every fourth, replaced by 0xFF before the store); widened, they are the two operands of
// the lerp along x.
inline __m256i InterpolateAcross(__m256i pairs, __m256i split, __m256i wx, __m256i zero,
                                 __m256i wxInverse) {
  const __m256i parts = _mm256_shuffle_epi8(pairs, split);
  return Lerp16(_mm256_unpacklo_epi8(parts, zero), _mm256_unpackhi_epi8(parts, zero), wx,
                wxInverse);
}

}  // namespace

void ResizeLineInner24To32_AVX2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                const uint32_t* xOffsets, const uint32_t* xWeights,
                                int32_t srcPitch, uint32_t yWeight, uint32_t count) {
  if (count == 0) return;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i full = _mm256_set1_epi16(256);
  const __m256i wy = _mm256_cvtepu8_epi16(_mm_set1_epi32(static_cast<int>(yWeight)));
  const __m256i wyInverse = _mm256_sub_epi16(full, wy);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i split = _mm256_setr_epi8(0, 1, 2, 3, 8, 9, 10, 11, 3, 4, 5, 6, 11, 12, 13, 14, 0, 1,
                                         2, 3, 8, 9, 10, 11, 3, 4, 5, 6, 11, 12, 13, 14);
  const int64_t lastOffset = static_cast<int32_t>(xOffsets[count - 1]);
  uint32_t i = 0;
  for (; i + 4 <= count; i += 4, dst += 16) {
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
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                     _mm_or_si128(_mm256_castsi256_si128(packed), opaque));
  }
  ResizeLineInner24To32_SSE2(dst, srcRow, background, xOffsets + i, xWeights + i, srcPitch, yWeight,
                             count - i);
}

const Resize24To32Kernels& Resize24To32KernelsAvx2() {
  static const Resize24To32Kernels kAvx2 = [] {
    Resize24To32Kernels k = Resize24To32KernelsSse2();
    k.nearestRow = ResizeNearestRow24To32_AVX2;
    k.inner = ResizeLineInner24To32_AVX2;
    k.nearestRowLine = scalar::NearestRowAsLine<ResizeNearestRow24To32_AVX2>;
    return k;
  }();
  return kAvx2;
}

}  // namespace korvalis
