// The fused AVX2 runs of 24-bit sources (boxes 4 pixels wide side by side, eight at a
// time) against the scalar row kernels: the same bytes for every box height 1 to 16, runs
// of any length, runs broken by another count or a shifted box at any pixel, the last box
// of a row at an inaccessible page, and nothing written outside the destination row.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/cpu.h"
#include "shrink/area_shrink_kernels.h"
#include "tests/support/pictures.h"

namespace korvalis {
namespace {

using test::Fill;
using test::FillBytes;
using test::PageEndBuffer;

constexpr uint8_t kGuard = 0xA5;
constexpr uint32_t kGuardBytes = 32;

// How the row of boxes departs from side-by-side boxes 4 pixels wide.
enum class Break {
  kNone,
  kOtherCount,  // pixel `at` has a box `count` pixels wide; the boxes after it follow on
  kShifted,     // pixel `at` and the ones after it start one source pixel further right
  kOverlap,     // pixel `at` and the ones after it start one source pixel further left
};

struct Case {
  AreaShrinkFamily family;
  uint32_t dstWidth;
  Break kind;
  uint32_t at;
  uint32_t count;
};

// Box columns (in source pixels) and counts of one destination row.
void LayOut(const Case& c, std::vector<uint32_t>* columns, std::vector<uint32_t>* counts) {
  columns->assign(c.dstWidth, 0);
  counts->assign(c.dstWidth, 4);
  uint32_t column = 0;
  for (uint32_t j = 0; j < c.dstWidth; ++j) {
    if (j == c.at && c.kind == Break::kShifted) column += 1;
    if (j == c.at && c.kind == Break::kOverlap && column > 0) column -= 1;
    if (j == c.at && c.kind == Break::kOtherCount) (*counts)[j] = c.count;
    (*columns)[j] = column;
    column += (*counts)[j] == 0 ? 1 : ((*counts)[j] > 16 ? 1 : (*counts)[j]);
  }
}

uint32_t DestinationBytes(AreaShrinkFamily family) {
  return family == AreaShrinkFamily::k24To24 ? 3 : 4;
}

class Source24Test : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCpuMaskForTesting(~0u);
    if ((CpuFeatures() & kCpuAvx2) == 0) GTEST_SKIP() << "no AVX2 on this processor";
  }
  void TearDown() override { SetCpuMaskForTesting(~0u); }

  // Runs the scalar and the AVX2 kernel of box height `rows` on a source whose rows are
  // exactly as wide as the boxes need (the last row's last byte at a page end; bottom-up:
  // the first row's), and compares the destination rows and their guard bytes.
  void Compare(const Case& c, uint32_t rows, bool bottomUp, Fill fill, uint32_t seed) {
    std::vector<uint32_t> columns, counts;
    LayOut(c, &columns, &counts);
    uint32_t rowPixels = 0;
    for (uint32_t j = 0; j < c.dstWidth; ++j) {
      const uint32_t h = counts[j] > 16 ? 0 : counts[j];
      if (columns[j] + h > rowPixels) rowPixels = columns[j] + h;
    }
    const uint32_t rowBytes = rowPixels * 3;
    const int32_t pitch = static_cast<int32_t>(rowBytes);
    PageEndBuffer source(static_cast<size_t>(rowBytes) * rows);
    FillBytes(source.data(), source.size(), fill, seed);
    const uint8_t* srcRow =
        bottomUp ? source.data() + static_cast<size_t>(rows - 1) * rowBytes : source.data();
    const int32_t srcPitch = bottomUp ? -pitch : pitch;
    std::vector<uint32_t> offsets(c.dstWidth);
    for (uint32_t j = 0; j < c.dstWidth; ++j) offsets[j] = columns[j] * 3;

    const size_t dstBytes = static_cast<size_t>(c.dstWidth) * DestinationBytes(c.family);
    std::vector<uint8_t> expected(dstBytes + 2 * kGuardBytes, kGuard);
    std::vector<uint8_t> actual(dstBytes + 2 * kGuardBytes, kGuard);
    AreaShrinkScalarKernels(c.family).rows[rows](
        expected.data() + kGuardBytes, srcRow, offsets.data(), counts.data(), c.dstWidth, srcPitch);
    AreaShrinkAvx2Kernels(c.family).rows[rows](actual.data() + kGuardBytes, srcRow, offsets.data(),
                                               counts.data(), c.dstWidth, srcPitch);
    ASSERT_EQ(expected, actual) << "rows " << rows << " width " << c.dstWidth << " break "
                                << static_cast<int>(c.kind) << " at " << c.at << " count "
                                << c.count << (bottomUp ? " bottom-up" : "") << " fill "
                                << static_cast<int>(fill);
    for (size_t i = 0; i < kGuardBytes; ++i) {
      ASSERT_EQ(actual[i], kGuard);
      ASSERT_EQ(actual[kGuardBytes + dstBytes + i], kGuard);
    }
  }

