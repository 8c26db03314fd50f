/*
 * Checks the numeric helpers against fixed values and a floating-point formula, then the processor
 * feature mask, then two memory fixtures. Those fixtures matter beyond this file, because the map
 * tests use them to notice stray writes.
 */
#include "base/numerics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/cpu.h"
#include "tests/support/pictures.h"

namespace korvalis {
namespace {

TEST(TruncateToInt32, TowardZeroAndX86ResultOutsideTheRange) {
  struct Case {
    double value;
    int32_t expected;
  };
  // Values are judged after truncation: -2147483648.9 becomes INT32_MIN and still fits, while
  // 2147483648.0 does not fit and gets INT32_MIN as the out-of-range result.
  const Case cases[] = {
      {2.9, 2},
      {-2.9, -2},
      {2147483647.9, 2147483647},
      {-2147483648.9, INT32_MIN},
      {2147483648.0, INT32_MIN},
      {-2147483649.0, INT32_MIN},
      {std::numeric_limits<double>::quiet_NaN(), INT32_MIN},
      {std::numeric_limits<double>::infinity(), INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(TruncateToInt32(c.value), c.expected) << c.value;
}

TEST(LerpByte, EqualsTheFloorFormulaForAllBytes) {
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      for (int w = 0; w < 256; ++w) {
        // The floor matters when b < a: for a=1, b=0, w=1 it takes -1/256 to -1 and gives 0, where
        // truncation would give 1.
        const int floorForm =
            a + static_cast<int>(std::floor(static_cast<double>((b - a) * w) / 256.0));
        ASSERT_EQ(LerpByte(a, b, w), floorForm) << a << " " << b << " " << w;
      }
    }
  }
}

TEST(CpuFeatures, MaskLimitsTheReportedFeatures) {
  EXPECT_NE(CpuFeatures() & kCpuSse2, 0u);
  SetCpuMaskForTesting(0);
  EXPECT_EQ(CpuFeatures(), 0u);
  // The mask outlives this test, so it is opened again for later ones.
  SetCpuMaskForTesting(~0u);
  EXPECT_NE(CpuFeatures() & kCpuSse2, 0u);
}

TEST(GuardedPicture, NoticesAWriteIntoThePadding) {
  test::GuardedPicture picture(5, 3, 3, 7, /*bottomUp=*/true);
  picture.FillSeeded(1);
  EXPECT_TRUE(picture.GuardsIntact());
  EXPECT_LT(picture.pitch(), 0);
  picture.RowPtr(1)[picture.rowBytes()] = 0;
  EXPECT_FALSE(picture.GuardsIntact());
}

TEST(PageEndBuffer, EndsAtAnInaccessiblePage) {
  test::PageEndBuffer buffer(100);
  buffer.data()[0] = 1;
  buffer.data()[99] = 2;
  // The faulting write runs in a child process, so the test program survives it.
  EXPECT_DEATH(buffer.data()[100] = 3, "");
}

}  // namespace
}  // namespace korvalis
