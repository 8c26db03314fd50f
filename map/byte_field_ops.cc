// Byte order: a pixel b0 b1 b2 b3 becomes b3 b2 b1 FF (the first byte is dropped, the
// other three are written in reverse order from the pixel's first byte, then FF).
// Fields: row r is `rowBytes` bytes from bits + r * pitch; rows are moved whole.
#include "map/byte_field_ops.h"

#include <cstring>

#include "base/rows.h"

namespace korvalis {

namespace {

void CopyRow(uint8_t* bits, int32_t pitch, uint32_t rowBytes, uint32_t from, uint32_t to) {
  std::memmove(RowAt(bits, to, pitch), RowAt(bits, from, pitch), rowBytes);
}

inline void ReorderPixel(uint8_t* dst, const uint8_t* src) {
  const uint8_t b1 = src[1], b2 = src[2], b3 = src[3];
  dst[0] = b3;
  dst[1] = b2;
  dst[2] = b1;
  dst[3] = 0xFF;
}

}  // namespace

void InterLaceBuffer(uint8_t* bits, uint32_t, uint32_t height, int32_t pitch, int mode,
                     uint32_t rowBytes) {
  if (height < 2 || (mode != 1 && mode != 2)) return;
  for (uint32_t k = 0; k < height / 2; ++k) {
    if (mode == 1) {
      CopyRow(bits, pitch, rowBytes, 2 * k, 2 * k + 1);
    } else {
      CopyRow(bits, pitch, rowBytes, 2 * k + 1, 2 * k);
    }
  }
}

void FieldChangeBuffer(uint8_t* bits, uint32_t, uint32_t height, int32_t pitch, uint32_t rowBytes) {
  if (height < 2) return;
  for (uint32_t r = 0; r + 1 < height; ++r) CopyRow(bits, pitch, rowBytes, r + 1, r);
  if (height >= 3) CopyRow(bits, pitch, rowBytes, height - 3, height - 1);
}

void BGRAtoARGBBuffer(uint8_t* bits, uint32_t width, uint32_t height, int32_t pitch) {
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = RowAt(bits, y, pitch);
    for (uint32_t x = 0; x < width; ++x) ReorderPixel(row + 4 * size_t{x}, row + 4 * size_t{x});
  }
}

void BGRAtoARGBCopy(uint8_t* dstBits, uint32_t dstWidth, uint32_t dstHeight, int32_t dstPitch,
                    const uint8_t* srcBits, uint32_t srcWidth, uint32_t srcHeight,
                    int32_t srcPitch) {
  const uint32_t width = dstWidth < srcWidth ? dstWidth : srcWidth;
  const uint32_t height = dstHeight < srcHeight ? dstHeight : srcHeight;
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* dst = RowAt(dstBits, y, dstPitch);
    const uint8_t* src = RowAt(srcBits, y, srcPitch);
    for (uint32_t x = 0; x < width; ++x) ReorderPixel(dst + 4 * size_t{x}, src + 4 * size_t{x});
  }
}

}  // namespace korvalis
