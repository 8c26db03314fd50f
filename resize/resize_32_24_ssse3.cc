// SSSE3 nearest rows of the 32-bit to 24-bit resize: the bytes of the scalar helper
// (resize_32_24_c.cc) exactly.
//
//   NearestRow   B, G, R of p00 (its fourth byte dropped)
//
// Four pixels a step, read as their 4 bytes, packed to 12 by one byte shuffle and stored
// as 16 bytes while two more pixels follow (they rewrite the 4 extra bytes). The last
// pixels go to the SSE2-level helper.
#include <cstdint>

#include <tmmintrin.h>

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

}  // namespace

void ResizeNearestRow32To24_SSSE3(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                  const uint32_t* xOffsets, uint32_t count) {
  // Bytes 0..11: B, G, R of the four pixels; bytes 12..15 zero.
  const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  uint32_t i = 0;
  for (; i + 4 + 2 <= count; i += 4, dst += 12) {
    const __m128i low =
        _mm_unpacklo_epi32(PixelLane(srcRow, xOffsets[i]), PixelLane(srcRow, xOffsets[i + 1]));
    const __m128i high =
        _mm_unpacklo_epi32(PixelLane(srcRow, xOffsets[i + 2]), PixelLane(srcRow, xOffsets[i + 3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                     _mm_shuffle_epi8(_mm_unpacklo_epi64(low, high), pack));
  }
  ResizeNearestRow32To24_SSE2(dst, srcRow, background, xOffsets + i, count - i);
}

const Resize32To24Kernels& Resize32To24KernelsSsse3() {
  static const Resize32To24Kernels kSsse3 = [] {
    Resize32To24Kernels k = Resize32To24KernelsSse2();
    k.nearestRow = ResizeNearestRow32To24_SSSE3;
    return k;
  }();
  return kSsse3;
}

}  // namespace korvalis
