/*
 * Finds the pixels of a packed bitmap from its raw header bytes and refuses one whose parts
 * overrun the block. The checks run from the fixed 40 bytes to the stated header size, the masks
 * and colour table, and then the rows, and each relies on those before it. The layout is written
 * only on success.
 */
#include "map/packed_bitmap.h"

#include <cstring>

#include "korvalis.h"

namespace korvalis {

namespace {

constexpr uint32_t kBitmapInfoHeaderSize = 40;
// Headers of this size or more carry the three colour masks themselves, at byte 40.
constexpr uint32_t kHeaderWithMasksSize = 52;
constexpr uint32_t kBiBitfields = 3;

// Copying the bytes lets the block have any alignment; the value is read in the machine's byte
// order.
uint32_t ReadU32(const uint8_t* p) {
  uint32_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

uint16_t ReadU16(const uint8_t* p) {
  uint16_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

}  // namespace

int SixteenBitMaskFormat(uint32_t red, uint32_t green, uint32_t blue) {
  if (red == 0xF800 && green == 0x07E0 && blue == 0x001F) return PixelFormat565;
  if (red == 0x7C00 && green == 0x03E0 && blue == 0x001F) return PixelFormat555;
  return 0;
}

PackedBitmapRead ReadPackedBitmap(const uint8_t* block, uint64_t blockSize,
                                  PackedBitmapLayout* layout) {
  if (blockSize < kBitmapInfoHeaderSize) return PackedBitmapRead::kDoesNotFit;
  const uint32_t biSize = ReadU32(block + 0);
  const int32_t biWidth = static_cast<int32_t>(ReadU32(block + 4));
  const int32_t biHeight = static_cast<int32_t>(ReadU32(block + 8));
  const uint16_t biBitCount = ReadU16(block + 14);
  const uint32_t biCompression = ReadU32(block + 16);
  const uint32_t biClrUsed = ReadU32(block + 32);
  // The fields above are those of a 40-byte header; a shorter one is not that header.
  if (biSize < kBitmapInfoHeaderSize || biSize > blockSize) return PackedBitmapRead::kDoesNotFit;

  const bool bitFields = biCompression == kBiBitfields;
  uint64_t masksAt = biSize;
  uint64_t maskBytes = 0;
  if (bitFields) {
    if (biSize >= kHeaderWithMasksSize) {
      masksAt = kBitmapInfoHeaderSize;
    } else {
      maskBytes = 12;
    }
  }
  uint64_t tableEntries = biClrUsed;
  // An 8-bit bitmap with no stated count gets 256 entries, so after a 40-byte header its pixels
  // start at 40 + 1024 = 1064.
  if (tableEntries == 0 && biBitCount <= 8) tableEntries = uint64_t{1} << biBitCount;
  const uint64_t pixelOffset = uint64_t{biSize} + maskBytes + 4 * tableEntries;
  if (pixelOffset > blockSize) return PackedBitmapRead::kDoesNotFit;

  // Signed, truncating toward zero, as the row formula is stated.
  const int64_t pitch = (int64_t{biWidth} * biBitCount + 31) / 32 * 4;
  if (pitch > INT32_MAX || pitch < INT32_MIN) return PackedBitmapRead::kDoesNotFit;
  // Widening before the negation lets the lowest height, -2^31, become 2^31 rows without overflow.
  const uint64_t rows = biHeight < 0 ? uint64_t{0} - static_cast<uint64_t>(int64_t{biHeight})
                                     : static_cast<uint64_t>(biHeight);
  // The subtraction cannot wrap, as pixelOffset was checked above, and the product stays below
  // 2^62.
  if (pitch > 0 && static_cast<uint64_t>(pitch) * rows > blockSize - pixelOffset) {
    return PackedBitmapRead::kDoesNotFit;
  }

  // 24 bits give 3 and 32 give 4; depths below 8 give 0, which is still returned with kOk.
  int32_t format = biBitCount / 8;
  if (biBitCount == 16) {
    format = PixelFormat555;
    if (bitFields) {
      // All 12 mask bytes lie before pixelOffset, which is already known to be inside the block.
      const uint8_t* masks = block + masksAt;
      format = SixteenBitMaskFormat(ReadU32(masks), ReadU32(masks + 4), ReadU32(masks + 8));
      if (format == 0) return PackedBitmapRead::kBadMasks;
    }
  }
  layout->width = biWidth;
  layout->height = biHeight;
  layout->pitch = static_cast<int32_t>(pitch);
  layout->format = format;
  layout->pixelOffset = pixelOffset;
  return PackedBitmapRead::kOk;
}

}  // namespace korvalis
