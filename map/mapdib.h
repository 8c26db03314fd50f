// MapDib containers: packed bottom-up bitmaps in global memory, the 24-bit
// container of a YV12 picture among them.
#ifndef KORVALIS_MAP_MAPDIB_H
#define KORVALIS_MAP_MAPDIB_H

#include <cstdint>

#include "platform/platform.h"

namespace korvalis {

// The bitmap header at the start of a packed bitmap, 40 bytes.
struct PackedBitmapHeader {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};
static_assert(sizeof(PackedBitmapHeader) == 40);

// Bytes of one row of a packed bitmap: the row's bits rounded up to 32.
inline int64_t PackedRowBytes(int64_t width, int64_t bitCount) {
  return (width * bitCount + 31) / 32 * 4;
}

// A movable, zero-filled, unlocked block of the header and `width` x `height`
// pixels of `bitCount` bits, bottom row first, rows padded to 4 bytes. None for a
// side below 1, a bit count outside 1 to 32, a block too large for signed 32-bit
// sizes, or a failed allocation.
HGLOBAL CreateDibGlobal(int width, int height, int bitCount);

// The YV12 container of a `width` x `height` picture: a 24-bit bitmap `width` wide
// and (height + 1) / 2 rows high whose pixel area is half the 24-bit row bytes
// times (height + 1). None as for CreateDibGlobal.
HGLOBAL CreateYV12DibGlobal(int width, int height);

// 12 bits: the YV12 container; 16, 24 and 32: a plain packed bitmap; else none.
HGLOBAL CreateDibGlobalByBitCount(int width, int height, int bitCount);

// The ColorFormat of a bit count (12, 16, 24, 32), -1 for any other.
int ColorFormatOfBitCount(int bitCount);

}  // namespace korvalis

#endif  // KORVALIS_MAP_MAPDIB_H
