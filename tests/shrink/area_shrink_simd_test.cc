// The SSE2 and AVX2 row kernels of the four area-average families against the scalar
// kernels: the same bytes for every box height and column count, every fill, both row
// orders and any row padding, boxes side by side, overlapping, with gaps or in falling
// order, rows long enough for several column-sum chunks and runs broken anywhere, with
// sources and destinations that end at an inaccessible page.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/cpu.h"
#include "shrink/area_shrink_kernels.h"
#include "tests/shrink/row_kernel_check.h"
#include "tests/support/pictures.h"

namespace korvalis {
namespace {

using test::BoxColumns;
using test::ExpectSameBytes;
using test::Fill;
using test::Layout;
using test::RowSetup;
using test::SourceBytes;

const AreaShrinkFamily kFamilies[] = {AreaShrinkFamily::k24To24, AreaShrinkFamily::k24To32,
                                      AreaShrinkFamily::k32To24, AreaShrinkFamily::k32To32};
const Fill kFills[] = {Fill::kZero, Fill::kFull, Fill::kAlternating, Fill::kRandom};

// Every box height and every column count 0 to 16 (and 17, outside the contract), in rows
// of 1 to 11 equal boxes, side by side or some overlapping their neighbour.
TEST(AreaShrinkSimd, EveryBoxSizeMatchesScalar) {
  for (AreaShrinkFamily family : kFamilies) {
    for (uint32_t rows = 1; rows <= 16; ++rows) {
      for (uint32_t h = 0; h <= 17; ++h) {
        for (uint32_t width = 1; width <= 11; width += (h < 4 ? 1 : 5)) {
          for (Fill fill : kFills) {
            for (Layout layout : {Layout::kOverlapping, Layout::kSideBySide}) {
              ExpectSameBytes({family, rows, std::vector<uint32_t>(width, h), (h + width) % 4,
                               (rows + h) % 2 == 1, fill, rows * 131 + h * 7 + width, layout});
            }
          }
        }
      }
    }
  }
}

// Mixed counts in one row, as fractional steps and the edge columns give them, with
// pixels outside the contract between written ones.
TEST(AreaShrinkSimd, MixedCountsMatchScalar) {
  const std::vector<std::vector<uint32_t>> patterns = {
      {3, 4, 3, 4, 3, 4, 3},
      {2, 3, 2, 3, 3, 2},
      {1, 16, 0, 15, 2, 14, 3, 13, 4, 12, 5, 11, 6, 10, 7, 9, 8},
      {5, 17, 5, 0, 5, 17},
      {16, 16, 16, 17},
      {17, 1},
      {4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 4, 4, 4, 4, 0, 4, 4, 4, 4, 17, 4, 4, 4, 4, 4},
  };
  for (AreaShrinkFamily family : kFamilies) {
    for (uint32_t rows = 1; rows <= 16; ++rows) {
      for (const std::vector<uint32_t>& counts : patterns) {
        for (uint32_t padding = 0; padding < 4; ++padding) {
          for (bool bottomUp : {false, true}) {
            for (Layout layout : {Layout::kOverlapping, Layout::kSideBySide}) {
              ExpectSameBytes({family, rows, counts, padding, bottomUp, Fill::kRandom,
                               rows * 17 + padding, layout});
            }
          }
        }
      }
    }
  }
}

// Long rows of equal boxes, every box size, in every layout: runs of eight and more
// pixels, a row wider than one column-sum chunk (2048 source bytes), and the few pixels
// left after the last run of eight.
TEST(AreaShrinkSimd, LongRowsMatchScalar) {
  const Layout layouts[] = {Layout::kSideBySide, Layout::kOverlapping, Layout::kGaps,
                            Layout::kWideGaps, Layout::kFalling};
  for (AreaShrinkFamily family : kFamilies) {
    const uint32_t bpp = SourceBytes(family);
    for (uint32_t rows = 1; rows <= 16; ++rows) {
      for (uint32_t h = 1; h <= 16; ++h) {
        const uint32_t pastOneChunk = 2048 / (h * bpp) + 9;
        for (uint32_t width : {8u, 12u, 21u, pastOneChunk}) {
          for (Layout layout : layouts) {
            ExpectSameBytes({family, rows, std::vector<uint32_t>(width, h), (rows + h) % 4,
                             (rows + width) % 2 == 1, Fill::kRandom, rows * 257 + h * 19 + width,
                             layout});
          }
        }
      }
    }
  }
}

// A long row of side-by-side boxes broken at one pixel: a count of 0, one outside the
// contract, a narrower or wider box, a box moved by a pixel, the last box cut short, and
// mixed counts whose boxes still lie side by side.
TEST(AreaShrinkSimd, BrokenRunsMatchScalar) {
  enum class Break { kZero, kOutside, kNarrower, kWider, kMoved, kMixed };
  const uint32_t width = 40;
  for (AreaShrinkFamily family : kFamilies) {
    for (uint32_t rows : {1u, 3u, 4u, 16u}) {
      for (uint32_t h : {1u, 2u, 3u, 4u, 5u, 16u}) {
        for (Break kind : {Break::kZero, Break::kOutside, Break::kNarrower, Break::kWider,
                           Break::kMoved, Break::kMixed}) {
          for (uint32_t at : {0u, 3u, 7u, 8u, 15u, 31u, 32u, width - 1}) {
            std::vector<uint32_t> counts(width, h);
            switch (kind) {
              case Break::kZero:
                counts[at] = 0;
                break;
              case Break::kOutside:
                counts[at] = 17;
                break;
              case Break::kNarrower:
                counts[at] = h > 1 ? h - 1 : 2;
                break;
              case Break::kWider:
                counts[at] = h < 16 ? h + 1 : 15;
                break;
              case Break::kMoved:
                break;
              case Break::kMixed:
                for (uint32_t j = at; j < width; j += 2) counts[j] = h % 16 + 1;
                break;
            }
            std::vector<uint32_t> columns = BoxColumns(counts, Layout::kSideBySide);
            if (kind == Break::kMoved) columns[at] += 1;
            ExpectSameBytes({family, rows, counts, at % 4, at % 2 == 1, Fill::kRandom,
                             rows * 31 + h * 5 + at, Layout::kSideBySide, columns});
          }
        }
      }
    }
  }
}

// Rows whose boxes 1 to 4 pixels wide lie side by side eight at a time (the AVX2 kernels
// sum such eights straight from the rows, 24-bit pixels spread to four bytes): whole rows of eights
// and rows with one to seven pixels after the last eight, eights lying apart, boxes before srcRow
// (negative offsets), and a row broken at every one of its pixels by another count or a
// box moved by a pixel. The last box of every row ends at an inaccessible page.
TEST(AreaShrinkSimd, SideBySideEightsMatchScalar) {
  enum class Shape { kWhole, kTail, kApart, kBeforeOrigin, kNarrower, kWider, kMoved };
  struct Case {
    Shape shape;
    uint32_t width;
  };
  const Case kCases[] = {
      {Shape::kWhole, 8},  {Shape::kWhole, 32}, {Shape::kTail, 9},          {Shape::kTail, 15},
      {Shape::kTail, 29},  {Shape::kApart, 40}, {Shape::kBeforeOrigin, 27}, {Shape::kNarrower, 26},
      {Shape::kWider, 26}, {Shape::kMoved, 26}, {Shape::kTail, 47},         {Shape::kMoved, 40},
  };
  for (AreaShrinkFamily family : {AreaShrinkFamily::k24To24, AreaShrinkFamily::k24To32,
                                  AreaShrinkFamily::k32To24, AreaShrinkFamily::k32To32}) {
    for (uint32_t rows = 1; rows <= 16; ++rows) {
      for (uint32_t h = 1; h <= 4; ++h) {
        for (const Case& c : kCases) {
          const bool broken =
              c.shape == Shape::kNarrower || c.shape == Shape::kWider || c.shape == Shape::kMoved;
          for (uint32_t at = 0; at < (broken ? c.width : 1); ++at) {
            std::vector<uint32_t> counts(c.width, h);
            if (c.shape == Shape::kNarrower) counts[at] = h - 1;
            if (c.shape == Shape::kWider) counts[at] = h + 1;
            std::vector<uint32_t> columns = BoxColumns(counts, Layout::kSideBySide);
            if (c.shape == Shape::kMoved) columns[at] += 1;
            if (c.shape == Shape::kApart) {
              for (uint32_t j = 0; j < c.width; ++j) columns[j] += j / 8 * (j % 3 + 1);
            }
            RowSetup setup{family,
                           rows,
                           counts,
                           (rows + h + at) % 4,
                           (rows + at) % 2 == 1,
                           rows == 5 ? Fill::kFull : Fill::kRandom,
                           rows * 97 + h * 13 + at,
                           Layout::kSideBySide,
                           columns};
            if (c.shape == Shape::kBeforeOrigin) setup.origin = 11 * h + 3;
            ExpectSameBytes(setup);
          }
        }
      }
    }
  }
}

// The table the drivers use is the best level the CPU mask allows.
TEST(AreaShrinkSimd, ActiveTableFollowsCpuMask) {
  SetCpuMaskForTesting(0);
  EXPECT_EQ(AreaShrinkScalarKernels(AreaShrinkFamily::k32To32).rows[4],
            AreaShrinkActiveKernels(AreaShrinkFamily::k32To32).rows[4]);
  SetCpuMaskForTesting(kCpuSse2);
  EXPECT_EQ(AreaShrinkSse2Kernels(AreaShrinkFamily::k32To32).rows[4],
            AreaShrinkActiveKernels(AreaShrinkFamily::k32To32).rows[4]);
  SetCpuMaskForTesting(~0u);
  if (CpuFeatures() & kCpuAvx2) {
    EXPECT_EQ(AreaShrinkAvx2Kernels(AreaShrinkFamily::k32To32).rows[4],
              AreaShrinkActiveKernels(AreaShrinkFamily::k32To32).rows[4]);
  }
}

}  // namespace
}  // namespace korvalis
