// Pictures and cases shared by the benchmark programs and the peer comparison.
#ifndef KORVALIS_BENCH_BENCH_PICTURES_H
#define KORVALIS_BENCH_BENCH_PICTURES_H

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "korvalis.h"
#include "resize/convert.h"
#include "resize/sample_table.h"
#include "shrink/area_shrink.h"

namespace korvalis::bench {

inline uint32_t BytesPerPixel(int32_t format) {
  switch (format) {
    case PixelFormat8:
      return 1;
    case PixelFormat555:
    case PixelFormat565:
      return 2;
    case PixelFormat24:
      return 3;
    default:
      return 4;
  }
}

// A top-down picture with rows 64-byte aligned, filled with seeded random bytes.
class BenchPicture {
 public:
  BenchPicture(uint32_t width, uint32_t height, int32_t format, uint32_t seed = 1)
      : width_(width), height_(height), format_(format) {
    const uint32_t rowBytes = width * BytesPerPixel(format);
    pitch_ = static_cast<int32_t>((rowBytes + 63) & ~63u);
    bytes_ = static_cast<size_t>(pitch_) * (height ? height : 1);
    bits_ = static_cast<uint8_t*>(std::aligned_alloc(64, bytes_));
    uint32_t state = seed ? seed : 1;
    for (size_t i = 0; i < bytes_; ++i) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      bits_[i] = static_cast<uint8_t>(state >> 24);
    }
  }
  ~BenchPicture() { std::free(bits_); }
  BenchPicture(const BenchPicture&) = delete;
  BenchPicture& operator=(const BenchPicture&) = delete;

  uint8_t* bits() const { return bits_; }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  int32_t pitch() const { return pitch_; }
  int32_t format() const { return format_; }
  size_t rowBytes() const { return static_cast<size_t>(width_) * BytesPerPixel(format_); }
  size_t pixelBytes() const { return rowBytes() * height_; }

 private:
  uint32_t width_, height_;
  int32_t format_;
  int32_t pitch_ = 0;
  size_t bytes_ = 0;
  uint8_t* bits_ = nullptr;
};

// A whole-picture resize as the map exports ask for it: edges aligned, steps of
// source size over destination size.
inline void ResizeWhole(const BenchPicture& dst, const BenchPicture& src, int32_t method) {
  ResizeBuffer(dst.bits(), dst.width(), dst.height(), dst.pitch(), dst.format(), src.bits(),
               src.width(), src.height(), src.pitch(), src.format(), 0.0,
               static_cast<double>(src.width()) / dst.width(), 0.0,
               static_cast<double>(src.height()) / dst.height(), method, nullptr);
}

// The bytes a resize touches: every source row it samples and every destination
// byte. Area averages, bilinear shrinks and same-size conversions read the whole
// source; a nearest shrink reads one source row per destination row.
inline size_t TouchedBytes(uint32_t srcWidth, uint32_t srcHeight, int32_t srcFormat,
                           uint32_t dstWidth, uint32_t dstHeight, int32_t dstFormat,
                           int32_t method) {
  const uint32_t rowsRead =
      method == ResizeNearest && dstHeight < srcHeight ? dstHeight : srcHeight;
  return static_cast<size_t>(srcWidth) * BytesPerPixel(srcFormat) * rowsRead +
         static_cast<size_t>(dstWidth) * BytesPerPixel(dstFormat) * dstHeight;
}

inline size_t TouchedBytes(const BenchPicture& dst, const BenchPicture& src, int32_t method) {
  return TouchedBytes(src.width(), src.height(), src.format(), dst.width(), dst.height(),
                      dst.format(), method);
}

// The workers behind ResizeBuffer, called as the resize routines call them, for pairs
// whose routine does not hand its work to them yet: same-size conversion (ConvertBuffer)
// and the area-average drivers with method-3 tables.
inline void ConvertWorker(const BenchPicture& dst, const BenchPicture& src) {
  ConvertBuffer(dst.bits(), dst.pitch(), dst.format(), src.bits(), src.pitch(), src.format(),
                dst.width(), dst.height());
}

inline void AreaWorker(const BenchPicture& dst, const BenchPicture& src) {
  const uint32_t dw = dst.width(), dh = dst.height();
  std::vector<uint32_t> block((static_cast<size_t>(dw) + dh) * 2);
  uint32_t* xCounts = block.data();
  uint32_t* xOffsets = xCounts + dw;
  uint32_t* yCounts = xOffsets + dw;
  uint32_t* yOffsets = yCounts + dh;
  const double stepX = static_cast<double>(src.width()) / dw;
  const double stepY = static_cast<double>(src.height()) / dh;
  const int32_t maxBox = std::max(static_cast<int32_t>(stepX), static_cast<int32_t>(stepY));
  uint32_t xBegin = 0, xEnd = 0, yBegin = 0, yEnd = 0;
  BuildResizeSampleTable(dw, src.width(), xCounts, xOffsets,
                         static_cast<int32_t>(BytesPerPixel(src.format())), 0.0, stepX, &xBegin,
                         &xEnd, static_cast<uint32_t>(maxBox), ResizeAreaAverage);
  BuildResizeSampleTable(dh, src.height(), yCounts, yOffsets, src.pitch(), 0.0, stepY, &yBegin,
                         &yEnd, static_cast<uint32_t>(maxBox), ResizeAreaAverage);
  AreaShrinkRequest request{};
  request.dst = dst.bits();
  request.srcBits = src.bits();
  request.xCounts = xCounts;
  request.xOffsets = xOffsets;
  request.yCounts = yCounts;
  request.yOffsets = yOffsets;
  request.dstWidth = dw;
  request.dstHeight = dh;
  request.dstPitch = dst.pitch();
  request.maxBox = maxBox;
  request.srcPitch = src.pitch();
  const bool src24 = src.format() == PixelFormat24, dst24 = dst.format() == PixelFormat24;
  if (src24 && dst24) AreaShrinkImage24To24(request);
  if (src24 && !dst24) AreaShrinkImage24To32(request);
  if (!src24 && dst24) AreaShrinkImage32To24(request);
  if (!src24 && !dst24) AreaShrinkImage32To32(request);
}

// Does ResizeBuffer write the destination for this case (is the pair's path built)?
inline bool ResizeBufferWrites(const BenchPicture& dst, const BenchPicture& src, int32_t method) {
  std::memset(dst.bits(), 0x5C, static_cast<size_t>(dst.pitch()) * dst.height());
  ResizeWhole(dst, src, method);
  for (uint32_t y = 0; y < dst.height(); ++y) {
    const uint8_t* row = dst.bits() + static_cast<size_t>(dst.pitch()) * y;
    for (size_t i = 0; i < dst.rowBytes(); ++i) {
      if (row[i] != 0x5C) return true;
    }
  }
  return false;
}

inline const char* FormatName(int32_t format) {
  switch (format) {
    case PixelFormat8:
      return "8";
    case PixelFormat555:
      return "555";
    case PixelFormat565:
      return "565";
    case PixelFormat24:
      return "24";
    default:
      return "32";
  }
}

inline const char* MethodName(int32_t method) {
  switch (method) {
    case ResizeNearest:
      return "nearest";
    case ResizeBilinear:
      return "bilinear";
    case ResizeBilinearFade:
      return "bilinear_fade";
    case ResizeAreaAverage:
      return "area";
    case ResizeAreaAverageBlend:
      return "area_blend";
    default:
      return "field_bilinear";
  }
}

}  // namespace korvalis::bench

#endif  // KORVALIS_BENCH_BENCH_PICTURES_H
