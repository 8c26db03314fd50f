/*
 * Builds packed bitmaps in movable global memory for tests and reads their bytes back.
 * BuildPackedBitmap lays out header, optional masks, colour table and pixels, and reports the
 * offsets it used; DibRowBytes takes that layout to find a row again. The block size can be
 * forced, so writes are cut to fit the block.
 */
#include "tests/support/dib_builder.h"

#include <cstring>

namespace korvalis::test {

namespace {

void PutU32(uint8_t* p, uint32_t value) {
  std::memcpy(p, &value, sizeof value);
}
void PutU16(uint8_t* p, uint16_t value) {
  std::memcpy(p, &value, sizeof value);
}

// A given count wins at any depth; otherwise 8 bits give 256 entries and 24 bits none.
size_t TableEntries(const DibParams& params) {
  if (params.clrUsed != 0) return params.clrUsed;
  return params.bitCount <= 8 ? size_t{1} << params.bitCount : 0;
}

// Headers of 52 bytes or more hold the three masks themselves.
bool MasksAfterHeader(const DibParams& params) {
  return params.compression == kBiBitfields && params.headerSize < 52;
}

}  // namespace

int32_t DibPitch(int32_t width, uint32_t bitCount) {
  // Rounds up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so 16 bytes.
  return static_cast<int32_t>((int64_t{width} * bitCount + 31) / 32 * 4);
}

size_t DibPixelOffset(const DibParams& params) {
  return params.headerSize + (MasksAfterHeader(params) ? 12 : 0) + 4 * TableEntries(params);
}

HGLOBAL BuildPackedBitmap(const DibParams& params, const std::vector<uint8_t>& pixels,
                          DibLayout* layout) {
  DibLayout l;
  l.pixelOffset = DibPixelOffset(params);
  l.pitch = DibPitch(params.width, params.bitCount);
  // Widened first, so that the lowest 32-bit height can be negated.
  l.rows = static_cast<uint32_t>(params.height < 0 ? -int64_t{params.height} : params.height);
  const size_t exact = l.pixelOffset + size_t(l.pitch > 0 ? l.pitch : 0) * l.rows;
  l.size = params.blockSize != 0 ? params.blockSize : exact;
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, l.size);
  if (handle == nullptr) return nullptr;
  auto* block = static_cast<uint8_t*>(GlobalLock(handle));
  if (block == nullptr) {
    GlobalFree(handle);
    return nullptr;
  }
  uint8_t header[40] = {};
  PutU32(header + 0, params.headerSize);
  PutU32(header + 4, static_cast<uint32_t>(params.width));
  PutU32(header + 8, static_cast<uint32_t>(params.height));
  PutU16(header + 12, 1);
  PutU16(header + 14, params.bitCount);
  PutU32(header + 16, params.compression);
  PutU32(header + 32, params.clrUsed);
  // Built aside so that a block shorter than the header gets just its beginning.
  std::memcpy(block, header, l.size < sizeof header ? l.size : sizeof header);
  if (params.writeMasks) {
    const size_t at = MasksAfterHeader(params) ? params.headerSize : 40;
    for (int i = 0; i < 3; ++i) {
      if (at + 4 * i + 4 <= l.size) PutU32(block + at + 4 * i, params.masks[i]);
    }
  }
  const size_t tableAt = params.headerSize + (MasksAfterHeader(params) ? 12 : 0);
  // Marks the table with a nonzero byte, unlike the zeroed block.
  for (size_t i = tableAt; i < l.pixelOffset && i < l.size; ++i) block[i] = 0xC0;
  if (l.pixelOffset < l.size && !pixels.empty()) {
    const size_t room = l.size - l.pixelOffset;
    std::memcpy(block + l.pixelOffset, pixels.data(), pixels.size() < room ? pixels.size() : room);
  }
  GlobalUnlock(handle);
  if (layout != nullptr) *layout = l;
  return handle;
}

std::vector<uint8_t> GlobalBytes(HGLOBAL handle) {
  // GlobalSize may exceed the size asked for, so extra bytes can follow.
  const size_t size = GlobalSize(handle);
  const auto* block = static_cast<const uint8_t*>(GlobalLock(handle));
  if (block == nullptr) return {};
  std::vector<uint8_t> bytes(block, block + size);
  GlobalUnlock(handle);
  return bytes;
}

// Rows count in memory order, so row 0 of a bottom-up bitmap is its lowest. A range past the block
// returns an empty vector.
std::vector<uint8_t> DibRowBytes(HGLOBAL handle, const DibLayout& layout, uint32_t row,
                                 size_t count) {
  const std::vector<uint8_t> bytes = GlobalBytes(handle);
  const size_t start = layout.pixelOffset + size_t(row) * size_t(layout.pitch);
  if (start + count > bytes.size()) return {};
  return std::vector<uint8_t>(bytes.begin() + start, bytes.begin() + start + count);
}

}  // namespace korvalis::test
