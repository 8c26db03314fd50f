#include "resize/sample_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvalis {
namespace {

constexpr uint32_t kUnwritten = 0xDEADBEEFu;

struct Built {
  std::vector<uint32_t> weights, offsets;
  uint32_t begin = kUnwritten, end = kUnwritten;
};

Built Build(uint32_t dstCount, uint32_t srcCount, int32_t elemSize, double start, double step,
            uint32_t mode) {
  Built b;
  b.weights.assign(dstCount, kUnwritten);
  b.offsets.assign(dstCount, kUnwritten);
  BuildResizeSampleTable(dstCount, srcCount, b.weights.data(), b.offsets.data(), elemSize, start,
                         step, &b.begin, &b.end, 0, mode);
  return b;
}

uint32_t Off(int64_t value) {
  return static_cast<uint32_t>(value);
}

struct Case {
  const char* name;
  uint32_t dstCount, srcCount;
  int32_t elemSize;
  double start, step;
  uint32_t mode;
  std::vector<uint32_t> weights;  // kUnwritten where the mode writes no word
  std::vector<uint32_t> offsets;
  uint32_t begin, end;
};

const Case kCases[] = {
    // The documented examples of each mode.
    {"nearest, 4 halved to 2", 2, 4, 3, 0.0, 2.0, 0, {kUnwritten, kUnwritten}, {3, 9}, 0, 1},
    {"bilinear, 2 doubled to 4",
     4,
     2,
     3,
     0.0,
     0.5,
     1,
     {0, 0x40404040, 0xBFBFBFBF, 0xFFFFFFFF},
     {0, 0, 0, 3},
     0,
     3},
    {"faded bilinear, 2 doubled to 4",
     4,
     2,
     3,
     0.0,
     0.5,
     2,
     {0x80808080, 0x40404040, 0xBFBFBFBF, 0x7F7F7F7F},
     {0, 0, 0, 3},
     1,
     3},
    {"area, 10 into 3", 3, 10, 3, 0.0, 10.0 / 3.0, 3, {3, 3, 4}, {0, 9, 18}, 0, 2},
    {"area with coverage, 10 into 4",
     4,
     10,
     3,
     -1.5,
     3.0,
     4,
     {0x007F0001, 3, 3, 0x002A0003},
     {0, 3, 12, 21},
     1,
     3},
    {"bilinear, 4 doubled to 8",
     8,
     4,
     3,
     0.0,
     0.5,
     1,
     {0, 0x40404040, 0xBFBFBFBF, 0x40404040, 0xBFBFBFBF, 0x40404040, 0xBFBFBFBF, 0xFFFFFFFF},
     {0, 0, 0, 3, 3, 6, 6, 9},
     0,
     7},
    // Knife edges: the accumulated position 0.49999999999999994 gives 127, not 128.
    {"bilinear, step 2/3",
     6,
     4,
     3,
     0.0,
     2.0 / 3.0,
     1,
     {0, 0x7F7F7F7F, 0x2A2A2A2A, 0xD4D4D4D4, 0x7F7F7F7F, 0xFFFFFFFF},
     {0, 0, 3, 3, 6, 9},
     0,
     5},
    // 8 rows into 6: the fifth position accumulates to 5.999999999999999, and the 1e-9
    // nudge makes it row 6; the sixth weight comes from 5.499999999999999 (127).
    {"nearest, 8 rows into 6, bottom-up pitch",
     6,
     8,
     -20,
     0.0,
     8.0 / 6.0,
     0,
     {kUnwritten, kUnwritten, kUnwritten, kUnwritten, kUnwritten, kUnwritten},
     {0, Off(-40), Off(-60), Off(-80), Off(-120), Off(-140)},
     0,
     5},
    {"bilinear, 8 rows into 6",
     6,
     8,
     1,
     0.0,
     8.0 / 6.0,
     1,
     {0x2A2A2A2A, 0x80808080, 0xD4D4D4D4, 0x2A2A2A2A, 0x7F7F7F7F, 0xD4D4D4D4},
     {0, 1, 2, 4, 5, 6},
     0,
     6},
    // Beyond the source on both sides.
    {"bilinear, wholly before and after",
     5,
     3,
     4,
     -7.0,
     3.0,
     1,
     {0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF},
     {0, 0, 0, 8, 8},
     2,
     3},
    {"faded bilinear, wholly before and after",
     5,
     3,
     4,
     -7.0,
     3.0,
     2,
     {0, 0, 0, 0xAAAAAAAA, 0},
     {0, 0, 0, 8, 8},
     2,
     3},
    {"area, boxes outside", 4, 4, 1, -4.0, 2.0, 3, {0, 0, 2, 2}, {0, 0, 0, 2}, 2, 3},
    {"area with coverage, boxes outside",
     5,
     4,
     1,
     -4.0,
     2.0,
     4,
     {0x00FF0000, 0x00FF0000, 2, 2, 0x00FF0000},
     {0, 0, 0, 2, 3},
     2,
     3},
    // A box from -1 starts at 0 (truncation toward zero) and counts as inside.
    {"area with coverage, box from -1",
     5,
     5,
     1,
     -3.0,
     2.0,
     4,
     {0x00FF0000, 1, 2, 2, 0x00FF0000},
     {0, 0, 1, 3, 4},
     1,
     3},
    // Fields: one position per row pair, both rows of a pair share the word.
    {"per field, 2 pairs into 4 pairs",
     8,
     4,
     10,
     0.0,
     0.5,
     5,
     {0, 0, 0x40404040, 0x40404040, 0xBFBFBFBF, 0xBFBFBFBF, 0x7F7F7F7F, 0x7F7F7F7F},
     {0, 10, 0, 10, 0, 10, 20, 30},
     0,
     6},
    // The seventh mode.
    {"mode 6, all rows",
     7,
     6,
     1,
     -3.25,
     1.5,
     6,
     {0x00FF0000, 0x00FF0000, 0xFFFFFFE4, 0xFFFFFFF2, 0, 2, 0x00D40001},
     {0, 0, 0, 1, 2, 4, 5},
     2,
     5},
    {"mode 6, covered left edge", 3, 6, 1, -1.5, 2.0, 6, {0x00BF0001, 0, 0}, {0, 0, 2}, 1, 3},
    {"mode 6, past the end", 4, 9, 1, 0.0, 3.0, 6, {0, 0, 0, 0x00FF0000}, {0, 3, 6, 8}, 0, 3},
};

TEST(BuildResizeSampleTable, WordsOffsetsAndBounds) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Built b = Build(c.dstCount, c.srcCount, c.elemSize, c.start, c.step, c.mode);
    EXPECT_EQ(b.weights, c.weights);
    EXPECT_EQ(b.offsets, c.offsets);
    EXPECT_EQ(b.begin, c.begin);
    EXPECT_EQ(b.end, c.end);
  }
}

