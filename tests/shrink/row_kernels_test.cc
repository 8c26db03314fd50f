// The row kernels of the four families, reached through their selectors.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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

// Destinations are filled with this before a call, so a pixel the kernel skipped can be told from
// a written one: black (0) and a forced X (0xFF) both differ from it.
constexpr uint8_t kUnwritten = 0x5A;

// What a kernel of `rows` rows writes for a box of `columns` columns whose first pixel is
// `first`: the listed tail of each lane sum; a count of 0 gives black (X = 0 on 32-bit
// destinations); 24 to 32 sets X = 0xFF; 32 to 32 averages X like the colour bytes.
std::vector<uint8_t> ExpectedKernelPixel(const FamilyInfo& f, const uint8_t* first, int32_t pitch,
                                         uint32_t rows, uint32_t columns) {
  std::vector<uint8_t> pixel(f.dstBytes, 0);
  // Returning before X is set keeps X at 0 for 24 to 32 as well, where a box with pixels gets
  // 0xFF.
  if (columns == 0) return pixel;
  const test::ListedTail& tail = test::ListedTailOf(f.family, rows, columns);
  for (uint32_t c = 0; c < 3; ++c) {
    // A box holds at most 16 x 16 bytes of one channel, 256 x 255 = 65280, so narrowing the 64-bit
    // sum loses nothing.
    pixel[c] = static_cast<uint8_t>(test::EvaluateListedTail(
        tail, static_cast<uint32_t>(test::BoxSum(first, pitch, f.srcBytes, rows, columns, c))));
  }
  if (f.family == AreaShrinkFamily::k24To32) pixel[3] = 0xFF;
  if (f.family == AreaShrinkFamily::k32To32) {
    pixel[3] = static_cast<uint8_t>(test::EvaluateListedTail(
        tail, static_cast<uint32_t>(test::BoxSum(first, pitch, 4, rows, columns, 3))));
  }
  return pixel;
}

// Copies n bytes into a vector, so that one EXPECT_EQ compares a whole pixel and prints all its
// bytes on failure. Two pointers in the braces select the iterator-range constructor, not a list
// of two bytes.
std::vector<uint8_t> Bytes(const uint8_t* p, uint32_t n) {
  return {p, p + n};
}

// The parameter is one family's pixel sizes and entry points. The TEST_P cases call its selector
// through f.line and scale offsets by f.srcBytes, so one body serves 24-bit and 32-bit pixels.
class RowKernels : public testing::TestWithParam<FamilyInfo> {};

TEST_P(RowKernels, FlatBoxOf255GivesTheValueListedForItsBox) {
  const FamilyInfo& f = GetParam();
  GuardedPicture src(16, 16, f.srcBytes);
  src.Fill(255);
  // All offsets are 0, so each box starts at the left edge and the widest, 16 columns, just fills
  // the source row. Destination pixel h - 1 gets the box of h columns.
  std::vector<uint32_t> counts, offsets(16, 0);
  for (uint32_t h = 1; h <= 16; ++h) counts.push_back(h);
  for (uint32_t rows = 1; rows <= 16; ++rows) {
    GuardedPicture dst(16, 1, f.dstBytes);
    dst.Fill(kUnwritten);
    f.line(dst.bits(), src.bits(), offsets.data(), counts.data(), 16, src.pitch(), rows);
    for (uint32_t h = 1; h <= 16; ++h) {
      const uint32_t n = rows * h;
      // The tails round down, so only a power of two, a plain shift, keeps 255. For 3 x 3 the sum
      // 2295 grows to 4075, and 4075 >> 4 = 254. For 13 x 13 the sum 43095 is halved to 21547,
      // grows to 32488, and 32488 >> 7 = 253; 15 x 15 ends at 32496 >> 7 = 253 too.
      const bool wide = (rows == 13 && h == 13) || (rows == 15 && h == 15);
      const uint8_t value = test::IsPowerOfTwo(n) ? 255 : wide ? 253 : 254;
      std::vector<uint8_t> expected(f.dstBytes, value);
      // X is set to 0xFF in this family, not averaged, so it does not follow the value of the
      // colour bytes.
      if (f.family == AreaShrinkFamily::k24To32) expected[3] = 0xFF;
      EXPECT_EQ(Bytes(dst.Pixel(h - 1, 0), f.dstBytes), expected) << rows << "x" << h;
    }
    EXPECT_TRUE(dst.GuardsIntact());
  }
}

