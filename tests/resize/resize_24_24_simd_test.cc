// The SSE2 line helpers of the 24-bit to 24-bit resize against the scalar helpers: the
// same bytes for every weight that matters, per-lane weights, counts around the register
// width, repeated, skipping and backward offsets, padded rows of either order, with the
// source and the destination ending at an inaccessible page.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/cpu.h"
#include "resize/resize_24_24.h"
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

struct LineSetup {
  uint32_t count;
  Walk walk;
  std::vector<uint32_t> weightWords;  // cycled over the pixels
  uint32_t yWeight;
  uint32_t padding;
  bool bottomUp;
  Fill fill;
};

void ExpectInnerSameBytes(const LineSetup& s) {
  // Source columns of the pixels; the pair p00, p01 of the last pixel in memory order
  // ends the row, and the lower row is the last one in memory (for a top-down picture).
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
  uint32_t srcWidth = 2;
  for (uint32_t c : columns) srcWidth = c + 2 > srcWidth ? c + 2 : srcWidth;
  const uint32_t rowBytes = srcWidth * 3, pitch = rowBytes + s.padding;
  const size_t span = static_cast<size_t>(pitch) + rowBytes;
  PageEndBuffer source(span);
  FillBytes(source.data(), span, s.fill, s.count * 7 + s.padding);
  const uint8_t* srcRow = s.bottomUp ? source.data() + pitch : source.data();
  const int32_t srcPitch = s.bottomUp ? -static_cast<int32_t>(pitch) : static_cast<int32_t>(pitch);
  std::vector<uint32_t> offsets(s.count), weights(s.count);
  for (uint32_t i = 0; i < s.count; ++i) {
    offsets[i] = columns[i] * 3;
    weights[i] = s.weightWords[i % s.weightWords.size()];
  }
  const size_t dstBytes = static_cast<size_t>(s.count) * 3;
  PageEndBuffer expected(dstBytes + 1), actual(dstBytes + 1);
  std::memset(expected.data(), 0x5C, dstBytes + 1);
  std::memset(actual.data(), 0x5C, dstBytes + 1);
  const uint32_t background = 0x80402010u;
  ResizeLineInner24To24(expected.data() + 1, srcRow, &background, offsets.data(), weights.data(),
                        srcPitch, s.yWeight, s.count);
  SetCpuMaskForTesting(~0u);
  std::vector<ResizeLineProc> levels = {&ResizeLineInner24To24_SSE2};
  if (CpuFeatures() & kCpuAvx2) levels.push_back(&ResizeLineInner24To24_AVX2);
  for (ResizeLineProc level : levels) {
    std::memset(actual.data(), 0x5C, dstBytes + 1);
    level(actual.data() + 1, srcRow, &background, offsets.data(), weights.data(), srcPitch,
          s.yWeight, s.count);
    ASSERT_EQ(0, std::memcmp(expected.data(), actual.data(), dstBytes + 1))
        << (level == levels[0] ? "SSE2" : "AVX2") << " count " << s.count << " walk "
        << static_cast<int>(s.walk) << " wy " << s.yWeight << " padding " << s.padding
        << " bottomUp " << s.bottomUp << " fill " << static_cast<int>(s.fill);
  }
}

TEST(Resize24To24Simd, InnerMatchesScalar) {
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
  for (uint32_t count : counts) {
    for (Walk walk : walks) {
      for (const std::vector<uint32_t>& weightsOfLine : weightSets) {
        for (uint32_t wy : yWeights) {
          for (Fill fill : fills) {
            const uint32_t padding = (count + wy) % 5;
            ExpectInnerSameBytes({count, walk, weightsOfLine, wy < 256 ? Rep(wy) : wy, padding,
                                  (count + padding) % 2 == 1, fill});
          }
        }
      }
    }
  }
}

// The routine's table carries the best level the CPU mask allows.
TEST(Resize24To24Simd, TableFollowsCpuMask) {
  SetCpuMaskForTesting(0);
  EXPECT_EQ(&ResizeLineInner24To24, Resize24To24KernelsForCpu().inner);
  SetCpuMaskForTesting(kCpuSse2);
  EXPECT_EQ(&ResizeLineInner24To24_SSE2, Resize24To24KernelsForCpu().inner);
  SetCpuMaskForTesting(~0u);
  if (CpuFeatures() & kCpuAvx2) {
    EXPECT_EQ(&ResizeLineInner24To24_AVX2, Resize24To24KernelsForCpu().inner);
  }
}

}  // namespace
}  // namespace korvalis
