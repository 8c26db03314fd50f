// SSE2 nearest rows of the 24-bit to 32-bit resize: the bytes of the scalar helper
// (resize_24_32_c.cc) exactly.
//
//   NearestRow   B, G, R of p00, then 0xFF
//
// Four pixels a step, one 16-byte store. A pixel is read as 4 bytes (its fourth byte is
// replaced by 0xFF) when it starts before the further of the first and last pixels of the
// call: its fourth byte then lies between two pixels of the row. The four pixels of a step
// where one of them does not, and the last 0 to 3 pixels, go one at a time, each read as
// 4 bytes under the same rule or else as exactly 3.
#include <cstdint>

#include <emmintrin.h>

#include "resize/resize_24_32.h"

namespace korvalis {
namespace {

inline const uint8_t* Advance(const uint8_t* p, int32_t bytes) {
  return reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(p) +
                                          static_cast<uintptr_t>(static_cast<intptr_t>(bytes)));
}

inline uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  __builtin_memcpy(&v, p, 4);
  return v;
}

inline __m128i PixelLane(const uint8_t* srcRow, uint32_t offset) {
  return _mm_cvtsi32_si128(static_cast<int>(Load32(Advance(srcRow, static_cast<int32_t>(offset)))));
}

// One pixel: 4 bytes read when it starts before the reach, else exactly 3.
inline void OnePixel(uint8_t* dst, const uint8_t* srcRow, uint32_t offsetWord, int32_t reach) {
  const int32_t offset = static_cast<int32_t>(offsetWord);
  const uint8_t* p = Advance(srcRow, offset);
  const uint32_t pixel = offset < reach
                             ? Load32(p)
                             : static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                   (static_cast<uint32_t>(p[2]) << 16);
  const uint32_t opaquePixel = pixel | 0xFF000000u;
  __builtin_memcpy(dst, &opaquePixel, 4);
}

}  // namespace

void ResizeNearestRow24To32_SSE2(uint8_t* dst, const uint8_t* srcRow,
                                 const uint32_t* /*background*/, const uint32_t* xOffsets,
                                 uint32_t count) {
  if (count == 0) return;
  const int32_t first = static_cast<int32_t>(xOffsets[0]);
  const int32_t last = static_cast<int32_t>(xOffsets[count - 1]);
  const int32_t reach = first > last ? first : last;
  const __m128i reachLanes = _mm_set1_epi32(reach);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  uint32_t i = 0;
  for (; i + 4 <= count; i += 4, dst += 16) {
    const __m128i offsets = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xOffsets + i));
    if (_mm_movemask_epi8(_mm_cmplt_epi32(offsets, reachLanes)) != 0xFFFF) {
      for (uint32_t k = 0; k < 4; ++k) OnePixel(dst + 4 * k, srcRow, xOffsets[i + k], reach);
      continue;
    }
    const __m128i low =
        _mm_unpacklo_epi32(PixelLane(srcRow, xOffsets[i]), PixelLane(srcRow, xOffsets[i + 1]));
    const __m128i high =
        _mm_unpacklo_epi32(PixelLane(srcRow, xOffsets[i + 2]), PixelLane(srcRow, xOffsets[i + 3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                     _mm_or_si128(_mm_unpacklo_epi64(low, high), opaque));
  }
  for (; i < count; ++i, dst += 4) OnePixel(dst, srcRow, xOffsets[i], reach);
}

const Resize24To32Kernels& Resize24To32KernelsSse2() {
  static const Resize24To32Kernels kSse2 = [] {
    Resize24To32Kernels k = Resize24To32KernelsScalar();
    k.nearestRow = ResizeNearestRow24To32_SSE2;
    k.nearestRowLine = scalar::NearestRowAsLine<ResizeNearestRow24To32_SSE2>;
    return k;
  }();
  return kSse2;
}

}  // namespace korvalis
