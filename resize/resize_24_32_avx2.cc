// AVX2 nearest rows of the 24-bit to 32-bit resize: the bytes of the scalar helper
// (resize_24_32_c.cc) exactly.
//
//   NearestRow   B, G, R of p00, then 0xFF
//
// Eight pixels a step, one 32-byte store, each pixel read as 4 bytes under the read rule
// of the SSE2 helper (resize_24_32_sse2.cc): all eight start before the further of the
// call's first and last pixels. A step where one does not, and the last 0 to 7 pixels, go
// to the SSE2 helper as calls of their own.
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

const Resize24To32Kernels& Resize24To32KernelsAvx2() {
  static const Resize24To32Kernels kAvx2 = [] {
    Resize24To32Kernels k = Resize24To32KernelsSse2();
    k.nearestRow = ResizeNearestRow24To32_AVX2;
    k.nearestRowLine = scalar::NearestRowAsLine<ResizeNearestRow24To32_AVX2>;
    return k;
  }();
  return kAvx2;
}

}  // namespace korvalis
