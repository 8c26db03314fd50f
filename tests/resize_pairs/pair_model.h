// A model of the four resize routines between 24- and 32-bit pictures, written from their
// documented formulas and independently of the code under test: the sampling tables of
// every mode, the band and segment walk of each pair, the line formulas, and the box
// averages that the area-average methods hand to the shrink drivers.
//
// The model reads the source through SourceModel, which notes any read outside the
// picture; a test that sees such a read has a request the routine must not sample.
#ifndef KORVALIS_TESTS_RESIZE_PAIRS_PAIR_MODEL_H
#define KORVALIS_TESTS_RESIZE_PAIRS_PAIR_MODEL_H

#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

namespace korvalis::pairs_test {

using Lanes4 = std::array<int, 4>;  // B, G, R, X

// One axis of a sampling table: the source index (pixel or row) and the word of each
// destination index, and the inside bounds.
struct AxisModel {
  std::vector<int64_t> index;
  std::vector<uint32_t> word;
  uint32_t begin = 0;
  uint32_t end = 0;
};

AxisModel ModelAxis(uint32_t count, uint32_t srcCount, double start, double step, uint32_t mode);

// lerp(a, b, w) = a + floor((b - a) * w / 256), lane k weighted by byte k of the word.
int LerpModel(int a, int b, uint32_t w);
Lanes4 LerpLanesModel(const Lanes4& a, const Lanes4& b, uint32_t word);

class SourceModel {
 public:
  SourceModel(const uint8_t* row0, int32_t pitch, uint32_t width, uint32_t height, uint32_t bpp)
      : row0_(row0), pitch_(pitch), width_(width), height_(height), bpp_(bpp) {}
  // B, G, R and, for 32-bit pixels, X; lane X of a 24-bit pixel is 0.
  Lanes4 At(int64_t x, int64_t y) const;
  bool readOutside() const { return outside_; }
  uint32_t bpp() const { return bpp_; }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }

 private:
  const uint8_t* row0_;
  int32_t pitch_;
  uint32_t width_, height_, bpp_;
  mutable bool outside_ = false;
};

struct Geometry {
  uint32_t srcW, srcH, dstW, dstH;
  double startX, stepX, startY, stepY;
  int32_t method;
  uint32_t background;  // 0 is passed as no background
};

// Prints the geometry without its method, which the tests give apart.
void PrintTo(const Geometry& g, std::ostream* os);

// The dispatcher's adjustments: area averaging needs both steps of 2 or more, a side of
// 1 takes nearest sampling.
Geometry AsDispatched(Geometry g);

// The destination pixels, row 0 first and without padding, that the routine of the pair
// (src.bpp(), dstBpp) makes from `before` for a request as it leaves the dispatcher.
// Pixels and bytes that the routine leaves alone keep their value from `before`.
std::vector<uint8_t> ModelResize(const SourceModel& src, uint32_t dstBpp, const Geometry& g,
                                 const std::vector<uint8_t>& before);

}  // namespace korvalis::pairs_test

#endif  // KORVALIS_TESTS_RESIZE_PAIRS_PAIR_MODEL_H
