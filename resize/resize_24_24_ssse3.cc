// SSSE3 nearest rows of the 24-bit to 24-bit resize: the bytes of the scalar helper
// (resize_24_24_c.cc) exactly.
//
//   NearestRow   p00
//
// Four pixels a step, each read as 4 bytes under the read rule of the SSE2 helper
// (resize_24_24_sse2.cc: all four start before the further of the call's first and last
// pixels), packed to 12 bytes by one byte shuffle and stored as 16 while two more pixels
// follow (they rewrite the 4 extra bytes). A step whose pixels do not all start before
// the reach, and the last pixels, go to the SSE2 helper as calls of their own.
#include <cstdint>

#include <tmmintrin.h>

#include "resize/resize_24_24.h"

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

}  // namespace

void ResizeNearestRow24To24_SSSE3(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                  const uint32_t* xOffsets, uint32_t count) {
  if (count == 0) return;
  // Bytes 0..11: B, G, R of the four pixels; bytes 12..15 zero.
  const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const int32_t first = static_cast<int32_t>(xOffsets[0]);
  const int32_t last = static_cast<int32_t>(xOffsets[count - 1]);
  const __m128i reach = _mm_set1_epi32(first > last ? first : last);
  uint32_t i = 0;
  for (; i + 4 + 2 <= count; i += 4, dst += 12) {
    const __m128i offsets = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xOffsets + i));
    if (_mm_movemask_epi8(_mm_cmplt_epi32(offsets, reach)) != 0xFFFF) {
      ResizeNearestRow24To24_SSE2(dst, srcRow, background, xOffsets + i, 4);
      continue;
    }
    const __m128i low =
        _mm_unpacklo_epi32(PixelLane(srcRow, xOffsets[i]), PixelLane(srcRow, xOffsets[i + 1]));
    const __m128i high =
        _mm_unpacklo_epi32(PixelLane(srcRow, xOffsets[i + 2]), PixelLane(srcRow, xOffsets[i + 3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                     _mm_shuffle_epi8(_mm_unpacklo_epi64(low, high), pack));
  }
  ResizeNearestRow24To24_SSE2(dst, srcRow, background, xOffsets + i, count - i);
}

const Resize24To24Kernels& Resize24To24KernelsSsse3() {
  static const Resize24To24Kernels kSsse3 = [] {
    Resize24To24Kernels k = Resize24To24KernelsSse2();
    k.nearestRow = ResizeNearestRow24To24_SSSE3;
    k.nearestLine = scalar::NearestRowAsLine<ResizeNearestRow24To24_SSSE3>;
    return k;
  }();
  return kSsse3;
}

}  // namespace korvalis
