// The SSE2 and AVX2 row kernels against the scalar ones on rows whose boxes come from a fractional
// factor: column counts n and n + 1 side by side (the mixed column-sum runs), for every box
// height, both orders of the two counts, rows broken by another count or a moved box, the
// last box of the source and the destination row ending at an inaccessible page.
#include <gtest/gtest.h>

#include <vector>

#include "shrink/area_shrink_kernels.h"
#include "tests/shrink/row_kernel_check.h"
#include "tests/support/pictures.h"

namespace korvalis {
namespace {

using test::ExpectSameBytes;
using test::Fill;
using test::Layout;
using test::RowSetup;
using test::SourceBytes;

const AreaShrinkFamily kFamilies[] = {AreaShrinkFamily::k24To24, AreaShrinkFamily::k24To32,
                                      AreaShrinkFamily::k32To24, AreaShrinkFamily::k32To32};

// A factor of numerator / denominator source pixels per destination pixel.
struct Factor {
  uint32_t numerator;
  uint32_t denominator;
};

const Factor kFactors[] = {{3, 2}, {9, 4}, {5, 2}, {11, 4}, {7, 2}, {15, 4}, {13, 8}, {31, 2}};

// The first source column of each destination pixel: box j covers columns
// floor((j + phase) * num / den) up to the next one's, so the counts are n or n + 1.
std::vector<uint32_t> Starts(const Factor& f, uint32_t width, uint32_t phase) {
  std::vector<uint32_t> starts(width + 1);
  const uint64_t first = static_cast<uint64_t>(phase) * f.numerator / f.denominator;
  for (uint32_t j = 0; j <= width; ++j) {
    starts[j] = static_cast<uint32_t>(
        static_cast<uint64_t>(j + phase) * f.numerator / f.denominator - first);
  }
  return starts;
}

RowSetup FactorRow(AreaShrinkFamily family, uint32_t rows, const Factor& f, uint32_t width,
                   uint32_t phase, uint32_t seed) {
  const std::vector<uint32_t> starts = Starts(f, width, phase);
  RowSetup row{family,
               rows,
               std::vector<uint32_t>(width),
               seed % 4,
               seed % 3 == 1,
               seed % 11 == 5 ? Fill::kFull : Fill::kRandom,
               seed,
               Layout::kSideBySide,
               std::vector<uint32_t>(width)};
  for (uint32_t j = 0; j < width; ++j) {
    row.columns[j] = starts[j];
    row.counts[j] = starts[j + 1] - starts[j];
  }
  return row;
}

// Whole rows at every factor and box height: short rows (only the one-pixel and four-pixel
// ends), rows of eights with one to seven left, and rows past one column-sum chunk; the
// wider count first or the narrower one.
TEST(AreaShrinkMixed, FractionalFactorsMatchScalar) {
  for (AreaShrinkFamily family : kFamilies) {
    const uint32_t bpp = SourceBytes(family);
    for (uint32_t rows = 1; rows <= 16; ++rows) {
      for (const Factor& f : kFactors) {
        const uint32_t pastOneChunk = 2048 * f.denominator / (f.numerator * bpp) + 13;
        for (uint32_t width : {2u, 5u, 8u, 11u, 16u, 23u, pastOneChunk}) {
          for (uint32_t phase : {0u, 1u}) {
            ExpectSameBytes(
                FactorRow(family, rows, f, width, phase, rows * 61 + width * 7 + phase + bpp));
          }
        }
      }
    }
  }
}

// A fractional row broken at one pixel: a count of 0, one outside the contract, a count
// two away from the others, and a box moved by a pixel.
TEST(AreaShrinkMixed, BrokenFractionalRowsMatchScalar) {
  enum class Break { kZero, kOutside, kFarCount, kMoved };
  struct Case {
    Factor factor;
    uint32_t width;
  };
  const Case kCases[] = {{{5, 2}, 40}, {{9, 4}, 29}, {{7, 2}, 37}, {{3, 2}, 45}};
  for (AreaShrinkFamily family : kFamilies) {
    for (uint32_t rows : {1u, 2u, 3u, 7u, 16u}) {
      for (const Case& c : kCases) {
        for (Break kind : {Break::kZero, Break::kOutside, Break::kFarCount, Break::kMoved}) {
          for (uint32_t at = 0; at < c.width; at += 3) {
            RowSetup row = FactorRow(family, rows, c.factor, c.width, at % 2, rows * 13 + at);
            switch (kind) {
              case Break::kZero:
                row.counts[at] = 0;
                break;
              case Break::kOutside:
                row.counts[at] = 17;
                break;
              case Break::kFarCount:
                row.counts[at] += 2;
                break;
              case Break::kMoved:
                row.columns[at] += 1;
                break;
            }
            ExpectSameBytes(row);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace korvalis