  void CompareAll(const Case& c) {
    const Fill fills[] = {Fill::kRandom, Fill::kFull, Fill::kAlternating, Fill::kZero};
    for (uint32_t rows = 1; rows <= kAreaShrinkMaxKernelBox; ++rows) {
      for (bool bottomUp : {false, true}) {
        for (Fill fill : fills) {
          Compare(c, rows, bottomUp, fill, 7 * rows + c.dstWidth + c.at);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
};

constexpr AreaShrinkFamily k24 = AreaShrinkFamily::k24To24;
constexpr AreaShrinkFamily k32 = AreaShrinkFamily::k24To32;

// Whole groups of eight, groups and a rest of one to seven, and rows shorter than a group.
const Case kRuns[] = {
    {k24, 8, Break::kNone, 0, 0},   {k32, 8, Break::kNone, 0, 0},   {k24, 16, Break::kNone, 0, 0},
    {k32, 16, Break::kNone, 0, 0},  {k24, 9, Break::kNone, 0, 0},   {k32, 15, Break::kNone, 0, 0},
    {k24, 23, Break::kNone, 0, 0},  {k32, 17, Break::kNone, 0, 0},  {k24, 7, Break::kNone, 0, 0},
    {k32, 3, Break::kNone, 0, 0},   {k24, 480, Break::kNone, 0, 0}, {k32, 480, Break::kNone, 0, 0},
    {k24, 701, Break::kNone, 0, 0}, {k32, 701, Break::kNone, 0, 0},
};

TEST_F(Source24Test, RunsOfSideBySideBoxesMatchTheScalarKernels) {
  for (const Case& c : kRuns) {
    CompareAll(c);
    if (HasFatalFailure()) return;
  }
}

// A run broken at every pixel of its first three groups by another count (0, 3, 5, 16
// and one outside the contract), or by boxes shifted one pixel right or left.
TEST_F(Source24Test, RunsBrokenAtAnyPixelMatchTheScalarKernels) {
  const uint32_t otherCounts[] = {0, 3, 5, 16, 17};
  for (AreaShrinkFamily family : {k24, k32}) {
    for (uint32_t at = 0; at < 24; ++at) {
      for (uint32_t count : otherCounts) {
        CompareAll({family, 40, Break::kOtherCount, at, count});
        if (HasFatalFailure()) return;
      }
      CompareAll({family, 40, Break::kShifted, at, 0});
      if (HasFatalFailure()) return;
      CompareAll({family, 40, Break::kOverlap, at, 0});
      if (HasFatalFailure()) return;
    }
  }
}

// The boxes of the very first group start at a negative offset from srcRow, as a driver
// may hand the kernel a row pointer past the first box.
TEST_F(Source24Test, NegativeOffsetsMatchTheScalarKernels) {
  for (AreaShrinkFamily family : {k24, k32}) {
    const uint32_t dstWidth = 24;
    const uint32_t rowBytes = dstWidth * 12;
    for (uint32_t rows = 1; rows <= kAreaShrinkMaxKernelBox; ++rows) {
      PageEndBuffer source(static_cast<size_t>(rowBytes) * rows);
      FillBytes(source.data(), source.size(), Fill::kRandom, rows);
      const int32_t shift = 100;
      const uint8_t* srcRow = source.data() + shift;
      std::vector<uint32_t> offsets(dstWidth), counts(dstWidth, 4);
      for (uint32_t j = 0; j < dstWidth; ++j) {
        offsets[j] = static_cast<uint32_t>(static_cast<int32_t>(j * 12) - shift);
      }
      const size_t dstBytes = static_cast<size_t>(dstWidth) * DestinationBytes(family);
      std::vector<uint8_t> expected(dstBytes, kGuard), actual(dstBytes, kGuard);
      AreaShrinkScalarKernels(family).rows[rows](expected.data(), srcRow, offsets.data(),
                                                 counts.data(), dstWidth,
                                                 static_cast<int32_t>(rowBytes));
      AreaShrinkAvx2Kernels(family).rows[rows](actual.data(), srcRow, offsets.data(), counts.data(),
                                               dstWidth, static_cast<int32_t>(rowBytes));
      ASSERT_EQ(expected, actual) << "rows " << rows;
    }
  }
}

// Hand-worked bytes: a 4 x 4 box of one value per channel averages to that value; a box
// whose 16 pixels are 0 except one 255 averages to floor(255 / 16) = 15 (N = 16: a shift).
TEST_F(Source24Test, HandWorkedBoxes) {
  const uint32_t dstWidth = 8, rows = 4, rowBytes = dstWidth * 12;
  std::vector<uint8_t> source(rowBytes * rows, 0);
  for (uint32_t r = 0; r < rows; ++r) {
    for (uint32_t x = 0; x < dstWidth * 4; ++x) {
      uint8_t* p = &source[r * rowBytes + x * 3];
      p[0] = 10;
      p[1] = 200;
      p[2] = static_cast<uint8_t>(x / 4);  // box j: R = j
    }
  }
  source[3 * rowBytes + 7 * 12 + 9] = 255;  // box 7, row 3, pixel 3, B
  source[3 * rowBytes + 7 * 12 + 10] = 0;   // its G: 15 x 200 / 16 = 187.5 -> 187
  std::vector<uint32_t> offsets(dstWidth), counts(dstWidth, 4);
  for (uint32_t j = 0; j < dstWidth; ++j) offsets[j] = j * 12;
  std::vector<uint8_t> dst(dstWidth * 4, 0);
  AreaShrinkAvx2Kernels(AreaShrinkFamily::k24To32)
      .rows[rows](dst.data(), source.data(), offsets.data(), counts.data(), dstWidth,
                  static_cast<int32_t>(rowBytes));
  for (uint32_t j = 0; j < 7; ++j) {
    EXPECT_EQ(dst[4 * j + 0], 10) << j;
    EXPECT_EQ(dst[4 * j + 1], 200) << j;
    EXPECT_EQ(dst[4 * j + 2], j) << j;
    EXPECT_EQ(dst[4 * j + 3], 0xFF) << j;
  }
  EXPECT_EQ(dst[28], (15 * 10 + 255) / 16);  // 25
  EXPECT_EQ(dst[29], 187);
  EXPECT_EQ(dst[30], 7);
  EXPECT_EQ(dst[31], 0xFF);
}

}  // namespace
}  // namespace korvalis