// Random pixels, random counts 0..16 and offsets, top-down and bottom-up sources, every
// box height: each pixel is its box's sum through the listed tail.
TEST_P(RowKernels, EveryBoxIsItsSumThroughItsTail) {
  const FamilyInfo& f = GetParam();
  constexpr uint32_t kSrcWidth = 40, kWidth = 29;
  for (bool bottomUp : {false, true}) {
    GuardedPicture src(kSrcWidth, 16, f.srcBytes, 7, bottomUp);
    src.FillSeeded(bottomUp ? 11 : 12);
    // The first kWidth random words serve the counts, the second kWidth the offsets.
    std::vector<uint32_t> counts(kWidth), offsets(kWidth), random(2 * kWidth);
    test::FillSeeded(reinterpret_cast<uint8_t*>(random.data()), random.size() * 4, 5);
    for (uint32_t j = 0; j < kWidth; ++j) {
      counts[j] = j < 17 ? j : random[j] % 17;  // every count at least once
      // The modulus is the number of starts at which the box still fits: a count of 16 in 40
      // pixels leaves 25 starts, 0 to 24, and the last of them ends at column 39. The remainder is
      // a pixel index, which the final factor turns into bytes.
      offsets[j] = random[kWidth + j] % (kSrcWidth - counts[j] + 1) * f.srcBytes;
    }
    for (uint32_t rows = 1; rows <= 16; ++rows) {
      GuardedPicture dst(kWidth, 1, f.dstBytes);
      dst.Fill(kUnwritten);
      f.line(dst.bits(), src.bits(), offsets.data(), counts.data(), kWidth, src.pitch(), rows);
      for (uint32_t j = 0; j < kWidth; ++j) {
        // The expected value is computed from the same byte offset and signed pitch the kernel was
        // given, so a wrong step between rows shows in either row order.
        EXPECT_EQ(Bytes(dst.Pixel(j, 0), f.dstBytes),
                  ExpectedKernelPixel(f, src.bits() + offsets[j], src.pitch(), rows, counts[j]))
            << "rows " << rows << " column " << j << " count " << counts[j];
      }
      EXPECT_TRUE(dst.GuardsIntact());
    }
  }
}

// Pins the rounding down for a colour below full scale: the sum 900 grows by 450, 225, 14, 7 and 3
// to 1599, and 1599 >> 4 = 99, not 100. X is left out, because it differs by family.
TEST_P(RowKernels, ThreeByThreeOfOneHundredGives99) {
  const FamilyInfo& f = GetParam();
  GuardedPicture src(3, 3, f.srcBytes);
  src.Fill(100);
  const uint32_t counts[] = {3}, offsets[] = {0};
  GuardedPicture dst(1, 1, f.dstBytes);
  f.line(dst.bits(), src.bits(), offsets, counts, 1, src.pitch(), 3);
  EXPECT_EQ(dst.Pixel(0, 0)[0], 99);
  EXPECT_EQ(dst.Pixel(0, 0)[1], 99);
  EXPECT_EQ(dst.Pixel(0, 0)[2], 99);
}

TEST_P(RowKernels, ColumnCountZeroWritesBlackAndTheNextPixelUsesItsOwnOffset) {
  const FamilyInfo& f = GetParam();
  GuardedPicture src(6, 2, f.srcBytes);
  for (uint32_t x = 0; x < 6; ++x) {
    // Both rows of column x hold 10 * (x + 1), so a box's average shows which columns were read.
    for (uint32_t y = 0; y < 2; ++y) std::memset(src.Pixel(x, y), 10 * (x + 1), f.srcBytes);
  }
  // Pixel 1 has count 0 and an offset that points past the source: it must not be read.
  const uint32_t counts[] = {2, 0, 2};
  const uint32_t offsets[] = {0, 1000 * f.srcBytes, 4 * f.srcBytes};
  GuardedPicture dst(3, 1, f.dstBytes);
  dst.Fill(kUnwritten);
  f.line(dst.bits(), src.bits(), offsets, counts, 3, src.pitch(), 2);
  // Columns 0 and 1 give (10 + 20) * 2 >> 2 = 15, columns 4 and 5 give (50 + 60) * 2 >> 2 = 55. X
  // follows these values in 32 to 32 and is 0xFF in 24 to 32; for 24-bit destinations Bytes cuts
  // it off.
  const uint8_t x0 = f.family == AreaShrinkFamily::k24To32 ? 0xFF : 15;
  const uint8_t x2 = f.family == AreaShrinkFamily::k24To32 ? 0xFF : 55;
  const std::vector<uint8_t> first = {15, 15, 15, x0}, black = {0, 0, 0, 0},
                             last = {55, 55, 55, x2};
  EXPECT_EQ(Bytes(dst.Pixel(0, 0), f.dstBytes), Bytes(first.data(), f.dstBytes));
  EXPECT_EQ(Bytes(dst.Pixel(1, 0), f.dstBytes), Bytes(black.data(), f.dstBytes));
  EXPECT_EQ(Bytes(dst.Pixel(2, 0), f.dstBytes), Bytes(last.data(), f.dstBytes));
}

