/*
 * Computes the values the area-shrink tests expect, by plain and slow means. A text table of
 * divide tails is parsed once into a grid indexed by box height and width; ListedTailOf looks a
 * tail up there and EvaluateListedTail applies it to a sum from BoxSum. BuildAreaAxis makes the
 * count words and byte offsets of one axis, and BlendValue takes such words for both axes to mix a
 * box with the background. The family table ties pixel sizes to the entry points under test.
 */
#include "tests/shrink/shrink_test_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace korvalis::test {
namespace {

// One line of the listing, with shifts and boxes kept as space-separated text that BuildGrid
// parses. An N may take two lines when its boxes use different tails, as 112 and 192 do.
struct ListingRow {
  uint32_t pixels;
  uint32_t preShift;
  const char* shifts;
  uint32_t finalShift;
  const char* boxes;  // rows x columns
};

// The divide tails: N, pre-shift, shifts in order, final shift, boxes.
const ListingRow kListing[] = {
    {1, 0, "", 0, "1x1"},
    {2, 0, "", 1, "1x2 2x1"},
    {3, 0, "2 2 2 2 2 2", 2, "1x3 3x1"},
    {4, 0, "", 2, "1x4 2x2 4x1"},
    {5, 0, "1 3 1 3 1 3", 3, "1x5 5x1"},
    {6, 0, "2 2 2 2 2 2", 3, "1x6 2x3 3x2 6x1"},
    {7, 0, "3 3 3 3", 3, "1x7 7x1"},
    {8, 0, "", 3, "1x8 2x4 4x2 8x1"},
    {9, 0, "1 1 4 1 1", 4, "1x9 3x3 9x1"},
    {10, 0, "1 3 1 3 1", 4, "1x10 2x5 5x2 10x1"},
    {11, 0, "2 1 1 2 4", 4, "1x11 11x1"},
    {12, 0, "2 2 2 2 2", 4, "1x12 2x6 3x4 4x3 6x2 12x1"},
    {13, 0, "3 1 1 2 1", 4, "1x13 13x1"},
    {14, 0, "3 3 3", 4, "1x14 2x7 7x2 14x1"},
    {15, 0, "4 4", 4, "1x15 3x5 5x3 15x1"},
    {16, 0, "", 4, "1x16 2x8 4x4 8x2 16x1"},
    {18, 0, "1 1 4 1 1", 5, "2x9 3x6 6x3 9x2"},
    {20, 0, "1 3 1 3 1", 5, "2x10 4x5 5x4 10x2"},
    {21, 0, "1 5 1", 5, "3x7 7x3"},
    {22, 0, "2 1 1 2 4", 5, "2x11 11x2"},
    {24, 0, "2 2 2 2 2", 5, "2x12 3x8 4x6 6x4 8x3 12x2"},
    {25, 0, "2 4 1 1 1", 5, "5x5"},
    {26, 0, "3 1 1 2 1", 5, "2x13 13x2"},
    {27, 0, "3 2 1 1 1 2", 5, "3x9 9x3"},
    {28, 0, "3 3 3", 5, "2x14 4x7 7x4 14x2"},
    {30, 0, "4 4", 5, "2x15 3x10 5x6 6x5 10x3 15x2"},
    {32, 0, "", 5, "2x16 4x8 8x4 16x2"},
    {33, 0, "1 1 1 1", 6, "3x11 11x3"},
    {35, 0, "1 1 2 2", 6, "5x7 7x5"},
    {36, 0, "1 1 4 1 1", 6, "3x12 4x9 6x6 9x4 12x3"},
    {39, 0, "1 2 3", 6, "3x13 13x3"},
    {40, 0, "1 3 1 3 1", 6, "4x10 5x8 8x5 10x4"},
    {42, 0, "1 5 1", 6, "3x14 6x7 7x6 14x3"},
    {44, 0, "2 1 1 2", 6, "4x11 11x4"},
    {45, 0, "2 1 2 1", 6, "3x15 5x9 9x5 15x3"},
    {48, 0, "2 2 2 2", 6, "3x16 4x12 6x8 8x6 12x4 16x3"},
    {49, 0, "2 3 1 1", 6, "7x7"},
    {50, 0, "2 4 1 1 1", 6, "5x10 10x5"},
    {52, 0, "3 1 1 2 1", 6, "4x13 13x4"},
    {54, 0, "3 2 1 1 1", 6, "6x9 9x6"},
    {55, 0, "3 2 3 1", 6, "5x11 11x5"},
    {56, 0, "3 3 3", 6, "4x14 7x8 8x7 14x4"},
    {60, 0, "4 4", 6, "4x15 5x12 6x10 10x6 12x5 15x4"},
    {63, 0, "6", 6, "7x9 9x7"},
    {64, 0, "", 6, "4x16 8x8 16x4"},
    {65, 0, "1 1 1 1 1", 7, "5x13 13x5"},
    {66, 0, "1 1 1 1", 7, "6x11 11x6"},
    {70, 0, "1 1 2 2", 7, "5x14 7x10 10x7 14x5"},
    {72, 0, "1 1 4 1 1", 7, "6x12 8x9 9x8 12x6"},
    {75, 0, "1 2 1 2", 7, "5x15 15x5"},
    {77, 0, "1 2 2 3", 7, "7x11 11x7"},
    {78, 0, "1 2 3", 7, "6x13 13x6"},
    {80, 0, "1 3 1 3", 7, "5x16 8x10 10x8 16x5"},
    {81, 0, "1 3 2", 7, "9x9"},
    {84, 0, "1 5 1", 7, "6x14 7x12 12x7 14x6"},
    {88, 0, "2 1 1 2", 7, "8x11 11x8"},
    {90, 0, "2 1 2 1", 7, "6x15 9x10 10x9 15x6"},
    {91, 0, "2 1 2", 7, "7x13 13x7"},
    {96, 0, "2 2 2 2", 7, "6x16 8x12 12x8 16x6"},
    {98, 0, "2 3 1 1", 7, "7x14 14x7"},
    {99, 0, "2 3 2", 7, "9x11 11x9"},
    {100, 0, "2 4 1 1", 7, "10x10"},
    {104, 0, "3 1 1 2 1", 7, "8x13 13x8"},
    {105, 0, "3 1 1", 7, "7x15 15x7"},
    {108, 0, "3 2 1 1 1", 7, "9x12 12x9"},
    {110, 0, "3 2 3", 7, "10x11 11x10"},
    {112, 0, "3 3", 7, "7x16 8x14 16x7"},
    {112, 0, "3 3 3", 7, "14x8"},
    {117, 0, "4 1", 7, "9x13 13x9"},
    {120, 0, "4 4", 7, "8x15 10x12 12x10 15x8"},
    {121, 0, "5 1 1", 7, "11x11"},
    {126, 0, "6", 7, "9x14 14x9"},
    {128, 0, "", 7, "8x16 16x8"},
    {130, 1, "1 1 1 1 1", 7, "10x13 13x10"},
    {132, 1, "1 1 1 1", 7, "11x12 12x11"},
    {135, 1, "1 1 1 3", 7, "9x15 15x9"},
    {140, 1, "1 1 2 2", 7, "10x14 14x10"},
    {143, 1, "1 1 3 2", 7, "11x13 13x11"},
    {144, 1, "1 1 4 1", 7, "9x16 12x12 16x9"},
    {150, 1, "1 2 1 2", 7, "10x15 15x10"},
    {154, 1, "1 2 2", 7, "11x14 14x11"},
    {156, 1, "1 2 3", 7, "12x13 13x12"},
    {160, 1, "1 3 1", 7, "10x16 16x10"},
    {165, 1, "1 4 1", 7, "11x15 15x11"},
    {168, 1, "1 5 1", 7, "12x14 14x12"},
    {169, 1, "1 6", 7, "13x13"},
    {176, 1, "2 1 1 2", 7, "11x16 16x11"},
    {180, 1, "2 1 2 1", 7, "12x15 15x12"},
    {182, 1, "2 1 2", 7, "13x14 14x13"},
    {192, 1, "2 2 2 2", 7, "12x16"},
    {192, 1, "2 2 2", 7, "16x12"},
    {195, 1, "2 2", 7, "13x15 15x13"},
    {196, 1, "2 3 1 1", 7, "14x14"},
    {208, 1, "3 1 1 2", 7, "13x16 16x13"},
    {210, 1, "3 1 1", 7, "14x15 15x14"},
    {224, 1, "3 3", 7, "14x16 16x14"},
    {225, 1, "3 4", 7, "15x15"},
    {240, 1, "4", 7, "15x16 16x15"},
    {256, 0, "", 8, "16x16"},
};

// Sized 17 so that heights and widths of 1 to 16 index it directly. Row 0 and column 0 keep the
// default tail, which returns the sum unchanged.
struct ListedGrid {
  ListedTail box[17][17];
};

// Expands the listing so that each box named in a line gets that line's tail. The flag replaces
// the 12 x 16 tail, four shifts of 2, by the 16 x 12 one, which has three.
ListedGrid BuildGrid(bool thirtyTwoToThirtyTwo) {
  ListedGrid grid;
  for (const ListingRow& row : kListing) {
    ListedTail tail;
    tail.preShift = row.preShift;
    tail.finalShift = row.finalShift;
    std::istringstream shifts(row.shifts);
    for (uint32_t a; shifts >> a;) tail.shifts.push_back(a);
    std::istringstream boxes(row.boxes);
    for (std::string box; boxes >> box;) {
      unsigned r = 0, c = 0;
      // Stops the test program on a mistyped box: its height times its width must equal the N of
      // its line, as 3 x 5 does for 15.
      if (std::sscanf(box.c_str(), "%ux%u", &r, &c) != 2 || r * c != row.pixels) std::abort();
      grid.box[r][c] = tail;
    }
  }
  // The 32 to 32 family takes the tail of 16 x 12 for the 12 x 16 box as well.
  if (thirtyTwoToThirtyTwo) grid.box[12][16] = grid.box[16][12];
  return grid;
}

}  // namespace

