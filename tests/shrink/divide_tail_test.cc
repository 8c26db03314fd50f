// The divide tails of the row kernels: the data of every box and the arithmetic over
// every sum a box can have.
#include <gtest/gtest.h>

#include "shrink/area_shrink_kernels.h"
#include "tests/shrink/shrink_test_helpers.h"

namespace korvalis {
namespace {

using test::ListedTail;
using test::ListedTailOf;

const AreaShrinkFamily kAllFamilies[] = {AreaShrinkFamily::k24To24, AreaShrinkFamily::k24To32,
                                         AreaShrinkFamily::k32To24, AreaShrinkFamily::k32To32};

TEST(AreaDivideTail, EveryBoxHasItsListedSequence) {
  for (AreaShrinkFamily family : kAllFamilies) {
    for (uint32_t rows = 1; rows <= 16; ++rows) {
      for (uint32_t columns = 1; columns <= 16; ++columns) {
        const AreaDivideTail& tail = AreaShrinkDivideTail(family, rows, columns);
        const ListedTail& listed = ListedTailOf(family, rows, columns);
        SCOPED_TRACE(testing::Message()
                     << "family " << static_cast<int>(family) << " box " << rows << "x" << columns);
        EXPECT_EQ(tail.preShift, listed.preShift);
        EXPECT_EQ(tail.finalShift, listed.finalShift);
        ASSERT_EQ(tail.shiftCount, listed.shifts.size());
        for (uint32_t k = 0; k < tail.shiftCount; ++k) EXPECT_EQ(tail.shifts[k], listed.shifts[k]);
      }
    }
  }
}

// Every sum 0 .. 255 x N of every box: the result never exceeds floor(sum / N) and lies at
// most 1 below it (2 for the 13 x 13 and 15 x 15 boxes), powers of two are exact, no
// intermediate value leaves 16 bits, and the 16-bit evaluation equals the wide one.
TEST(AreaDivideTail, EverySumStaysWithinTheStatedBounds) {
  for (AreaShrinkFamily family : kAllFamilies) {
    for (uint32_t rows = 1; rows <= 16; ++rows) {
      for (uint32_t columns = 1; columns <= 16; ++columns) {
        const uint32_t n = rows * columns;
        const bool wide = (rows == 13 && columns == 13) || (rows == 15 && columns == 15);
        const uint32_t allowedBelow = test::IsPowerOfTwo(n) ? 0 : (wide ? 2 : 1);
        const AreaDivideTail& tail = AreaShrinkDivideTail(family, rows, columns);
        const ListedTail& listed = ListedTailOf(family, rows, columns);
        for (uint32_t sum = 0; sum <= 255 * n; ++sum) {
          uint32_t largest = 0;
          const uint32_t expected = test::EvaluateListedTail(listed, sum, &largest);
          const uint32_t result = ApplyAreaDivideTail(tail, sum);
          const uint32_t exact = sum / n;
          ASSERT_LT(largest, 65536u) << rows << "x" << columns << " sum " << sum;
          ASSERT_EQ(result, expected) << rows << "x" << columns << " sum " << sum;
          ASSERT_LE(result, exact) << rows << "x" << columns << " sum " << sum;
          ASSERT_GE(result + allowedBelow, exact) << rows << "x" << columns << " sum " << sum;
        }
      }
    }
  }
}

TEST(AreaDivideTail, BoxesOfOneSizeButOtherShapesKeepTheirOwnTails) {
  struct Case {
    AreaShrinkFamily family;
    uint32_t rows, columns, sum, expected;
  };
  // 8 x 14 divides by 3, 3 and 14 x 8 by 3, 3, 3 (N = 112); 12 x 16 by 2, 2, 2, 2 and
  // 16 x 12 by 2, 2, 2 (N = 192, pre-shift 1), except in the 32 to 32 family.
  // 561: 561 + 70 + 8 = 639 >> 7 = 4, and with one more step 639 + 1 = 640 >> 7 = 5.
  // 578: 289 + 72 + 18 + 4 + 1 = 384 >> 7 = 3; without the last step 383 >> 7 = 2.
  const Case kCases[] = {
      {AreaShrinkFamily::k24To24, 8, 14, 561, 4},  {AreaShrinkFamily::k24To24, 14, 8, 561, 5},
      {AreaShrinkFamily::k24To24, 12, 16, 578, 3}, {AreaShrinkFamily::k24To24, 16, 12, 578, 2},
      {AreaShrinkFamily::k24To32, 12, 16, 578, 3}, {AreaShrinkFamily::k32To24, 12, 16, 578, 3},
      {AreaShrinkFamily::k32To32, 12, 16, 578, 2}, {AreaShrinkFamily::k32To32, 16, 12, 578, 2},
      {AreaShrinkFamily::k32To32, 8, 14, 561, 4},  {AreaShrinkFamily::k32To32, 14, 8, 561, 5},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ApplyAreaDivideTail(AreaShrinkDivideTail(c.family, c.rows, c.columns), c.sum),
              c.expected)
        << static_cast<int>(c.family) << " " << c.rows << "x" << c.columns;
  }
}

TEST(AreaDivideTail, TwelveBySixteenEqualsSixteenByTwelveInThe32To32Family) {
  const AreaDivideTail& tall = AreaShrinkDivideTail(AreaShrinkFamily::k32To32, 16, 12);
  const AreaDivideTail& wide = AreaShrinkDivideTail(AreaShrinkFamily::k32To32, 12, 16);
  for (uint32_t sum = 0; sum <= 255 * 192; ++sum) {
    ASSERT_EQ(ApplyAreaDivideTail(wide, sum), ApplyAreaDivideTail(tall, sum)) << sum;
  }
}

TEST(AreaDivideTail, ThreeByThreeOfOneHundredGives99) {
  // 900 + 450 + 225 + 14 + 7 + 3 = 1599, >> 4 = 99.
  EXPECT_EQ(ApplyAreaDivideTail(AreaShrinkDivideTail(AreaShrinkFamily::k24To24, 3, 3), 900), 99u);
}

}  // namespace
}  // namespace korvalis
