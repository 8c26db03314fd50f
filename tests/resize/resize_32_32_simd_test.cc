// The SIMD helpers of the 32-bit resize against its scalar helpers: the same bytes for every weight
// that matters, per-lane weights, counts around the register width, repeated, skipping and backward
// offsets, padded rows of either order, with the source and the destination ending at
// an inaccessible page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/cpu.h"
#include "resize/line_procs.h"
#include "resize/resize_32_32.h"
#include "tests/support/pictures.h"

namespace korvalis {
namespace {

using test::PageEndBuffer;

using test::Fill;
using test::FillBytes;
// Each walk sets the source column for pixel i. Across four pixels, kRepeat gives 0, 0, 1, 1,
// kSkip gives 0, 4, 6, 10 and kBackward gives 3, 2, 1, 0.
enum class Walk { kForward, kRepeat, kSkip, kBackward };
enum class Helper { kNearestRow, kInner, kInnerAvx2, kRowHorizontal, kRowVertical, kEdgeRowAvx2 };

// The multiplication copies one byte into all four lanes, so 128 becomes 0x80808080. w must be at
// most 255, or its upper bits would spill into the neighbouring lanes.
uint32_t Rep(uint32_t w) {
  return w * 0x01010101u;
}

// One comparison to run. weightWords must hold at least one word because pixel i takes word i
// modulo the size. yWeight is a packed word with one weight per lane, like the x weights.
struct LineSetup {
  Helper helper;
  uint32_t count;
  Walk walk;
  std::vector<uint32_t> weightWords;  // cycled over the pixels
  uint32_t yWeight;
  uint32_t padding;
  bool bottomUp;
  Fill fill;
};

// Runs the scalar helper and its SIMD counterpart on one source block and compares their whole
// output buffers. The source is sized to exactly what the scalar helper needs, so a SIMD read past
// the last needed pixel hits the inaccessible page instead of going unnoticed.
void ExpectSameBytes(const LineSetup& s) {
  // The vertical row takes pixel i of the row itself; the others follow the x table.
  const Walk walk = s.helper == Helper::kRowVertical ? Walk::kForward : s.walk;
  std::vector<uint32_t> columns(s.count);
  for (uint32_t i = 0; i < s.count; ++i) {
    switch (walk) {
      case Walk::kForward:
        columns[i] = i;
        break;
      case Walk::kRepeat:
        columns[i] = i / 2;
        break;
      case Walk::kSkip:
        // The steps alternate between 4 and 2 columns, so neighbouring pixels are never adjacent
        // in the source and the gaps are uneven.
        columns[i] = i * 3 + (i % 2);
        break;
      case Walk::kBackward:
        columns[i] = s.count - 1 - i;
        break;
    }
  }
  // Pixels read: p00 (and p01 for the interpolating helpers) in the upper row, and the
  // same in the lower row for Inner and the vertical row. The last pixel read in memory
  // order ends the block.
  const bool inner = s.helper == Helper::kInner || s.helper == Helper::kInnerAvx2;
  const bool pairs =
      inner || s.helper == Helper::kRowHorizontal || s.helper == Helper::kEdgeRowAvx2;
  // The other helpers get a single row. For them a read one positive pitch further on would start
  // at or beyond the end of the block.
  const bool twoRows = inner || s.helper == Helper::kRowVertical;
  // Starting at 1 keeps the source block non-empty when count is 0. Otherwise the width is the
  // furthest column plus the pixels read there: three forward pixels read in pairs use columns 0
  // to 2 and need width 4.
  uint32_t srcWidth = 1;
  for (uint32_t c : columns) srcWidth = std::max(srcWidth, c + (pairs ? 2u : 1u));
  const uint32_t rowBytes = srcWidth * 4, pitch = rowBytes + s.padding;
  // Padding lies between the rows but not after the last one, so the final pixel touches the end
  // of the block. With 16 row bytes and 4 of padding, the span is 20 + 16 = 36 bytes.
  const size_t span = twoRows ? static_cast<size_t>(pitch) + rowBytes : rowBytes;
  PageEndBuffer source(span);
  FillBytes(source.data(), span, s.fill, s.count * 7 + s.padding);
  // With bottomUp and two rows, the upper row is the later one in memory, and the negative pitch
  // leads back to the start of the block for the lower row.
  const uint8_t* srcRow = s.bottomUp && twoRows ? source.data() + pitch : source.data();
  const int32_t srcPitch = s.bottomUp ? -static_cast<int32_t>(pitch) : static_cast<int32_t>(pitch);
  std::vector<uint32_t> offsets(s.count), weights(s.count);
  for (uint32_t i = 0; i < s.count; ++i) {
    // The helpers take byte offsets, so the column is scaled by the 4 bytes of a pixel.
    offsets[i] = columns[i] * 4;
    weights[i] = s.weightWords[i % s.weightWords.size()];
  }
  const size_t dstBytes = static_cast<size_t>(s.count) * 4;
  // The 4 extra bytes lie before the row and keep their 0x5C fill, so a write just before the
  // destination shows up in the comparison. The row itself still ends at the inaccessible page.
  PageEndBuffer expected(dstBytes + 4), actual(dstBytes + 4);
  std::memset(expected.data(), 0x5C, dstBytes + 4);
  std::memset(actual.data(), 0x5C, dstBytes + 4);
  uint8_t* want = expected.data() + 4;
  uint8_t* got = actual.data() + 4;
  const uint32_t background = 0x80402010u;
  switch (s.helper) {
    case Helper::kNearestRow:
      ResizeNearestRow32To32(want, srcRow, &background, offsets.data(), s.count);
      ResizeNearestRow32To32_SSE2(got, srcRow, &background, offsets.data(), s.count);
      break;
    case Helper::kInner:
      ResizeLineInner32To32(want, srcRow, &background, offsets.data(), weights.data(), srcPitch,
                            s.yWeight, s.count);
      ResizeLineInner32To32_SSE2(got, srcRow, &background, offsets.data(), weights.data(), srcPitch,
                                 s.yWeight, s.count);
      break;
    case Helper::kInnerAvx2:
      ResizeLineInner32To32(want, srcRow, &background, offsets.data(), weights.data(), srcPitch,
                            s.yWeight, s.count);
      ResizeLineInner32To32_AVX2(got, srcRow, &background, offsets.data(), weights.data(), srcPitch,
                                 s.yWeight, s.count);
      break;
    case Helper::kRowHorizontal:
      ResizeRowHorizontal32To32(want, srcRow, &background, offsets.data(), weights.data(), s.count);
      ResizeRowHorizontal32To32_SSE2(got, srcRow, &background, offsets.data(), weights.data(),
                                     s.count);
      break;
    // The AVX2 edge helper is compared with the scalar top-edge helper. The kernel table uses the
    // same function for the bottom edge too.
    case Helper::kEdgeRowAvx2:
      ResizeLineTop32To32(want, srcRow, &background, offsets.data(), weights.data(), srcPitch,
                          s.yWeight, s.count);
      ResizeLineEdgeRow32To32_AVX2(got, srcRow, &background, offsets.data(), weights.data(),
                                   srcPitch, s.yWeight, s.count);
      break;
    // This helper takes neither offsets nor x weights, which is why the walk was forced to
    // kForward when the source was sized.
    case Helper::kRowVertical:
      ResizeRowVertical32To32(want, srcRow, &background, srcPitch, s.yWeight, s.count);
      ResizeRowVertical32To32_SSE2(got, srcRow, &background, srcPitch, s.yWeight, s.count);
      break;
  }
  // The length includes the guard bytes, so a count of 0 still checks that nothing was written
  // there. A failed ASSERT leaves only this function; the loops of the calling test go on to the
  // next combination.
  ASSERT_EQ(0, std::memcmp(expected.data(), actual.data(), dstBytes + 4))
      << "helper " << static_cast<int>(s.helper) << " count " << s.count << " walk "
      << static_cast<int>(walk) << " wy " << s.yWeight << " padding " << s.padding << " bottomUp "
      << s.bottomUp << " fill " << static_cast<int>(s.fill);
}

// Runs the full product of the lists: 22 counts, 4 walks, 8 weight sets, 6 y weights and 4 fills
// make 16,896 comparisons for each helper.
TEST(Resize32To32Simd, HelpersMatchScalar) {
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
  const uint32_t yWeights[] = {Rep(0), Rep(1), Rep(127), Rep(128), Rep(255), 0x10FF7F01u};
  std::vector<uint32_t> counts;
  for (uint32_t n = 0; n <= 2 * 8 + 3; ++n) counts.push_back(n);  // past two steps of 4 pixels + 3
  counts.push_back(41);
  counts.push_back(1280);
  // The mask is shared state that CpuFeatures() reflects, so it is opened fully before asking for
  // AVX2. Under a narrower mask left set earlier, the AVX2 helpers would be dropped from the list
  // without a failure.
  SetCpuMaskForTesting(~0u);
  std::vector<Helper> helpers = {Helper::kNearestRow, Helper::kInner, Helper::kRowHorizontal,
                                 Helper::kRowVertical};
  if (CpuFeatures() & kCpuAvx2) {
    helpers.push_back(Helper::kInnerAvx2);
    helpers.push_back(Helper::kEdgeRowAvx2);
  }
  const Fill fills[] = {Fill::kZero, Fill::kFull, Fill::kAlternating, Fill::kRandom};
  const Walk walks[] = {Walk::kForward, Walk::kRepeat, Walk::kSkip, Walk::kBackward};
  for (Helper helper : helpers) {
    for (uint32_t count : counts) {
      for (Walk walk : walks) {
        for (const std::vector<uint32_t>& weightsOfLine : weightSets) {
          for (uint32_t wy : yWeights) {
            for (Fill fill : fills) {
              // Gives 0 to 17 bytes. An odd count adds one byte, so the pitch is not a multiple of
              // 4 and the second row starts off a pixel boundary. Count 3 with y weight 0 gives 3
              // * 4 + 1 = 13. The sum with wy may wrap, which is well defined for unsigned values.
              const uint32_t padding = (count + wy) % 5 * 4 + (count % 2);
              ExpectSameBytes({helper, count, walk, weightsOfLine, wy, padding,
                               (count + padding) % 2 == 1, fill});
            }
          }
        }
      }
    }
  }
}

// The routine's table carries the best level the CPU mask allows.
TEST(Resize32To32Simd, TableFollowsCpuMask) {
  // The table has to be fetched again after each mask change, since each expectation depends on
  // the mask in force at that call. An empty mask must give the scalar helper.
  SetCpuMaskForTesting(0);
  EXPECT_EQ(&ResizeLineInner32To32, Resize32To32KernelsForCpu().inner);
  SetCpuMaskForTesting(kCpuSse2);
  EXPECT_EQ(&ResizeLineInner32To32_SSE2, Resize32To32KernelsForCpu().inner);
  EXPECT_EQ(&ResizeNearestRow32To32_SSE2, Resize32To32KernelsForCpu().nearestRow);
  // Also restores the full mask for tests that run later in the same process. The EXPECT checks
  // above do not return early, so this line is reached even when one of them fails.
  SetCpuMaskForTesting(~0u);
  if (CpuFeatures() & kCpuAvx2) {
    EXPECT_EQ(&ResizeLineInner32To32_AVX2, Resize32To32KernelsForCpu().inner);
    EXPECT_EQ(&ResizeLineEdgeRow32To32_AVX2, Resize32To32KernelsForCpu().top);
    EXPECT_EQ(&ResizeLineEdgeRow32To32_AVX2, Resize32To32KernelsForCpu().bottom);
  }
}

}  // namespace
}  // namespace korvalis
