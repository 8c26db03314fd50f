// Packed device-independent bitmaps in global memory for tests: header, optional
// colour masks, colour table and rows, laid out as a host would.
#ifndef KORVALIS_TESTS_SUPPORT_DIB_BUILDER_H
#define KORVALIS_TESTS_SUPPORT_DIB_BUILDER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace korvalis::test {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

struct DibParams {
  int32_t width = 0;
  int32_t height = 0;  // positive: bottom-up
  uint16_t bitCount = 32;
  uint32_t compression = kBiRgb;
  uint32_t headerSize = 40;  // biSize; bytes past 40 are zero
  uint32_t clrUsed = 0;
  bool writeMasks =
      false;  // three masks right after a 40-byte header (or at 40 inside a longer one)
  uint32_t masks[3] = {0, 0, 0};
  // The colour table (biClrUsed entries, or 2^bitCount for 8 bits or less when
  // biClrUsed is 0) is filled with 0xC0.
  // Block size: 0 for exactly header, masks, table and rows; else this many bytes.
  size_t blockSize = 0;
};

// Where the parts of a built bitmap lie.
struct DibLayout {
  size_t pixelOffset = 0;  // from the block's start
  int32_t pitch = 0;       // bytes per memory row
  uint32_t rows = 0;       // memory rows (abs(height))
  size_t size = 0;         // the block's size
};

// Row pitch of a packed bitmap: rows padded to 4 bytes.
int32_t DibPitch(int32_t width, uint32_t bitCount);
// Where the pixels of such a bitmap start, worked out from the rules of the format.
size_t DibPixelOffset(const DibParams& params);

// Allocates (GMEM_MOVEABLE | GMEM_ZEROINIT), writes the header, masks and table, then
// the rows from `pixels` (memory row order, `pitch` bytes each, as many as fit). The
// caller frees the handle (ScopedGlobal).
HGLOBAL BuildPackedBitmap(const DibParams& params, const std::vector<uint8_t>& pixels,
                          DibLayout* layout = nullptr);

// The whole block, copied out under a lock that is released again.
std::vector<uint8_t> GlobalBytes(HGLOBAL handle);
// Memory row `row` of a bitmap built with `layout`, `count` bytes from its start.
std::vector<uint8_t> DibRowBytes(HGLOBAL handle, const DibLayout& layout, uint32_t row,
                                 size_t count);

class ScopedGlobal {
 public:
  explicit ScopedGlobal(HGLOBAL handle = nullptr) : handle_(handle) {}
  ~ScopedGlobal() {
    if (handle_ != nullptr) GlobalFree(handle_);
  }
  ScopedGlobal(const ScopedGlobal&) = delete;
  ScopedGlobal& operator=(const ScopedGlobal&) = delete;
  HGLOBAL get() const { return handle_; }

 private:
  HGLOBAL handle_;
};

}  // namespace korvalis::test

#endif  // KORVALIS_TESTS_SUPPORT_DIB_BUILDER_H
