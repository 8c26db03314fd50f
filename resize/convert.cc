/*
 * Converts pictures between pixel formats without resizing, one row at a time. The processor's
 * features select a table of line converters, and the format pair selects one entry from it.
 * ConvertBuffer looks up its converter once and runs it over every row, or copies rows when the
 * formats match. ConvertIdentityRows instead takes the converter from its caller and serves resize
 * requests whose rows map one to one.
 */
#include <cstring>

#include "base/cpu.h"
#include "base/pixel_format.h"
#include "base/rows.h"
#include "korvalis.h"
#include "resize/convert.h"

namespace korvalis {

// Tested from the widest level down, because a processor with AVX2 normally reports the older
// levels too and would otherwise stop at a slower table.
const ConvertLineKernels& ConvertLineKernelsForCpu() {
  const uint32_t features = CpuFeatures();
  if (features & kCpuAvx2) return ConvertLineKernelsAvx2();
  if (features & kCpuSsse3) return ConvertLineKernelsSsse3();
  if (features & kCpuSse2) return ConvertLineKernelsSse2();
  return ConvertLineKernelsScalar();
}

ConvertLineProc ConvertLineFor(int32_t srcFormat, int32_t dstFormat) {
  const ConvertLineKernels& k = ConvertLineKernelsForCpu();
  switch (srcFormat) {
    case PixelFormat555:
      if (dstFormat == PixelFormat24) return k.line555To24;
      if (dstFormat == PixelFormat32) return k.line555To32;
      if (dstFormat == PixelFormat565) return k.line555To565;
      return nullptr;
    case PixelFormat24:
      if (dstFormat == PixelFormat555) return k.line24To555;
      if (dstFormat == PixelFormat32) return k.line24To32;
      if (dstFormat == PixelFormat565) return k.line24To565;
      return nullptr;
    case PixelFormat32:
      if (dstFormat == PixelFormat555) return k.line32To555;
      if (dstFormat == PixelFormat24) return k.line32To24;
      if (dstFormat == PixelFormat565) return k.line32To565;
      return nullptr;
    case PixelFormat565:
      if (dstFormat == PixelFormat555) return k.line565To555;
      if (dstFormat == PixelFormat24) return k.line565To24;
      if (dstFormat == PixelFormat32) return k.line565To32;
      return nullptr;
    default:
      return nullptr;
  }
}

void ConvertBuffer(uint8_t* dstBits, int32_t dstPitch, int32_t dstFormat, const uint8_t* srcBits,
                   int32_t srcPitch, int32_t srcFormat, uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) return;
  ConvertLineProc convert = nullptr;
  size_t copyBytes = 0;
  // From here exactly one of the two is set: copyBytes for equal formats, convert for different
  // ones. The row loop chooses by whether convert is null.
  if (srcFormat == dstFormat) {
    copyBytes = static_cast<size_t>(FormatBytesPerPixel(srcFormat)) * width;
    if (copyBytes == 0) return;
  } else {
    convert = ConvertLineFor(srcFormat, dstFormat);
    if (convert == nullptr) return;
  }
  for (uint32_t row = 0; row < height; ++row) {
    uint8_t* dst = RowAt(dstBits, row, dstPitch);
    const uint8_t* src = RowAt(srcBits, row, srcPitch);
    if (convert != nullptr) {
      convert(dst, src, width);
    } else {
      // memmove, so a source and destination row may overlap or be the same.
      std::memmove(dst, src, copyBytes);
    }
  }
}

bool ConvertIdentityRows(const ResizeRequest& request, ConvertLineProc row) {
  const RawBuffer& dst = request.dst;
  const RawBuffer& src = request.src;
  // The exact comparisons admit only an unscaled, unshifted vertical mapping. The zero-height test
  // also keeps src.height - 1 from wrapping. Nothing has been written yet, so on false the caller
  // can still take another path.
  if (request.method != ResizeNearest || src.width != dst.width || request.startY != 0.0 ||
      request.stepY != 1.0 || dst.width == 0 || src.height == 0) {
    return false;
  }
  // The row table of method 0 samples pos = 0.5 + r: row r up to the last source row,
  // which every further destination row repeats.
  const uint32_t lastRow = src.height - 1;
  // With 3 source rows and 5 destination rows, the rows read are 0, 1, 2, 2, 2.
  for (uint32_t r = 0; r < dst.height; ++r) {
    row(RowAt(dst.bits, r, dst.pitch), RowAt(src.bits, r < lastRow ? r : lastRow, src.pitch),
        dst.width);
  }
  return true;
}

}  // namespace korvalis
