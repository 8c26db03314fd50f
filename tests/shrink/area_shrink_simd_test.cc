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
#include "tests/support/pictures.h"

namespace korvalis {
namespace {

using test::PageEndBuffer;

using test::Fill;
using test::FillBytes;

uint32_t SourceBytes(AreaShrinkFamily f) {
  return f == AreaShrinkFamily::k24To24 || f == AreaShrinkFamily::k24To32 ? 3 : 4;
}
uint32_t DestinationBytes(AreaShrinkFamily f) {
  return f == AreaShrinkFamily::k24To24 || f == AreaShrinkFamily::k32To24 ? 3 : 4;
}

// Where each box starts, in source pixels.
enum class Layout {
  kOverlapping,  // side by side, every third box overlapping the one before by a pixel
  kSideBySide,   // every box starts where the one before ends
  kGaps,         // one or two pixels between boxes
  kWideGaps,     // twenty pixels between boxes
  kFalling,      // side by side from the right: box j + 1 left of box j
};

struct RowSetup {
  AreaShrinkFamily family;
  uint32_t rows;                 // box height K
  std::vector<uint32_t> counts;  // column count per destination pixel
  uint32_t padding;              // bytes after each source row
  bool bottomUp;
  Fill fill;
  uint32_t seed;
  Layout layout = Layout::kOverlapping;
  std::vector<uint32_t> columns = {};  // if given: the first source pixel of every box
  uint32_t origin = 0;  // srcRow this many pixels into the row: the boxes before it get
                        // negative offsets
};

// The first source pixel of every box of a row laid out so.
std::vector<uint32_t> BoxColumns(const std::vector<uint32_t>& counts, Layout layout) {
  std::vector<uint32_t> columns(counts.size());
  uint32_t column = 0;
  for (size_t j = 0; j < counts.size(); ++j) {
    columns[j] = column;
    const uint32_t h = counts[j] > 16 ? 1 : counts[j];
    const uint32_t advance = h == 0 ? 1 : h;
    switch (layout) {
      case Layout::kOverlapping:
        column += j % 3 == 2 && h > 1 ? h - 1 : advance;
        break;
      case Layout::kSideBySide:
      case Layout::kFalling:
        column += advance;
        break;
      case Layout::kGaps:
        column += advance + 1 + static_cast<uint32_t>(j % 2);
        break;
      case Layout::kWideGaps:
        column += advance + 20;
        break;
    }
  }
  if (layout == Layout::kFalling) {
    // Box j takes the place side by side from the right: mirror the starts.
    const uint32_t end = column;
    for (size_t j = 0; j < counts.size(); ++j) {
      const uint32_t h = counts[j] > 16 ? 1 : (counts[j] == 0 ? 1 : counts[j]);
      columns[j] = end - columns[j] - h;
    }
  }
  return columns;
}

// Runs the scalar and the SSE2 kernel on the same source and compares the destinations.
void ExpectSameBytes(const RowSetup& s) {
  const uint32_t bpp = SourceBytes(s.family);
  const uint32_t dstBpp = DestinationBytes(s.family);
  const uint32_t width = static_cast<uint32_t>(s.counts.size());
  // The row ends with the last byte of the box that reaches furthest.
  const std::vector<uint32_t> columns =
      s.columns.empty() ? BoxColumns(s.counts, s.layout) : s.columns;
  std::vector<uint32_t> offsets(width);
  uint32_t srcWidth = 1;
  for (uint32_t j = 0; j < width; ++j) {
    offsets[j] = (columns[j] - s.origin) * bpp;  // wraps below the origin, as signed offsets do
    const uint32_t h = s.counts[j] > 16 ? 1 : s.counts[j];
    if (columns[j] + h > srcWidth) srcWidth = columns[j] + h;
  }
  const uint32_t rowBytes = srcWidth * bpp;
  const uint32_t pitch = rowBytes + s.padding;
  const size_t span = static_cast<size_t>(pitch) * (s.rows - 1) + rowBytes;
  PageEndBuffer source(span);
  FillBytes(source.data(), span, s.fill, s.seed);
  // Top-down: row 0 at the lowest address. Bottom-up: row 0 is the highest memory row
  // and the pitch is negative.
  const uint8_t* srcRow =
      (s.bottomUp ? source.data() + static_cast<size_t>(pitch) * (s.rows - 1) : source.data()) +
      s.origin * bpp;
  const int32_t srcPitch = s.bottomUp ? -static_cast<int32_t>(pitch) : static_cast<int32_t>(pitch);

  // The destination row ends at an inaccessible page and starts after guard bytes, which
  // are compared with the row.
  constexpr size_t kFrontGuard = 32;
  const size_t dstBytes = static_cast<size_t>(width) * dstBpp;
  PageEndBuffer expected(kFrontGuard + dstBytes), actual(kFrontGuard + dstBytes);
  std::memset(expected.data(), 0x5C, kFrontGuard + dstBytes);
  AreaShrinkScalarKernels(s.family).rows[s.rows](expected.data() + kFrontGuard, srcRow,
                                                 offsets.data(), s.counts.data(), width, srcPitch);
  SetCpuMaskForTesting(~0u);
  std::vector<const AreaShrinkKernels*> levels = {&AreaShrinkSse2Kernels(s.family)};
  if (CpuFeatures() & kCpuAvx2) levels.push_back(&AreaShrinkAvx2Kernels(s.family));
  for (const AreaShrinkKernels* level : levels) {
    std::memset(actual.data(), 0x5C, kFrontGuard + dstBytes);
    level->rows[s.rows](actual.data() + kFrontGuard, srcRow, offsets.data(), s.counts.data(), width,
                        srcPitch);
    ASSERT_EQ(0, std::memcmp(expected.data(), actual.data(), kFrontGuard + dstBytes))
        << (level == levels[0] ? "SSE2" : "AVX2") << " family " << static_cast<int>(s.family)
        << " rows " << s.rows << " width " << width << " first count " << s.counts[0] << " padding "
        << s.padding << " bottomUp " << s.bottomUp << " fill " << static_cast<int>(s.fill)
        << " layout " << static_cast<int>(s.layout) << " origin " << s.origin;
  }
}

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
