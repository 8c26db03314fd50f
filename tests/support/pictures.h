// Test pictures that catch reads and writes outside the memory they describe.
#ifndef KORVALIS_TESTS_SUPPORT_PICTURES_H
#define KORVALIS_TESTS_SUPPORT_PICTURES_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvalis::test {

// Fills bytes with a repeatable pseudo-random sequence (xorshift32 of seed).
void FillSeeded(uint8_t* bytes, size_t count, uint32_t seed);

// The fills the differential tests run every kernel on: every byte 0, every byte 255, 0
// and 255 byte by byte, and the seeded sequence of FillSeeded.
enum class Fill { kZero, kFull, kAlternating, kRandom };
void FillBytes(uint8_t* bytes, size_t count, Fill fill, uint32_t seed);

// A block whose last byte is the last accessible byte before an inaccessible page:
// any read or write past its end faults at once.
class PageEndBuffer {
 public:
  explicit PageEndBuffer(size_t bytes);
  ~PageEndBuffer();
  PageEndBuffer(const PageEndBuffer&) = delete;
  PageEndBuffer& operator=(const PageEndBuffer&) = delete;

  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  uint8_t* mapping_ = nullptr;
  size_t mappingBytes_ = 0;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

// A picture whose rows are surrounded by guard bytes: `padding` bytes after every
// row (inside the pitch) and a guard block before the first and after the last
// memory row. GuardsIntact() tells whether anything outside the pixels was written.
class GuardedPicture {
 public:
  static constexpr uint8_t kGuard = 0xA5;

  GuardedPicture(uint32_t width, uint32_t height, uint32_t bytesPerPixel, uint32_t padding = 13,
                 bool bottomUp = false);

  // The picture as a worker receives it: row 0 first; for a bottom-up picture that
  // is the last memory row and the pitch is negative.
  uint8_t* bits() { return RowPtr(0); }
  int32_t pitch() const { return bottomUp_ ? -memoryPitch_ : memoryPitch_; }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  uint32_t rowBytes() const { return width_ * bytesPerPixel_; }

  uint8_t* RowPtr(uint32_t row);
  const uint8_t* RowPtr(uint32_t row) const;
  uint8_t* Pixel(uint32_t x, uint32_t y) { return RowPtr(y) + x * bytesPerPixel_; }

  void FillSeeded(uint32_t seed);
  void Fill(uint8_t value);
  bool GuardsIntact() const;
  // The pixels row by row, without padding, top row (row 0) first.
  std::vector<uint8_t> Pixels() const;

 private:
  static constexpr uint32_t kOuterGuard = 64;
  uint32_t width_, height_, bytesPerPixel_, padding_;
  bool bottomUp_;
  int32_t memoryPitch_;
  std::vector<uint8_t> storage_;
};

}  // namespace korvalis::test

#endif  // KORVALIS_TESTS_SUPPORT_PICTURES_H
