// SSE2-level nearest rows of the 32-bit to 24-bit resize: the bytes of the scalar helper
// (resize_32_24_c.cc) exactly.
//
//   NearestRow   B, G, R of p00 (its fourth byte dropped)
//
// Each source pixel is read as its 4 bytes and written as 4 bytes while another pixel of
// the call follows (that pixel rewrites the fourth byte); the last pixel of the call is
// written as exactly 3. Byte shuffles are no faster here without SSSE3: the pixels go
// through general registers, four a step.
#include <cstdint>

#include <emmintrin.h>

#include "resize/resize_32_24.h"

namespace korvalis {
namespace {

inline uint32_t LoadPixel(const uint8_t* srcRow, uint32_t offset) {
  uint32_t v;
  __builtin_memcpy(&v,
                   reinterpret_cast<const uint8_t*>(
                       reinterpret_cast<uintptr_t>(srcRow) +
                       static_cast<uintptr_t>(static_cast<intptr_t>(static_cast<int32_t>(offset)))),
                   4);
  return v;
}

inline void Store32(uint8_t* dst, uint32_t v) {
  __builtin_memcpy(dst, &v, 4);
}

}  // namespace

void ResizeNearestRow32To24_SSE2(uint8_t* dst, const uint8_t* srcRow,
                                 const uint32_t* /*background*/, const uint32_t* xOffsets,
                                 uint32_t count) {
  if (count == 0) return;
  uint32_t i = 0;
  for (; i + 4 + 1 <= count; i += 4, dst += 12) {
    Store32(dst, LoadPixel(srcRow, xOffsets[i]));
    Store32(dst + 3, LoadPixel(srcRow, xOffsets[i + 1]));
    Store32(dst + 6, LoadPixel(srcRow, xOffsets[i + 2]));
    Store32(dst + 9, LoadPixel(srcRow, xOffsets[i + 3]));
  }
  for (; i + 1 < count; ++i, dst += 3) Store32(dst, LoadPixel(srcRow, xOffsets[i]));
  const uint32_t pixel = LoadPixel(srcRow, xOffsets[i]);
  dst[0] = static_cast<uint8_t>(pixel);
  dst[1] = static_cast<uint8_t>(pixel >> 8);
  dst[2] = static_cast<uint8_t>(pixel >> 16);
}

const Resize32To24Kernels& Resize32To24KernelsSse2() {
  static const Resize32To24Kernels kSse2 = [] {
    Resize32To24Kernels k = Resize32To24KernelsScalar();
    k.nearestRow = ResizeNearestRow32To24_SSE2;
    return k;
  }();
  return kSse2;
}

}  // namespace korvalis