// Both grids are built on the first call and live until the program ends, so the returned
// reference stays valid. The indexes are not checked; neither may exceed 16.
const ListedTail& ListedTailOf(AreaShrinkFamily family, uint32_t rows, uint32_t columns) {
  static const ListedGrid common = BuildGrid(false);
  static const ListedGrid thirtyTwo = BuildGrid(true);
  return (family == AreaShrinkFamily::k32To32 ? thirtyTwo : common).box[rows][columns];
}

// Multiplies by a sum of shifted copies: each shift acts on the previous term t, not on the
// running sum s. For N = 3 and a sum of 765 the terms 191, 47, 11, 2, 0, 0 bring s to 1016, and
// 1016 >> 2 = 254. The largest value is taken after the pre-shift and before the final one.
uint32_t EvaluateListedTail(const ListedTail& tail, uint32_t sum, uint32_t* largest) {
  uint64_t s = sum >> tail.preShift;
  uint64_t t = s;
  uint64_t top = s;
  for (uint32_t a : tail.shifts) {
    t >>= a;
    s += t;
    if (s > top) top = s;
  }
  if (largest != nullptr) *largest = static_cast<uint32_t>(top);
  return static_cast<uint32_t>(s >> tail.finalShift);
}

bool IsPowerOfTwo(uint32_t n) {
  // n & (n - 1) clears the lowest set bit, which leaves 0 only if there was just one; 0 itself has
  // none and is excluded first.
  return n != 0 && (n & (n - 1)) == 0;
}

