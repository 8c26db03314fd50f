// ResizeBuffer between 24- and 32-bit pictures, as a host calls it through the host
// header: every pair, methods 0 to 6 (and a value above 6), top-down and bottom-up
// pictures, sources that end at a page end and destination rows padded with guard bytes,
// each result against the model of pair_model.h.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <tuple>
#include <vector>

#include "korvalis.h"
#include "tests/resize_pairs/pair_model.h"
#include "tests/support/pictures.h"

namespace korvalis::pairs_test {
namespace {

struct Pair {
  int32_t srcFormat, dstFormat;
  uint32_t srcBpp, dstBpp;
};
void PrintTo(const Pair& p, std::ostream* os) {
  *os << p.srcBpp * 8 << " to " << p.dstBpp * 8;
}

const Pair kPairs[] = {
    {PixelFormat24, PixelFormat24, 3, 3},
    {PixelFormat24, PixelFormat32, 3, 4},
    {PixelFormat32, PixelFormat24, 4, 3},
    {PixelFormat32, PixelFormat32, 4, 4},
};

// Geometries; each runs with every method. Boxes that reach the row kernels have a
// power-of-two size, whose divide tail is the exact floor.
const Geometry kGeometries[] = {
    // Enlarging by 2 from the first edge (methods 3 and 4 run as 1 and 2).
    {4, 3, 8, 6, 0.0, 0.5, 0.0, 0.5, 0, 0x80406080},
    // Shrinking by 2: 2 x 2 boxes.
    {8, 8, 4, 4, 0.0, 2.0, 0.0, 2.0, 0, 0x00FFFFFF},
    // Area edges on every side: x counts 1 (left, 159 uncovered), 4, 4, 2 (right); y counts
    // 0 (wholly before the source), 2, 2, 2, 1 (right). The background is not black, and
    // methods 3 and 4 still blend with black.
    {11, 7, 4, 5, -2.5, 4.0, -1.5, 2.0, 0, 0xFFFFFFFF},
    // A first column wholly before the source: count 0 (black on the kernel path).
    {6, 4, 5, 2, -3.0, 2.0, 0.0, 2.0, 0, 0x00123456},
    // A step of 16: the any-size routine for every box, left and right edge boxes of 12.
    {40, 5, 3, 2, -4.0, 16.0, 0.0, 2.5, 0, 0},
    // Shifted grids with every band and segment.
    {5, 5, 7, 6, -1.3, 0.9, -0.6, 1.1, 0, 0x80123456},
    {5, 6, 7, 6, -1.3, 0.9, -0.6, 1.1, 0, 0},
    // Destination pixels wholly outside the source on every side.
    {3, 3, 9, 9, -3.0, 1.0, -4.0, 1.2, 0, 0x80C0A080},
    // Equal widths from x 0.0 and -0.0 (the vertical-only rows of 32 to 32), y weights 0.
    {5, 4, 5, 7, 0.0, 1.0, 0.0, 4.0 / 7.0, 0, 0},
    {5, 4, 5, 7, -0.0, 1.0, 0.0, 4.0 / 7.0, 0, 0x00102030},
    {5, 4, 5, 4, 0.0, 1.0, 0.0, 1.0, 0, 0},
    // Equal widths with a step other than 1, and every middle row weighted 0xFFFFFFFF.
    {6, 5, 6, 4, 0.0, 0.5, 0.999, 1.0, 0, 0x80808080},
    {6, 5, 7, 4, 0.25, 0.75, 0.999, 1.0, 0, 0},
    // Other widths with y weights 0; samples that never reach the last source column.
    {6, 5, 4, 5, 0.5, 1.0, 0.0, 1.0, 0, 0x00405060},
    {8, 4, 4, 4, 0.0, 1.0, 0.0, 1.0, 0, 0},
    // Equal widths with nearest sampling: startX plays no part.
    {5, 4, 5, 7, 3.0, 1.0, 0.0, 4.0 / 7.0, 0, 0},
    // Mirrored grids (negative steps).
    {5, 5, 4, 4, 4.5, -1.0, 4.5, -1.0, 0, 0x00808080},
    // Field pairs with an odd destination height.
    {4, 6, 6, 5, 0.0, 4.0 / 6.0, 0.0, 1.2, 0, 0},
    // Sides of 1 run as method 0.
    {5, 4, 1, 3, 0.0, 5.0, 0.0, 4.0 / 3.0, 0, 0},
    {1, 4, 3, 3, 0.0, 1.0 / 3.0, 0.0, 4.0 / 3.0, 0, 0},
};

const int32_t kMethods[] = {0, 1, 2, 3, 4, 5, 6, 7};

// A tightly packed source whose last byte ends a page, top-down or bottom-up.
struct PageEndSource {
  PageEndSource(uint32_t w, uint32_t h, uint32_t bpp, bool bottomUp, uint32_t seed)
      : buffer(static_cast<size_t>(w) * bpp * h) {
    test::FillSeeded(buffer.data(), buffer.size(), seed);
    const int32_t rowBytes = static_cast<int32_t>(w * bpp);
    pitch = bottomUp ? -rowBytes : rowBytes;
    bits = bottomUp ? buffer.data() + static_cast<size_t>(h - 1) * rowBytes : buffer.data();
  }
  test::PageEndBuffer buffer;
  int32_t pitch;
  uint8_t* bits;
};

using Param = std::tuple<Pair, Geometry, int32_t>;

class ResizeBufferPairs : public testing::TestWithParam<Param> {};

TEST_P(ResizeBufferPairs, MatchesTheModelInEveryOrientation) {
  const Pair pair = std::get<0>(GetParam());
  Geometry g = std::get<1>(GetParam());
  g.method = std::get<2>(GetParam());
  for (bool srcUp : {false, true}) {
    for (bool dstUp : {false, true}) {
      SCOPED_TRACE(testing::Message() << "src up " << srcUp << " dst up " << dstUp);
      PageEndSource src(g.srcW, g.srcH, pair.srcBpp, srcUp, g.srcW * 131 + g.dstH * 7 + g.dstW);
      test::GuardedPicture dst(g.dstW, g.dstH, pair.dstBpp, 7, dstUp);
      dst.FillSeeded(g.dstW * 17 + g.srcH);
      const std::vector<uint8_t> before = dst.Pixels();
      const BackgroundColor background = g.background;
      ResizeBuffer(dst.bits(), g.dstW, g.dstH, dst.pitch(), pair.dstFormat, src.bits, g.srcW,
                   g.srcH, src.pitch, pair.srcFormat, g.startX, g.stepX, g.startY, g.stepY,
                   g.method, g.background != 0 ? &background : nullptr);
      const SourceModel model(src.bits, src.pitch, g.srcW, g.srcH, pair.srcBpp);
      EXPECT_EQ(dst.Pixels(), ModelResize(model, pair.dstBpp, AsDispatched(g), before));
      EXPECT_FALSE(model.readOutside()) << "the model sampled outside the source";
      EXPECT_TRUE(dst.GuardsIntact());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllPairs, ResizeBufferPairs,
                         testing::Combine(testing::ValuesIn(kPairs), testing::ValuesIn(kGeometries),
                                          testing::ValuesIn(kMethods)));

}  // namespace
}  // namespace korvalis::pairs_test
