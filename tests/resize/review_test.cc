// The area-average path of a whole resize, as a host asks for it: the row kernels or the
// any-size routine, chosen once per call by the larger of the two truncated steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "korvalis.h"
#include "tests/support/pictures.h"

namespace {

struct Pair {
  int32_t srcFormat, dstFormat;
  uint32_t srcBytes, dstBytes;
};
const Pair kPairs[] = {
    {PixelFormat24, PixelFormat24, 3, 3},
    {PixelFormat24, PixelFormat32, 3, 4},
    {PixelFormat32, PixelFormat24, 4, 3},
    {PixelFormat32, PixelFormat32, 4, 4},
};

// A source whose bytes are all 100 into 3 x 3 by method 3. The boxes are 15 or 16 pixels
// on the long side and 3 on the other, never a power of two, so the kernels' divide tails
// give 99 where the any-size routine gives the exact 100. A step of 15.5 truncates to 15
// and keeps the kernels; 16 on either axis sends the whole call to the any-size routine.
struct Case {
  double stepX, stepY;
  uint32_t srcW, srcH;
  bool kernels;
};
const Case kCases[] = {
    {15.5, 3.0, 47, 9, true},
    {16.0, 3.0, 48, 9, false},
    {3.0, 15.5, 9, 47, true},
    {3.0, 16.0, 9, 48, false},
};

TEST(AreaAverageResize, PathFollowsTheLargerTruncatedStep) {
  constexpr uint8_t kUnwritten = 0x5A;
  for (const Pair& pair : kPairs) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(testing::Message() << pair.srcBytes * 8 << " to " << pair.dstBytes * 8
                                      << ", steps " << c.stepX << " x " << c.stepY);
      korvalis::test::GuardedPicture src(c.srcW, c.srcH, pair.srcBytes);
      src.Fill(100);
      korvalis::test::GuardedPicture dst(3, 3, pair.dstBytes);
      dst.Fill(kUnwritten);
      ResizeBuffer(dst.bits(), 3, 3, dst.pitch(), pair.dstFormat, src.bits(), c.srcW, c.srcH,
                   src.pitch(), pair.srcFormat, 0.0, c.stepX, 0.0, c.stepY, ResizeAreaAverage,
                   nullptr);
      std::vector<uint8_t> pixel(pair.dstBytes, c.kernels ? 99 : 100);
      if (pair.dstBytes == 4) {
        // The kernels write X (0xFF from 24-bit sources, the averaged X from 32-bit ones);
        // the any-size routine leaves it.
        pixel[3] = !c.kernels ? kUnwritten : pair.srcBytes == 3 ? 0xFF : 99;
      }
      std::vector<uint8_t> expected;
      for (int i = 0; i < 9; ++i) expected.insert(expected.end(), pixel.begin(), pixel.end());
      EXPECT_EQ(dst.Pixels(), expected);
      EXPECT_TRUE(dst.GuardsIntact());
    }
  }
}

}  // namespace
