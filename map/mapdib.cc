/*
 * Each creator checks the sides and works out the pixel bytes in 64 bits, then one shared
 * allocator checks the total, writes the header and hands back the unlocked block. A 12-bit
 * request takes the YV12 route, but its header says 24 bits and half the rows, so a reader cannot
 * recover the picture's height or kind from the header alone.
 */
#include "map/mapdib.h"

#include <cstring>

#include "korvalis.h"

namespace korvalis {

namespace {

// Keeps every size the bitmap's readers derive (row bytes, block size) inside
// signed 32-bit values.
constexpr int64_t kLargestBlock = INT32_MAX;

HGLOBAL AllocatePackedBitmap(int32_t width, int32_t rows, int bitCount, int64_t pixelBytes) {
  if (pixelBytes < 0 || pixelBytes > kLargestBlock - int64_t{sizeof(PackedBitmapHeader)}) {
    return nullptr;
  }
  const SIZE_T blockBytes = static_cast<SIZE_T>(sizeof(PackedBitmapHeader) + pixelBytes);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, blockBytes);
  if (block == nullptr) return nullptr;
  void* bytes = GlobalLock(block);
  if (bytes == nullptr) {
    GlobalFree(block);
    return nullptr;
  }
  PackedBitmapHeader header;
  std::memset(&header, 0, sizeof header);
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = rows;
  header.biPlanes = 1;
  header.biBitCount = static_cast<uint16_t>(bitCount);
  header.biCompression = 0;
  header.biSizeImage = static_cast<uint32_t>(pixelBytes);
  std::memcpy(bytes, &header, sizeof header);
  GlobalUnlock(block);
  return block;
}

}  // namespace

HGLOBAL CreateDibGlobal(int width, int height, int bitCount) {
  if (width < 1 || height < 1 || bitCount < 1 || bitCount > 32) return nullptr;
  const int64_t rowBytes = PackedRowBytes(width, bitCount);
  // With a row's bits held below 2^31, a row takes at most 2^28 bytes, so its product with an int
  // height fits int64_t.
  if (int64_t{width} * bitCount + 31 > kLargestBlock) return nullptr;
  return AllocatePackedBitmap(width, height, bitCount, rowBytes * height);
}

HGLOBAL CreateYV12DibGlobal(int width, int height) {
  if (width < 1 || height < 1) return nullptr;
  if (int64_t{width} * 24 + 31 > kLargestBlock) return nullptr;
  const int64_t rowBytes = PackedRowBytes(width, 24);
  const int64_t halfRows = (int64_t{height} + 1) / 2;
  // Multiplying before halving leaves an even height half a row more than halfRows covers: 4 x 4
  // has 12-byte rows, so 12 * 5 / 2 = 30 bytes, against 24 for two full rows.
  const int64_t pixelBytes = rowBytes * (int64_t{height} + 1) / 2;
  return AllocatePackedBitmap(width, static_cast<int32_t>(halfRows), 24, pixelBytes);
}

HGLOBAL CreateDibGlobalByBitCount(int width, int height, int bitCount) {
  switch (bitCount) {
    case 12:
      return CreateYV12DibGlobal(width, height);
    case 16:
    case 24:
    case 32:
      return CreateDibGlobal(width, height, bitCount);
    default:
      return nullptr;
  }
}

int ColorFormatOfBitCount(int bitCount) {
  switch (bitCount) {
    case 12:
      return ColorFormatYV12;
    case 16:
      return ColorFormat16;
    case 24:
      return ColorFormat24;
    case 32:
      return ColorFormat32;
    default:
      return -1;
  }
}

}  // namespace korvalis