TEST_P(RowKernels, TwoByThirteenBoxSumsBothRowsFromItsFirstColumn) {
  const FamilyInfo& f = GetParam();
  GuardedPicture src(20, 2, f.srcBytes);
  src.Fill(0);
  // Row 0 holds 26 in columns 3..15, row 1 holds 52 there; everything else is 0, so any
  // box row that starts elsewhere changes the sum (13 x 78 = 1014).
  for (uint32_t x = 3; x < 16; ++x) {
    std::memset(src.Pixel(x, 0), 26, f.srcBytes);
    std::memset(src.Pixel(x, 1), 52, f.srcBytes);
  }
  // Offsets are in bytes: column 3 is byte 9 of a 24-bit row and byte 12 of a 32-bit one.
  const uint32_t counts[] = {13}, offsets[] = {3 * f.srcBytes};
  GuardedPicture dst(1, 1, f.dstBytes);
  f.line(dst.bits(), src.bits(), offsets, counts, 1, src.pitch(), 2);
  // N = 26, shifts 3, 1, 1, 2, 1, final 5: 1014 + 126 + 63 + 31 + 7 + 3 = 1244 >> 5 = 38.
  EXPECT_EQ(dst.Pixel(0, 0)[0], 38);
  EXPECT_EQ(dst.Pixel(0, 0)[2], 38);
}

TEST_P(RowKernels, SelectorIgnoresHeightsOfZeroAndAbove16) {
  const FamilyInfo& f = GetParam();
  GuardedPicture src(4, 17, f.srcBytes);
  src.FillSeeded(3);
  const uint32_t counts[] = {1, 2}, offsets[] = {0, 0};
  // 0x10001 has a low half of 1 and would pass as one row if just 16 bits were looked at;
  // 0xFFFFFFFF is -1 when read as signed and would pass a check that tests only the upper bound.
  for (uint32_t rows : {0u, 17u, 0x10001u, 0xFFFFFFFFu}) {
    GuardedPicture dst(2, 1, f.dstBytes);
    dst.Fill(kUnwritten);
    f.line(dst.bits(), src.bits(), offsets, counts, 2, src.pitch(), rows);
    EXPECT_EQ(dst.Pixels(), std::vector<uint8_t>(2 * f.dstBytes, kUnwritten)) << rows;
  }
}

// The same destination serves both calls: it must still hold the fill after width 0, and then take
// 40 from the 2 x 2 box (160 >> 2). Two counts are supplied, so a kernel that ran one pixel too
// far would find a valid box and write behind the single destination pixel.
TEST_P(RowKernels, WidthZeroWritesNothingAndWidthOneWritesOnePixel) {
  const FamilyInfo& f = GetParam();
  GuardedPicture src(2, 2, f.srcBytes);
  src.Fill(40);
  const uint32_t counts[] = {2, 2}, offsets[] = {0, 0};
  GuardedPicture dst(1, 1, f.dstBytes, /*padding=*/8);
  dst.Fill(kUnwritten);
  f.line(dst.bits(), src.bits(), offsets, counts, 0, src.pitch(), 2);
  EXPECT_EQ(dst.Pixels(), std::vector<uint8_t>(f.dstBytes, kUnwritten));
  f.line(dst.bits(), src.bits(), offsets, counts, 1, src.pitch(), 2);
  EXPECT_EQ(dst.Pixel(0, 0)[0], 40);
  EXPECT_EQ(dst.Pixel(0, 0)[2], 40);
  EXPECT_TRUE(dst.GuardsIntact());  // a 24-bit pixel is exactly three bytes
}

