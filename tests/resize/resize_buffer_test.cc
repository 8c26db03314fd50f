// ResizeBuffer as a host calls it: through the host header alone.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "korvalis.h"
#include "tests/support/pictures.h"

namespace {

// A 2 x 2 picture doubled with method 2 and no background: the edges fade to black.
// x and y words are 128, 64, 191, 127; the top-left pixel is lerp(0, p, 64).
TEST(ResizeBuffer, NoBackgroundBlendsTheEdgesWithBlack) {
  korvalis::test::GuardedPicture src(2, 2, 3, 1, /*bottomUp=*/true);
  const uint8_t top[6] = {0, 100, 200, 100, 0, 50}, bottom[6] = {200, 50, 0, 40, 240, 120};
  std::memcpy(src.RowPtr(0), top, 6);
  std::memcpy(src.RowPtr(1), bottom, 6);
  korvalis::test::GuardedPicture dst(4, 4, 3, 3);
  dst.Fill(0x11);
  ResizeBuffer(dst.bits(), 4, 4, dst.pitch(), PixelFormat24, src.bits(), 2, 2, src.pitch(),
               PixelFormat24, 0.0, 0.5, 0.0, 0.5, ResizeBilinearFade, nullptr);
  EXPECT_TRUE(dst.GuardsIntact());
  const uint8_t* topLeft = dst.Pixel(0, 0);
  EXPECT_EQ(topLeft[0], 0);
  EXPECT_EQ(topLeft[1], 25);
  EXPECT_EQ(topLeft[2], 50);
  const uint8_t* topRight = dst.Pixel(3, 0);  // the first row's right segment: nearest
  EXPECT_EQ(std::vector<uint8_t>(topRight, topRight + 3), (std::vector<uint8_t>{100, 0, 50}));
}

// Method 0 with equal widths copies the rows that the nearest row table picks.
TEST(ResizeBuffer, NearestRowsOfEqualWidth) {
  korvalis::test::GuardedPicture src(3, 4, 3);
  src.FillSeeded(12);
  korvalis::test::GuardedPicture dst(3, 2, 3, 6);
  dst.Fill(0);
  const BackgroundColor background = 0x123456;
  ResizeBuffer(dst.bits(), 3, 2, dst.pitch(), PixelFormat24, src.bits(), 3, 4, src.pitch(),
               PixelFormat24, 5.0, 1.0, 0.0, 2.0, ResizeNearest, &background);
  // Row positions 1.0 and 3.0: rows 1 and 3 (3 is the last row).
  EXPECT_EQ(std::memcmp(dst.RowPtr(0), src.RowPtr(1), 9), 0);
  EXPECT_EQ(std::memcmp(dst.RowPtr(1), src.RowPtr(3), 9), 0);
  EXPECT_TRUE(dst.GuardsIntact());
}

TEST(ResizeBuffer, UnsupportedPairTouchesNothing) {
  korvalis::test::GuardedPicture src(4, 4, 3);
  src.FillSeeded(1);
  korvalis::test::GuardedPicture dst(2, 2, 1);
  dst.Fill(0x77);
  ResizeBuffer(dst.bits(), 2, 2, dst.pitch(), PixelFormat8, src.bits(), 4, 4, src.pitch(),
               PixelFormat24, 0.0, 2.0, 0.0, 2.0, ResizeBilinear, nullptr);
  EXPECT_EQ(dst.Pixels(), std::vector<uint8_t>(4, 0x77));
  EXPECT_TRUE(dst.GuardsIntact());
}

}  // namespace
