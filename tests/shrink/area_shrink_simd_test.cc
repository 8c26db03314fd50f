// The SSE2 row kernels of the four area-average families against the scalar kernels:
// the same bytes for every box height and column count, every fill, both row orders and
// any row padding, with sources and destinations that end at an inaccessible page.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/cpu.h"
#include "shrink/area_shrink_kernels.h"
#include "tests/support/pictures.h"

namespace korvalis {
namespace {

using test::PageEndBuffer;

enum class Fill { kZero, kFull, kAlternating, kRandom };

uint32_t SourceBytes(AreaShrinkFamily f) {
  return f == AreaShrinkFamily::k24To24 || f == AreaShrinkFamily::k24To32 ? 3 : 4;
}
uint32_t DestinationBytes(AreaShrinkFamily f) {
  return f == AreaShrinkFamily::k24To24 || f == AreaShrinkFamily::k32To24 ? 3 : 4;
}

void FillBytes(uint8_t* bytes, size_t count, Fill fill, uint32_t seed) {
  switch (fill) {
    case Fill::kZero:
      std::memset(bytes, 0, count);
      break;
    case Fill::kFull:
      std::memset(bytes, 0xFF, count);
      break;
    case Fill::kAlternating:
      for (size_t i = 0; i < count; ++i) bytes[i] = (i & 1) ? 0xFF : 0x00;
      break;
    case Fill::kRandom:
      test::FillSeeded(bytes, count, seed);
      break;
  }
}

struct RowSetup {
  AreaShrinkFamily family;
  uint32_t rows;                 // box height K
  std::vector<uint32_t> counts;  // column count per destination pixel
  uint32_t padding;              // bytes after each source row
  bool bottomUp;
  Fill fill;
  uint32_t seed;
  bool sideBySide = false;  // every box starts where the one before ends
};

// Runs the scalar and the SSE2 kernel on the same source and compares the destinations.
void ExpectSameBytes(const RowSetup& s) {
  const uint32_t bpp = SourceBytes(s.family);
  const uint32_t dstBpp = DestinationBytes(s.family);
  const uint32_t width = static_cast<uint32_t>(s.counts.size());
  // Boxes side by side, some overlapping their neighbour; the last box ends at the
  // last source column.
  std::vector<uint32_t> offsets(width);
  uint32_t column = 0, srcWidth = 1;
  for (uint32_t j = 0; j < width; ++j) {
    offsets[j] = column * bpp;
    const uint32_t h = s.counts[j] > 16 ? 1 : s.counts[j];
    if (column + h > srcWidth) srcWidth = column + h;
    const bool overlap = !s.sideBySide && j % 3 == 2 && h > 1;
    column += overlap ? h - 1 : (h == 0 ? 1 : h);
  }
  const uint32_t rowBytes = srcWidth * bpp;
  const uint32_t pitch = rowBytes + s.padding;
  const size_t span = static_cast<size_t>(pitch) * (s.rows - 1) + rowBytes;
  PageEndBuffer source(span);
  FillBytes(source.data(), span, s.fill, s.seed);
  // Top-down: row 0 at the lowest address. Bottom-up: row 0 is the highest memory row
  // and the pitch is negative.
  const uint8_t* srcRow =
      s.bottomUp ? source.data() + static_cast<size_t>(pitch) * (s.rows - 1) : source.data();
  const int32_t srcPitch = s.bottomUp ? -static_cast<int32_t>(pitch) : static_cast<int32_t>(pitch);

  const size_t dstBytes = static_cast<size_t>(width) * dstBpp;
  PageEndBuffer expected(dstBytes), actual(dstBytes);
  std::memset(expected.data(), 0x5C, dstBytes);
  std::memset(actual.data(), 0x5C, dstBytes);
  AreaShrinkScalarKernels(s.family).rows[s.rows](expected.data(), srcRow, offsets.data(),
                                                 s.counts.data(), width, srcPitch);
  SetCpuMaskForTesting(~0u);
  std::vector<const AreaShrinkKernels*> levels = {&AreaShrinkSse2Kernels(s.family)};
  if (CpuFeatures() & kCpuAvx2) levels.push_back(&AreaShrinkAvx2Kernels(s.family));
  for (const AreaShrinkKernels* level : levels) {
    std::memset(actual.data(), 0x5C, dstBytes);
    level->rows[s.rows](actual.data(), srcRow, offsets.data(), s.counts.data(), width, srcPitch);
    ASSERT_EQ(0, std::memcmp(expected.data(), actual.data(), dstBytes))
        << (level == levels[0] ? "SSE2" : "AVX2") << " family " << static_cast<int>(s.family)
        << " rows " << s.rows << " width " << width << " first count " << s.counts[0] << " padding "
        << s.padding << " bottomUp " << s.bottomUp << " fill " << static_cast<int>(s.fill);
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
            for (bool sideBySide : {false, true}) {
              ExpectSameBytes({family, rows, std::vector<uint32_t>(width, h), (h + width) % 4,
                               (rows + h) % 2 == 1, fill, rows * 131 + h * 7 + width, sideBySide});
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
            for (bool sideBySide : {false, true}) {
              ExpectSameBytes({family, rows, counts, padding, bottomUp, Fill::kRandom,
                               rows * 17 + padding, sideBySide});
            }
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