TEST_P(RowKernels, CountsAbove16LeaveTheirPixelUnwritten) {
  const FamilyInfo& f = GetParam();
  GuardedPicture src(20, 1, f.srcBytes);
  src.Fill(30);
  // 0x00FF0000 is the word BuildAreaAxis gives an index outside the source in mode 4. Its low half
  // is 0, but the row kernels take the whole word as the count, so the pixel is skipped and not
  // painted black. The valid count between the two shows that a skipped pixel still advances the
  // destination.
  const uint32_t counts[] = {17, 1, 0x00FF0000u}, offsets[] = {0, 0, 0};
  GuardedPicture dst(3, 1, f.dstBytes);
  dst.Fill(kUnwritten);
  f.line(dst.bits(), src.bits(), offsets, counts, 3, src.pitch(), 1);
  EXPECT_EQ(Bytes(dst.Pixel(0, 0), f.dstBytes), std::vector<uint8_t>(f.dstBytes, kUnwritten));
  EXPECT_EQ(dst.Pixel(1, 0)[0], 30);
  EXPECT_EQ(Bytes(dst.Pixel(2, 0), f.dstBytes), std::vector<uint8_t>(f.dstBytes, kUnwritten));
}

// A source whose last byte is the last byte of a page: the boxes that end there are read
// without touching the next page, in every family (a 24-bit pixel is read as three bytes).
TEST_P(RowKernels, BoxesEndingAtThePageEndAreReadInside) {
  const FamilyInfo& f = GetParam();
  constexpr uint32_t kW = 16, kH = 16;
  // The pitch is exactly the row's bytes, with no padding, so that the last pixel of the last row
  // ends the buffer.
  const int32_t pitch = static_cast<int32_t>(kW * f.srcBytes);
  test::PageEndBuffer buffer(static_cast<size_t>(pitch) * kH);
  test::FillSeeded(buffer.data(), buffer.size(), 9);
  std::vector<uint32_t> counts, offsets;
  for (uint32_t h = 1; h <= 16; ++h) {
    counts.push_back(h);
    offsets.push_back((kW - h) * f.srcBytes);  // every box ends at the row's last pixel
  }
  for (uint32_t rows = 1; rows <= 16; ++rows) {
    // Starts so far down that the box's last row is the buffer's last row: one row starts at row
    // 15, sixteen at row 0.
    const uint8_t* srcRow = buffer.data() + static_cast<size_t>(kH - rows) * pitch;
    GuardedPicture dst(16, 1, f.dstBytes);
    f.line(dst.bits(), srcRow, offsets.data(), counts.data(), 16, pitch, rows);
    for (uint32_t j = 0; j < 16; ++j) {
      ASSERT_EQ(Bytes(dst.Pixel(j, 0), f.dstBytes),
                ExpectedKernelPixel(f, srcRow + offsets[j], pitch, rows, counts[j]))
          << rows << "x" << counts[j];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Families, RowKernels, testing::ValuesIn(kFamilies), test::FamilyTestName);

TEST(RowKernels32To24, SourceXNeverChangesAResult) {
  GuardedPicture a(16, 16, 4), b(16, 16, 4);
  // The same seed fills both sources alike; flipping all bits of each X byte in b then leaves X as
  // the only difference.
  a.FillSeeded(21);
  b.FillSeeded(21);
  for (uint32_t y = 0; y < 16; ++y) {
    for (uint32_t x = 0; x < 16; ++x) b.Pixel(x, y)[3] ^= 0xFF;
  }
  std::vector<uint32_t> counts, offsets(16, 0);
  for (uint32_t h = 1; h <= 16; ++h) counts.push_back(h);
  for (uint32_t rows = 1; rows <= 16; ++rows) {
    GuardedPicture da(16, 1, 3), db(16, 1, 3);
    AreaShrinkLine32To24(da.bits(), a.bits(), offsets.data(), counts.data(), 16, a.pitch(), rows);
    AreaShrinkLine32To24(db.bits(), b.bits(), offsets.data(), counts.data(), 16, b.pitch(), rows);
    EXPECT_EQ(da.Pixels(), db.Pixels()) << rows;
  }
}

// The seam: the scalar table holds each family's named kernels, and whatever table the
// processor selects gives the scalar table's bytes for every entry (widths 1 to 19,
// unaligned starts, both pitch signs, random, flat 0, flat 255 and alternating pixels).
TEST(AreaShrinkKernels, ScalarTableHoldsTheNamedKernels) {
  // The index is the box height itself, so entry 7 is the kernel for seven rows. One height is
  // checked by name in each family; the loop below covers the other entries only as far as being
  // present.
  EXPECT_EQ(AreaShrinkScalarKernels(AreaShrinkFamily::k24To24).rows[1],
            &AreaShrinkLine24To24Rows<1>);
  EXPECT_EQ(AreaShrinkScalarKernels(AreaShrinkFamily::k24To32).rows[7],
            &AreaShrinkLine24To32Rows<7>);
  EXPECT_EQ(AreaShrinkScalarKernels(AreaShrinkFamily::k32To24).rows[13],
            &AreaShrinkLine32To24Rows<13>);
  EXPECT_EQ(AreaShrinkScalarKernels(AreaShrinkFamily::k32To32).rows[16],
            &AreaShrinkLine32To32Rows<16>);
  for (const FamilyInfo& f : kFamilies) {
    const AreaShrinkKernels& table = AreaShrinkScalarKernels(f.family);
    EXPECT_EQ(table.anySize, &AreaShrinkLineAnySize);
    EXPECT_EQ(table.blendEdge, &AreaShrinkLineBlendEdge);
    for (uint32_t k = 1; k <= 16; ++k) EXPECT_NE(table.rows[k], nullptr);
    // The scalar table offers no side-by-side kernel at any height, so code that uses these
    // entries has to accept null.
    for (uint32_t k = 0; k <= 16; ++k) EXPECT_EQ(table.sideBySide[k], nullptr);
  }
}

// The check that lets a row go to a table's side-by-side kernel: one count 1 to 16 and
// every box where the one before ends, as signed 32-bit offsets that do not wrap.
TEST(AreaShrinkKernels, BoxesSideBySideOnlyWhereEveryBoxFollowsTheLast) {
  // Offsets are written as unsigned words but stand for signed ones, which is why a case may start
  // at uint32_t(-18). Boxes touch when each offset is the one before plus count x sourceBytes, as
  // in 6, 15, 24 for three 24-bit pixels.
  struct Case {
    const char* name;
    std::vector<uint32_t> offsets, counts;
    uint32_t sourceBytes;
    bool expected;
  };
  const uint32_t kTop = INT32_MAX - 17;  // the last box of three, 3 x 3 bytes, would wrap
  // Starting at kTop, the third box begins at kTop + 18 = INT32_MAX + 1. Starting 9 bytes lower,
  // it begins in range but its end, kTop + 18 again, does not fit. One byte lower still, the end
  // is INT32_MAX itself and the row is accepted.
  const Case cases[] = {
      {"one box", {5}, {3}, 3, true},
      {"three 24-bit boxes", {6, 15, 24}, {3, 3, 3}, 3, true},
      {"four 32-bit boxes", {0, 16, 32, 48}, {4, 4, 4, 4}, 4, true},
      {"from a negative offset", {uint32_t(-18), uint32_t(-9), 0, 9}, {3, 3, 3, 3}, 3, true},
      {"count 16", {0, 48}, {16, 16}, 3, true},
      {"a gap", {0, 9, 19}, {3, 3, 3}, 3, false},
      {"an overlap", {0, 9, 17}, {3, 3, 3}, 3, false},
      {"a wider box last", {0, 9, 18}, {3, 3, 4}, 3, false},
      {"a narrower box first", {0, 6, 15}, {2, 3, 3}, 3, false},
      {"count 0", {0, 0}, {0, 0}, 3, false},
      {"count 17", {0, 51}, {17, 17}, 3, false},
      {"offsets wrapping", {kTop, kTop + 9, kTop + 18}, {3, 3, 3}, 3, false},
      {"the last box's bytes past the 32-bit range",
       {kTop - 9, kTop, kTop + 9},
       {3, 3, 3},
       3,
       false},
      {"ending at the top", {kTop - 10, kTop - 1, kTop + 8}, {3, 3, 3}, 3, true},
      {"24-bit steps read as 32-bit", {0, 9, 18}, {3, 3, 3}, 4, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected,
              AreaShrinkBoxesSideBySide(c.offsets.data(), c.counts.data(),
                                        static_cast<uint32_t>(c.offsets.size()), c.sourceBytes))
        << c.name;
  }
  // The single box would pass with a width of 1, so the refusal comes from the width of 0 alone.
  const uint32_t one = 0, three = 3;
  EXPECT_FALSE(AreaShrinkBoxesSideBySide(&one, &three, 0, 3)) << "no pixels";
}

TEST(AreaShrinkKernels, SelectedTableGivesTheScalarBytes) {
  // The mask is set before any table is fetched, so every AreaShrinkActiveKernels call below runs
  // under it.
  SetCpuMaskForTesting(~0u);
  // The colour bytes all differ, so a blend that mixes up channels changes the result.
  const uint8_t background[4] = {9, 99, 199, 0};
  for (const FamilyInfo& f : kFamilies) {
    const AreaShrinkKernels& scalar = AreaShrinkScalarKernels(f.family);
    const AreaShrinkKernels& active = AreaShrinkActiveKernels(f.family);
    const int32_t dstStep = static_cast<int32_t>(f.dstBytes);
    const int32_t srcStep = static_cast<int32_t>(f.srcBytes);
    // The negative values are markers, -1 for seeded random bytes and -2 for alternating ones; the
    // others are the flat byte itself.
    for (int fill : {-1, -2, 0, 255}) {
      for (bool bottomUp : {false, true}) {
        GuardedPicture src(48, 16, f.srcBytes, 5, bottomUp);
        if (fill == -1) {
          src.FillSeeded(31);
        } else if (fill == -2) {
          for (uint32_t y = 0; y < 16; ++y) {
            // Alternates by byte, not by pixel, and shifts by one on each row, so neighbouring
            // bytes differ both across and down.
            for (uint32_t i = 0; i < src.rowBytes(); ++i) src.RowPtr(y)[i] = (i + y) % 2 ? 255 : 0;
          }
        } else {
          src.Fill(static_cast<uint8_t>(fill));
        }
        for (uint32_t width = 1; width <= 19; ++width) {
          std::vector<uint32_t> counts(width), words(width), offsets(width);
          for (uint32_t j = 0; j < width; ++j) {
            // 7 and 17 share no factor, so any 17 neighbouring pixels take every count from 0 to
            // 16 once.
            counts[j] = (j * 7 + width) % 17;
            // The blend kernel's word: the count in the low half, an uncovered part of 0 to 255 in
            // the high half.
            words[j] = counts[j] | ((j * 29 + width) % 256) << 16;
            // Starts run from 0 to 31, so even a box of 16 columns ends by column 47 of the 48.
            offsets[j] = (j + width) % (48 - 16) * f.srcBytes;
          }
          // Runs one kernel from both tables on separate destinations and compares the whole rows,
          // including the pixel before the start, which a kernel must leave alone.
          auto same = [&](auto&& run) {
            GuardedPicture a(width + 1, 1, f.dstBytes), b(width + 1, 1, f.dstBytes);
            // Start one pixel in, so the destination is not aligned.
            run(scalar, a.Pixel(1, 0));
            run(active, b.Pixel(1, 0));
            return a.Pixels() == b.Pixels() && b.GuardsIntact();
          };
          for (uint32_t rows = 1; rows <= 16; ++rows) {
            ASSERT_TRUE(same([&](const AreaShrinkKernels& k, uint8_t* dst) {
              // The height is chosen by the table index and not passed; anySize below gets it as
              // an argument, together with the pixel steps.
              k.rows[rows](dst, src.bits(), offsets.data(), counts.data(), width, src.pitch());
            })) << f.name
                << " kernel, width " << width << " rows " << rows;
            ASSERT_TRUE(same([&](const AreaShrinkKernels& k, uint8_t* dst) {
              k.anySize(dst, src.bits(), offsets.data(), counts.data(), width, src.pitch(),
                        static_cast<int32_t>(rows), dstStep, srcStep);
            })) << f.name
                << " any size, width " << width << " rows " << rows;
            // The row word is built like the column words: 1 row gives an uncovered part of 16, 15
            // rows give 240, and 16 rows wrap to 0, a fully covered height.
            const uint32_t yWord = rows | (rows * 16 % 256) << 16;
            ASSERT_TRUE(same([&](const AreaShrinkKernels& k, uint8_t* dst) {
              k.blendEdge(dst, src.bits(), offsets.data(), words.data(), width, src.pitch(), yWord,
                          0, dstStep, srcStep, background);
            })) << f.name
                << " blend, width " << width << " rows " << rows;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace korvalis