// Box i covers the source from pos to pos + step. The low half of its word is the number of source
// pixels inside, and in mode 4 the high half is the uncovered part, 0 to 255. Indexes from
// insideBegin up to, but not including, insideEnd lie wholly inside.
AreaAxis BuildAreaAxis(uint32_t mode, uint32_t dstCount, uint32_t srcCount, int32_t elemSize,
                       double start, double step) {
  AreaAxis axis;
  axis.words.assign(dstCount, 0);
  axis.offsets.assign(dstCount, 0);
  axis.insideBegin = 0;
  axis.insideEnd = dstCount;
  const int64_t n = srcCount;
  const bool coverage = mode == 4;
  const uint32_t outside = coverage ? 0x00FF0000u : 0u;
  double pos = start;
  for (uint32_t i = 0; i < dstCount; ++i, pos += step) {
    // The small addend lifts a position that repeated adding left just under a whole number, so
    // 2.9999999999 counts as 3.
    const int64_t p0 = static_cast<int64_t>(std::trunc(pos + 1e-9));
    const int64_t p1 = static_cast<int64_t>(std::trunc(pos + step + 1e-9));
    auto offsetOf = [&](int64_t index) {
      return static_cast<uint32_t>(static_cast<int32_t>(index * elemSize));
    };
    auto left = [&] { axis.insideBegin = std::max(axis.insideBegin, i + 1); };
    auto right = [&] { axis.insideEnd = std::min(axis.insideEnd, i); };
    if (p1 <= 0) {
      axis.words[i] = outside;
      left();
    } else if (p0 > n - 1) {
      // The count is 0, but the offset is still held at the last source pixel.
      axis.offsets[i] = offsetOf(n - 1);
      axis.words[i] = outside;
      right();
    } else if (p0 < 0) {
      uint32_t word = static_cast<uint32_t>(p1);
      if (coverage) {
        // With step 4 and pos -2, two of four pixels are covered: 63.75 * 2 + 0.5 gives 128, so
        // the uncovered part is 127 and the count is 2.
        const int64_t covered = static_cast<int64_t>(std::trunc(255 / step * (pos + step) + 0.5));
        word |= static_cast<uint32_t>((255 - covered) & 0xFF) << 16;
      }
      axis.words[i] = word;
      left();
    } else if (p1 > n - 1) {
      // A box that ends exactly at the source's end comes here too, so it is not counted as
      // inside. With 6 pixels, step 3 and pos 3 the count is 3 and the uncovered part comes out as
      // 0.
      axis.offsets[i] = offsetOf(p0);
      uint32_t word = static_cast<uint32_t>(n - p0);
      if (coverage) {
        uint32_t u = static_cast<uint32_t>(
            static_cast<int64_t>(std::trunc(255 - (255 / step * (n - pos) + 0.5))));
        if (u > 255) u = 255;
        word |= u << 16;
      }
      axis.words[i] = word;
      right();
    } else {
      axis.offsets[i] = offsetOf(p0);
      axis.words[i] = static_cast<uint32_t>(p1 - p0);
    }
  }
  return axis;
}

