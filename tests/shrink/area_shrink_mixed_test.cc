// The AVX2 row kernels against the scalar ones on rows whose boxes come from a fractional
// factor: column counts n and n + 1 side by side (the mixed column-sum runs), for every box
// height, both orders of the two counts, rows broken by another count or a moved box, the
// last box of the source and the destination row ending at an inaccessible page.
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

const AreaShrinkFamily kFamilies[] = {AreaShrinkFamily::k24To24, AreaShrinkFamily::k24To32,
                                      AreaShrinkFamily::k32To24, AreaShrinkFamily::k32To32};

uint32_t SourceBytes(AreaShrinkFamily f) {
  return f == AreaShrinkFamily::k24To24 || f == AreaShrinkFamily::k24To32 ? 3 : 4;
}
uint32_t DestinationBytes(AreaShrinkFamily f) {
  return f == AreaShrinkFamily::k24To24 || f == AreaShrinkFamily::k32To24 ? 3 : 4;
}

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

struct Row {
  AreaShrinkFamily family;
  uint32_t rows;
  std::vector<uint32_t> counts;
  std::vector<uint32_t> columns;  // first source pixel of every box
  uint32_t padding;
  bool bottomUp;
  Fill fill;
  uint32_t seed;
};

void ExpectSameBytes(const Row& s) {
  const uint32_t bpp = SourceBytes(s.family);
  const uint32_t dstBpp = DestinationBytes(s.family);
  const uint32_t width = static_cast<uint32_t>(s.counts.size());
  std::vector<uint32_t> offsets(width);
  uint32_t srcWidth = 1;
  for (uint32_t j = 0; j < width; ++j) {
    offsets[j] = s.columns[j] * bpp;
    const uint32_t h = s.counts[j] > 16 ? 1 : s.counts[j];
    if (s.columns[j] + h > srcWidth) srcWidth = s.columns[j] + h;
  }
  const uint32_t rowBytes = srcWidth * bpp;
  const uint32_t pitch = rowBytes + s.padding;
  const size_t span = static_cast<size_t>(pitch) * (s.rows - 1) + rowBytes;
  PageEndBuffer source(span);
  FillBytes(source.data(), span, s.fill, s.seed);
  const uint8_t* srcRow =
      s.bottomUp ? source.data() + static_cast<size_t>(pitch) * (s.rows - 1) : source.data();
  const int32_t srcPitch = s.bottomUp ? -static_cast<int32_t>(pitch) : static_cast<int32_t>(pitch);

  constexpr size_t kFrontGuard = 32;
  const size_t dstBytes = static_cast<size_t>(width) * dstBpp;
  PageEndBuffer expected(kFrontGuard + dstBytes), actual(kFrontGuard + dstBytes);
  std::memset(expected.data(), 0xA3, kFrontGuard + dstBytes);
  std::memset(actual.data(), 0xA3, kFrontGuard + dstBytes);
  AreaShrinkScalarKernels(s.family).rows[s.rows](expected.data() + kFrontGuard, srcRow,
                                                 offsets.data(), s.counts.data(), width, srcPitch);
  AreaShrinkAvx2Kernels(s.family).rows[s.rows](actual.data() + kFrontGuard, srcRow, offsets.data(),
                                               s.counts.data(), width, srcPitch);
  ASSERT_EQ(0, std::memcmp(expected.data(), actual.data(), kFrontGuard + dstBytes))
      << "family " << static_cast<int>(s.family) << " rows " << s.rows << " width " << width
      << " counts " << s.counts[0] << "," << (width > 1 ? s.counts[1] : 0) << " padding "
      << s.padding << " bottomUp " << s.bottomUp;
}

Row FactorRow(AreaShrinkFamily family, uint32_t rows, const Factor& f, uint32_t width,
              uint32_t phase, uint32_t seed) {
  const std::vector<uint32_t> starts = Starts(f, width, phase);
  Row row{family,
          rows,
          std::vector<uint32_t>(width),
          std::vector<uint32_t>(width),
          seed % 4,
          seed % 3 == 1,
          seed % 11 == 5 ? Fill::kFull : Fill::kRandom,
          seed};
  for (uint32_t j = 0; j < width; ++j) {
    row.columns[j] = starts[j];
    row.counts[j] = starts[j + 1] - starts[j];
  }
  return row;
}

bool HaveAvx2() {
  SetCpuMaskForTesting(~0u);
  return (CpuFeatures() & kCpuAvx2) != 0;
}

// Whole rows at every factor and box height: short rows (only the one-pixel and four-pixel
// ends), rows of eights with one to seven left, and rows past one column-sum chunk; the
// wider count first or the narrower one.
TEST(AreaShrinkMixed, FractionalFactorsMatchScalar) {
  if (!HaveAvx2()) GTEST_SKIP() << "no AVX2";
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
  if (!HaveAvx2()) GTEST_SKIP() << "no AVX2";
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
            Row row = FactorRow(family, rows, c.factor, c.width, at % 2, rows * 13 + at);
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
