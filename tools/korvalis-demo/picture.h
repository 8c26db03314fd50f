// A picture the host owns: 24-bit pixels, bytes B, G, R, rows top-down and tightly packed.
#ifndef KORVALIS_DEMO_PICTURE_H
#define KORVALIS_DEMO_PICTURE_H

#include <cstddef>
#include <cstdint>
#include <vector>

struct Picture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> bytes;

  Picture() = default;
  Picture(uint32_t w, uint32_t h, uint8_t fill = 0)
      : width(w), height(h), bytes(size_t{w} * h * 3, fill) {}

  int32_t pitch() const { return static_cast<int32_t>(width * 3); }
  uint8_t* Pixel(uint32_t x, uint32_t y) { return bytes.data() + (size_t{y} * width + x) * 3; }
  const uint8_t* Pixel(uint32_t x, uint32_t y) const {
    return bytes.data() + (size_t{y} * width + x) * 3;
  }
  void Set(uint32_t x, uint32_t y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = Pixel(x, y);
    p[0] = b;
    p[1] = g;
    p[2] = r;
  }
};

#endif  // KORVALIS_DEMO_PICTURE_H