const FamilyInfo kFamilies[4] = {
    {AreaShrinkFamily::k24To24, "24To24", 3, 3, &AreaShrinkImage24To24, &AreaShrinkLine24To24},
    {AreaShrinkFamily::k24To32, "24To32", 3, 4, &AreaShrinkImage24To32, &AreaShrinkLine24To32},
    {AreaShrinkFamily::k32To24, "32To24", 4, 3, &AreaShrinkImage32To24, &AreaShrinkLine32To24},
    {AreaShrinkFamily::k32To32, "32To32", 4, 4, &AreaShrinkImage32To32, &AreaShrinkLine32To32},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in FamilyInfo's namespace;
// without it the parameter is printed as raw bytes.
void PrintTo(const FamilyInfo& family, std::ostream* os) {
  *os << family.name;
}

// GoogleTest accepts only letters, digits and underscores here, and the names must be unique,
// which binds the name column of kFamilies.
std::string FamilyTestName(const testing::TestParamInfo<FamilyInfo>& param) {
  return param.param.name;
}

uint64_t BoxSum(const uint8_t* first, int32_t pitch, uint32_t pixelBytes, uint32_t rows,
                uint32_t columns, uint32_t channel) {
  uint64_t sum = 0;
  for (uint32_t r = 0; r < rows; ++r) {
    // The row number is made signed before multiplying, so a negative pitch steps back through
    // memory.
    const uint8_t* row = first + static_cast<ptrdiff_t>(r) * pitch;
    for (uint32_t i = 0; i < columns; ++i) sum += row[i * pixelBytes + channel];
  }
  return sum;
}

uint32_t BlendValue(uint64_t sum, uint32_t xWord, uint32_t yWord, uint32_t background) {
  const uint64_t pixels = static_cast<uint64_t>(xWord & 0xFFFF) * (yWord & 0xFFFF);
  // The covered parts of both axes are multiplied into one weight. Full cover gives 255 * 255 >> 8
  // = 254, so a trace of background remains even there. With 128 of 255 covered across and all
  // down, a is 127: a box averaging 100 over a background of 200 gives (12700 + 25600) / 255 =
  // 150.
  const uint64_t a = ((255 - (xWord >> 16)) * (255 - (yWord >> 16))) >> 8;
  // Has to come before the division by the pixel count.
  if (pixels == 0) return background;
  return static_cast<uint32_t>((sum * a / pixels + background * (255 - a)) / 255);
}

}  // namespace korvalis::test
