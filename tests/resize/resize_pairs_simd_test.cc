// The SIMD Inner helpers of the 24-bit to 24-bit, 24-bit to 32-bit and 32-bit to 24-bit
// resizes against their scalar helpers: the same bytes for every weight that matters, per-lane
// weights, counts around the register widths, repeated, skipping and backward offsets, padded rows
// of either order, with the source and the destination ending at an inaccessible page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/cpu.h"
#include "resize/resize_24_24.h"
#include "resize/resize_24_32.h"
#include "resize/resize_32_24.h"
#include "tests/support/pictures.h"

namespace korvalis {
namespace {

using test::PageEndBuffer;

using test::Fill;
using test::FillBytes;

uint32_t Rep(uint32_t w) {
  return w * 0x01010101u;
}

enum class Walk { kForward, kRepeat, kSkip, kBackward };

struct Level {
  const char* name;
  ResizeLineProc proc;
  uint32_t needs;  // CPU feature the level runs on
};

struct Pair {
  const char* name;
  uint32_t srcBytes, dstBytes;
  ResizeLineProc scalar;
  std::vector<Level> levels;
};

struct LineSetup {
  uint32_t count;
  Walk walk;
  std::vector<uint32_t> weightWords;  // cycled over the pixels
  uint32_t yWeight;
  uint32_t padding;
  bool bottomUp;
  Fill fill;
};

std::vector<uint32_t> ColumnsOf(const LineSetup& s) {
  std::vector<uint32_t> columns(s.count);
  for (uint32_t i = 0; i < s.count; ++i) {
    switch (s.walk) {
      case Walk::kForward:
        columns[i] = i;
        break;
      case Walk::kRepeat:
        columns[i] = i / 2;
        break;
      case Walk::kSkip:
        columns[i] = i * 3 + (i % 2);
        break;
      case Walk::kBackward:
        columns[i] = s.count - 1 - i;
        break;
    }
  }
  return columns;
}

// The last pixel pair in memory order ends the source row, and the lower row is the last
// one in memory (for a top-down picture); the destination ends at the page too.
void ExpectInnerSameBytes(const Pair& pair, const LineSetup& s) {
  const std::vector<uint32_t> columns = ColumnsOf(s);
  uint32_t srcWidth = 2;
  for (uint32_t c : columns) srcWidth = c + 2 > srcWidth ? c + 2 : srcWidth;
  const uint32_t rowBytes = srcWidth * pair.srcBytes, pitch = rowBytes + s.padding;
  const size_t span = static_cast<size_t>(pitch) + rowBytes;
  PageEndBuffer source(span);
  FillBytes(source.data(), span, s.fill, s.count * 7 + s.padding);
  const uint8_t* srcRow = s.bottomUp ? source.data() + pitch : source.data();
  const int32_t srcPitch = s.bottomUp ? -static_cast<int32_t>(pitch) : static_cast<int32_t>(pitch);
  std::vector<uint32_t> offsets(s.count), weights(s.count);
  for (uint32_t i = 0; i < s.count; ++i) {
    offsets[i] = columns[i] * pair.srcBytes;
    weights[i] = s.weightWords[i % s.weightWords.size()];
  }
  const size_t dstBytes = static_cast<size_t>(s.count) * pair.dstBytes;
  PageEndBuffer expected(dstBytes + 1), actual(dstBytes + 1);
  std::memset(expected.data(), 0x5C, dstBytes + 1);
  const uint32_t background = 0x80402010u;
  pair.scalar(expected.data() + 1, srcRow, &background, offsets.data(), weights.data(), srcPitch,
              s.yWeight, s.count);
  for (const Level& level : pair.levels) {
    if ((CpuFeatures() & level.needs) == 0) continue;
    std::memset(actual.data(), 0x5C, dstBytes + 1);
    level.proc(actual.data() + 1, srcRow, &background, offsets.data(), weights.data(), srcPitch,
               s.yWeight, s.count);
    ASSERT_EQ(0, std::memcmp(expected.data(), actual.data(), dstBytes + 1))
        << pair.name << " " << level.name << " count " << s.count << " walk "
        << static_cast<int>(s.walk) << " wy " << s.yWeight << " padding " << s.padding
        << " bottomUp " << s.bottomUp << " fill " << static_cast<int>(s.fill);
  }
}

std::vector<Pair> Pairs() {
  return {
      {"24To24",
       3,
       3,
       &ResizeLineInner24To24,
       {{"SSE2", &ResizeLineInner24To24_SSE2, kCpuSse2},
        {"AVX2", &ResizeLineInner24To24_AVX2, kCpuAvx2}}},
      {"24To32",
       3,
       4,
       &ResizeLineInner24To32,
       {{"SSE2", &ResizeLineInner24To32_SSE2, kCpuSse2},
        {"AVX2", &ResizeLineInner24To32_AVX2, kCpuAvx2}}},
      {"32To24",
       4,
       3,
       &ResizeLineInner32To24,
       {{"SSE2", &ResizeLineInner32To24_SSE2, kCpuSse2},
        {"AVX2", &ResizeLineInner32To24_AVX2, kCpuAvx2}}},
  };
}

TEST(ResizePairsSimd, InnerMatchesScalar) {
  SetCpuMaskForTesting(~0u);
  const std::vector<std::vector<uint32_t>> weightSets = {
      {Rep(0)},
      {Rep(1)},
      {Rep(127)},
      {Rep(128)},
      {Rep(255)},
      {Rep(0), Rep(64), Rep(191), Rep(255), Rep(1), Rep(128)},
      {0x01FF807Fu, 0xFF000180u, 0x7F80FF01u},  // a different weight in every lane
      {0x3A91C4E7u, 0x5D0F22B6u, 0xC8736E19u, 0x04FDA258u},
  };
  const uint32_t yWeights[] = {0, 1, 127, 128, 255, 0x10FF7F01u, 0xC4E73A91u};
  std::vector<uint32_t> counts;
  for (uint32_t n = 0; n <= 2 * 4 + 3; ++n) counts.push_back(n);  // steps of 2 and 4 pixels
  counts.push_back(40);
  counts.push_back(1280);
  const Fill fills[] = {Fill::kZero, Fill::kFull, Fill::kAlternating, Fill::kRandom};
  const Walk walks[] = {Walk::kForward, Walk::kRepeat, Walk::kSkip, Walk::kBackward};
  for (const Pair& pair : Pairs()) {
    for (uint32_t count : counts) {
      for (Walk walk : walks) {
        for (const std::vector<uint32_t>& weightsOfLine : weightSets) {
          for (uint32_t wy : yWeights) {
            for (Fill fill : fills) {
              const uint32_t padding = (count + wy) % 5;
              ExpectInnerSameBytes(pair, {count, walk, weightsOfLine, wy < 256 ? Rep(wy) : wy,
                                          padding, (count + padding) % 2 == 1, fill});
            }
          }
        }
      }
    }
  }
}

// Each routine's table carries the best level the CPU mask allows.
TEST(ResizePairsSimd, TablesFollowCpuMask) {
  SetCpuMaskForTesting(0);
  EXPECT_EQ(&ResizeLineInner24To24, Resize24To24KernelsForCpu().inner);
  EXPECT_EQ(&ResizeLineInner24To32, Resize24To32KernelsForCpu().inner);
  EXPECT_EQ(&ResizeLineInner32To24, Resize32To24KernelsForCpu().inner);
  SetCpuMaskForTesting(kCpuSse2);
  EXPECT_EQ(&ResizeLineInner24To24_SSE2, Resize24To24KernelsForCpu().inner);
  EXPECT_EQ(&ResizeLineInner24To32_SSE2, Resize24To32KernelsForCpu().inner);
  EXPECT_EQ(&ResizeLineInner32To24_SSE2, Resize32To24KernelsForCpu().inner);
  SetCpuMaskForTesting(~0u);
  if (CpuFeatures() & kCpuAvx2) {
    EXPECT_EQ(&ResizeLineInner24To24_AVX2, Resize24To24KernelsForCpu().inner);
    EXPECT_EQ(&ResizeLineInner24To32_AVX2, Resize24To32KernelsForCpu().inner);
    EXPECT_EQ(&ResizeLineInner32To24_AVX2, Resize32To24KernelsForCpu().inner);
  }
}

}  // namespace
}  // namespace korvalis
