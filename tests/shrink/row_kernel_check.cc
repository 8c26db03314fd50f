#include "tests/shrink/row_kernel_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/cpu.h"

namespace korvalis::test {

uint32_t SourceBytes(AreaShrinkFamily f) {
  return f == AreaShrinkFamily::k24To24 || f == AreaShrinkFamily::k24To32 ? 3 : 4;
}
uint32_t DestinationBytes(AreaShrinkFamily f) {
  return f == AreaShrinkFamily::k24To24 || f == AreaShrinkFamily::k32To24 ? 3 : 4;
}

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
  // Each level's row kernel, and its side-by-side kernel where it has one and the row
  // qualifies for it.
  const bool sideBySide = AreaShrinkBoxesSideBySide(offsets.data(), s.counts.data(), width, bpp);
  for (const AreaShrinkKernels* level : levels) {
    for (const AreaShrinkRowProc kernel :
         {level->rows[s.rows], sideBySide ? level->sideBySide[s.rows] : nullptr}) {
      if (kernel == nullptr) continue;
      std::memset(actual.data(), 0x5C, kFrontGuard + dstBytes);
      kernel(actual.data() + kFrontGuard, srcRow, offsets.data(), s.counts.data(), width, srcPitch);
      ASSERT_EQ(0, std::memcmp(expected.data(), actual.data(), kFrontGuard + dstBytes))
          << (level == levels[0] ? "SSE2" : "AVX2")
          << (kernel == level->rows[s.rows] ? "" : " side by side") << " family "
          << static_cast<int>(s.family) << " rows " << s.rows << " width " << width
          << " first count " << s.counts[0] << " padding " << s.padding << " bottomUp "
          << s.bottomUp << " fill " << static_cast<int>(s.fill) << " layout "
          << static_cast<int>(s.layout) << " origin " << s.origin;
    }
  }
}

}  // namespace korvalis::test
