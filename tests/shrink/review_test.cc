// Flat boxes through the row kernels of every family: the divide tails stop one level
// below the box's value, two for some values of the widest odd boxes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/cpu.h"
#include "shrink/area_shrink_kernels.h"
#include "tests/shrink/shrink_test_helpers.h"
#include "tests/support/pictures.h"

namespace korvalis {
namespace {

using test::FamilyInfo;
using test::GuardedPicture;
using test::kFamilies;

// A flat box of value v gives v for a power-of-two box, 0 for v = 0, and v - 1 for every
// other box, except the 13 x 13 and 15 x 15 boxes, which give v - 1 or v - 2 (and v - 2
// for some v). X of a 32-bit destination follows the same rule from 32-bit sources and
// is 0xFF from 24-bit ones.
void CheckFlatBoxes(const FamilyInfo& f) {
  GuardedPicture src(16, 16, f.srcBytes);
  std::vector<uint32_t> counts, offsets(16, 0);
  for (uint32_t h = 1; h <= 16; ++h) counts.push_back(h);
  const uint32_t lanes = f.family == AreaShrinkFamily::k32To32 ? 4 : 3;
  for (uint32_t rows = 1; rows <= 16; ++rows) {
    bool sawTwoBelow[17] = {};
    for (uint32_t v = 0; v <= 255; ++v) {
      src.Fill(static_cast<uint8_t>(v));
      GuardedPicture dst(16, 1, f.dstBytes);
      dst.Fill(0x5A);
      f.line(dst.bits(), src.bits(), offsets.data(), counts.data(), 16, src.pitch(), rows);
      ASSERT_TRUE(dst.GuardsIntact());
      for (uint32_t h = 1; h <= 16; ++h) {
        const uint32_t n = rows * h;
        const bool powerOfTwo = (n & (n - 1)) == 0;
        const bool widest = (rows == 13 && h == 13) || (rows == 15 && h == 15);
        const uint8_t* p = dst.Pixel(h - 1, 0);
        for (uint32_t c = 0; c < lanes; ++c) {
          const uint32_t got = p[c];
          if (v == 0 || powerOfTwo) {
            ASSERT_EQ(got, v) << rows << "x" << h << " v " << v << " byte " << c;
          } else if (widest) {
            ASSERT_TRUE(got == v - 1 || got == v - 2)
                << rows << "x" << h << " v " << v << " gives " << got;
            if (got == v - 2) sawTwoBelow[h] = true;
          } else {
            ASSERT_EQ(got, v - 1) << rows << "x" << h << " v " << v << " byte " << c;
          }
        }
        if (f.family == AreaShrinkFamily::k24To32) {
          ASSERT_EQ(p[3], 0xFF) << rows << "x" << h << " v " << v;
        }
      }
    }
    if (rows == 13 || rows == 15) {
      EXPECT_TRUE(sawTwoBelow[rows]) << rows << "x" << rows;
    }
  }
}

class FlatBoxes : public testing::TestWithParam<FamilyInfo> {};

// The scalar kernels and the ones this processor selects.
TEST_P(FlatBoxes, GiveOneLevelBelowTheirValue) {
  for (uint32_t mask : {0u, ~0u}) {
    SCOPED_TRACE(mask == 0 ? "scalar kernels" : "selected kernels");
    SetCpuMaskForTesting(mask);
    CheckFlatBoxes(GetParam());
  }
  SetCpuMaskForTesting(~0u);
}

INSTANTIATE_TEST_SUITE_P(Families, FlatBoxes, testing::ValuesIn(kFamilies), test::FamilyTestName);

}  // namespace
}  // namespace korvalis
