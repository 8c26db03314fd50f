// Reading the header of a packed device-independent bitmap: where its pixels start,
// its row pitch and its PixelFormatCode, and whether all of it fits its block.
#ifndef KORVALIS_MAP_PACKED_BITMAP_H
#define KORVALIS_MAP_PACKED_BITMAP_H

#include <cstddef>
#include <cstdint>

namespace korvalis {

// PixelFormatCode of 16-bit colour masks: 102 for F800/07E0/001F, 2 for
// 7C00/03E0/001F, 0 for any other set.
int SixteenBitMaskFormat(uint32_t red, uint32_t green, uint32_t blue);

struct PackedBitmapLayout {
  int32_t width;         // biWidth as stored
  int32_t height;        // biHeight as stored (negative for a top-down bitmap)
  int32_t pitch;         // ((biWidth * biBitCount + 31) / 32) * 4
  int32_t format;        // PixelFormatCode
  uint64_t pixelOffset;  // from the block's first byte
};

enum class PackedBitmapRead {
  kOk,
  kDoesNotFit,  // header, masks, colour table or rows reach past the block
  kBadMasks,    // 16-bit bit-field masks other than the 5-5-5 and 5-6-5 sets
};

// `block` holds `blockSize` bytes, the header at its start. The pixels start biSize
// bytes after it, 12 more for the masks that follow a 40-byte BI_BITFIELDS header
// (a longer header holds its masks at byte 40), then 4 bytes per colour-table entry
// (biClrUsed, or 2^biBitCount when that is 0 and biBitCount is 8 or less).
PackedBitmapRead ReadPackedBitmap(const uint8_t* block, uint64_t blockSize,
                                  PackedBitmapLayout* layout);

}  // namespace korvalis

#endif  // KORVALIS_MAP_PACKED_BITMAP_H