TEST(BuildResizeSampleTable, EmptyDestinationSetsOnlyTheBounds) {
  uint32_t weight = kUnwritten, offset = kUnwritten, begin = 7, end = 7;
  BuildResizeSampleTable(0, 5, &weight, &offset, 3, 0.0, 1.0, &begin, &end, 0, 1);
  EXPECT_EQ(begin, 0u);
  EXPECT_EQ(end, 0u);
  EXPECT_EQ(weight, kUnwritten);
  EXPECT_EQ(offset, kUnwritten);
}

TEST(BuildResizeSampleTable, ModeAboveSixWritesNothing) {
  for (uint32_t mode : {7u, 0xFFFFFFFFu}) {
    const Built b = Build(3, 5, 3, 0.0, 1.0, mode);
    EXPECT_EQ(b.weights, std::vector<uint32_t>(3, kUnwritten));
    EXPECT_EQ(b.offsets, std::vector<uint32_t>(3, kUnwritten));
    EXPECT_EQ(b.begin, kUnwritten);
    EXPECT_EQ(b.end, kUnwritten);
  }
}

TEST(BuildResizeSampleTable, NearestLeavesTheWordsAsTheyWere) {
  const Built b = Build(4, 4, 3, 0.0, 1.0, 0);
  EXPECT_EQ(b.weights, std::vector<uint32_t>(4, kUnwritten));
  EXPECT_EQ(b.offsets, (std::vector<uint32_t>{0, 3, 6, 9}));
}

// A box that starts before the source and ends after it counts the source's pixels
// only, never more.
TEST(BuildResizeSampleTable, BoxOverTheWholeSourceCountsOnlyTheSource) {
  const Built plain = Build(1, 4, 3, -2.0, 8.0, 3);
  EXPECT_EQ(plain.weights, std::vector<uint32_t>{4});
  EXPECT_EQ(plain.offsets, std::vector<uint32_t>{0});
  // Coverage word: 255 - trunc(255 / 8 * 6 + 0.5) = 64 uncovered.
  const Built edged = Build(1, 4, 3, -2.0, 8.0, 4);
  EXPECT_EQ(edged.weights, std::vector<uint32_t>{0x00400004});
  EXPECT_EQ(edged.begin, 1u);
  EXPECT_EQ(edged.end, 1u);
}

// An odd destination height in mode 5: the last row repeats the row before it, and
// when that pair lay before the source the last row joins the top band, so no row of
// the middle band samples a neighbour below the source (2 rows into 3).
TEST(BuildResizeSampleTable, OddFieldHeightRepeatsTheLastPair) {
  const Built before = Build(3, 2, 10, -10.0, 1.0, 5);
  EXPECT_EQ(before.weights, (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(before.offsets, (std::vector<uint32_t>{0, 10, 10}));
  EXPECT_EQ(before.begin, 3u);
  EXPECT_EQ(before.end, 3u);

  const Built inside = Build(5, 6, 10, 0.0, 1.0, 5);
  EXPECT_EQ(inside.weights, (std::vector<uint32_t>{0, 0, 0, 0, 0}));
  EXPECT_EQ(inside.offsets, (std::vector<uint32_t>{0, 10, 20, 30, 30}));
  EXPECT_EQ(inside.begin, 0u);
  EXPECT_EQ(inside.end, 5u);
}

}  // namespace
}  // namespace korvalis
