// Containers of the three kinds a host resizes most (packed bitmaps in global memory,
// DirectDraw surfaces, raw map records), with their pixels read and written in
// display order (top row first) whatever the container's own row order.
#ifndef KORVALIS_TESTS_RESIZE_EXPORTS_TEST_MAPS_H
#define KORVALIS_TESTS_RESIZE_EXPORTS_TEST_MAPS_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "korvalis.h"
#include "platform/platform.h"

namespace korvalis::test {

enum class Container { kPackedBitmap, kSurface, kRawRecord };

const char* ContainerName(Container container);

class TestMap {
 public:
  // `format` is a PixelFormatCode: 3 and 4 for every container, 102 and 2 for bitmaps
  // (with and without colour masks) and surfaces, 1 for bitmaps (with a colour table)
  // and raw records. Every byte of the pixel area, padding included, starts as `fill`.
  TestMap(Container container, uint32_t width, uint32_t height, int format, uint8_t fill = 0x5A);
  ~TestMap();
  TestMap(const TestMap&) = delete;
  TestMap& operator=(const TestMap&) = delete;

  bool ok() const { return map_ != nullptr; }
  void* map() const { return map_; }
  int kind() const;
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  uint32_t bytesPerPixel() const { return bytesPerPixel_; }

  // A record over this container that keeps it (ownsMap 0).
  MapDib Record(int fieldOrder = 0, int aspectX = 0, int aspectY = 0) const;

  // The whole pixel area, padding included, in memory order, `pitch` bytes a row.
  std::vector<uint8_t> Memory() const;
  void SetMemory(const std::vector<uint8_t>& bytes);
  uint32_t memoryPitch() const { return pitch_; }
  uint32_t MemoryRowOf(uint32_t displayRow) const;

  // Pixel (x, y) of display row y as bytes, and the whole display-order picture
  // without padding.
  std::vector<uint8_t> PixelAt(uint32_t x, uint32_t y) const;
  std::vector<uint8_t> DisplayPixels() const;
  // Sets every pixel: `pixel` writes bytesPerPixel() bytes for display position (x, y).
  void FillDisplay(const std::function<void(uint32_t x, uint32_t y, uint8_t* pixel)>& pixel);

 private:
  Container container_;
  uint32_t width_, height_, bytesPerPixel_;
  int format_;
  uint32_t pitch_ = 0;
  size_t pixelOffset_ = 0;  // packed bitmap: from the block's start
  void* map_ = nullptr;
  std::vector<uint8_t> rawBytes_;  // raw record pixels
  RawMapRecord raw_{};
};

// Bytes as hexadecimal text, for messages.
std::string HexBytes(const uint8_t* bytes, size_t count);

}  // namespace korvalis::test

#endif  // KORVALIS_TESTS_RESIZE_EXPORTS_TEST_MAPS_H
