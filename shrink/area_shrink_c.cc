// Scalar reference of the area-average shrink: the divide tails, the row kernels of the
// four families and the two shared box-average line routines.
//
// Row kernels (boxes of K = 1..16 rows and h = 0..16 columns, N = K x h):
//   lane sums   s_c = sum over r < K, i < h of byte c of the pixel at
//               srcRow + xOffsets[j] + r * srcPitch + i * S          (S = source pixel size)
//               0 <= s_c <= 16 * 16 * 255 = 65,280, so a sum fits an unsigned 16-bit lane.
//   divide      d_c = tail(K, h)(s_c): the shift-add sequence of the box (kDivideTailRows),
//               in 16-bit arithmetic; floor(s/N) - 1 <= d <= floor(s/N), down to
//               floor(s/N) - 2 for the 13 x 13 and 15 x 15 boxes; powers of two are exact.
//   store       lanes 0..2 as B, G, R, saturated to 0..255 (never reached: d <= 255);
//               24 to 32: X = 0xFF; 32 to 32: X = d_3, the tail of the source X sums.
//   h = 0       black: B = G = R = 0 (and X = 0 on 32-bit destinations).
//   h > 16      outside the contract: the pixel is left unwritten.
//
// AreaShrinkLineAnySize (any box):
//   byte c = floor(sum_c / (count x rows)), sums and N in 64 bits, exact for every box of
//   fewer than 2^56 pixels; count 0 or an empty box leaves the pixel unwritten.
//
// AreaShrinkLineBlendEdge (edge pixels of the blended method):
//   ax = 255 - (xWord >> 16), ay = 255 - (yWord >> 16), a = (ax * ay) >> 8  (254 for a
//   pixel covered wholly), N = (xWord & 0xFFFF) * (yWord & 0xFFFF);
//   N = 0: byte c = background c;
//   else:  byte c = ((sum_c * a) / N + background_c * (255 - a)) / 255, both divisions
//          truncating, sums and products in 64 bits (exact for every 16-bit count pair).
//
// The line routines read and write bytes 0, 1 and 2 only: the X byte of a 32-bit source
// never enters a result and the X byte of a 32-bit destination keeps its value.

#include <cstddef>
#include <cstdint>

#include "base/rows.h"
#include "shrink/area_shrink_kernels.h"
#include "shrink/area_shrink_tails.h"

namespace korvalis {
namespace {

// ---------------------------------------------------------------------------------------
// The row kernels: one template over the family and the box height.

constexpr uint32_t SourceBytes(AreaShrinkFamily family) {
  return family == AreaShrinkFamily::k24To24 || family == AreaShrinkFamily::k24To32 ? 3 : 4;
}
constexpr uint32_t DestinationBytes(AreaShrinkFamily family) {
  return family == AreaShrinkFamily::k24To24 || family == AreaShrinkFamily::k32To24 ? 3 : 4;
}

inline uint8_t SaturateToByte(uint32_t lane) {
  return static_cast<uint8_t>(lane > 255 ? 255 : lane);
}

template <AreaShrinkFamily kFamily, uint32_t kRows>
void AreaShrinkRowKernel(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
                         const uint32_t* xCounts, uint32_t dstWidth, int32_t srcPitch) {
  static_assert(kRows >= 1 && kRows <= kAreaShrinkMaxKernelBox);
  constexpr uint32_t kSrc = SourceBytes(kFamily);
  constexpr uint32_t kDst = DestinationBytes(kFamily);
  // 24-bit sources have no fourth byte; 32 to 24 never stores it; 32 to 32 averages it.
  constexpr uint32_t kLanes = kFamily == AreaShrinkFamily::k32To32 ? 4 : 3;
  const AreaDivideTail* tails = area_tails::TailsOf(kFamily).box[kRows];

  for (uint32_t j = 0; j < dstWidth; ++j, dst += kDst) {
    const uint32_t columns = xCounts[j];
    if (columns > kAreaShrinkMaxKernelBox) continue;
    if (columns == 0) {
      for (uint32_t c = 0; c < kDst; ++c) dst[c] = 0;
      continue;
    }
    uint32_t sums[4] = {0, 0, 0, 0};
    const uint8_t* boxRow = OffsetBy(srcRow, static_cast<int32_t>(xOffsets[j]));
    for (uint32_t r = 0; r < kRows; ++r) {
      const uint8_t* pixel = RowAt(boxRow, r, srcPitch);
      for (uint32_t i = 0; i < columns; ++i, pixel += kSrc) {
        for (uint32_t c = 0; c < kLanes; ++c) sums[c] += pixel[c];
      }
    }
    const AreaDivideTail& tail = tails[columns];
    for (uint32_t c = 0; c < kLanes; ++c) {
      dst[c] = SaturateToByte(ApplyAreaDivideTail(tail, sums[c]));
    }
    if constexpr (kFamily == AreaShrinkFamily::k24To32) dst[3] = 0xFF;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The named kernels of each family, instantiated for every box height.

template <uint32_t kRows>
void AreaShrinkLine24To24Rows(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
                              const uint32_t* xCounts, uint32_t dstWidth, int32_t srcPitch) {
  AreaShrinkRowKernel<AreaShrinkFamily::k24To24, kRows>(dst, srcRow, xOffsets, xCounts, dstWidth,
                                                        srcPitch);
}
template <uint32_t kRows>
void AreaShrinkLine24To32Rows(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
                              const uint32_t* xCounts, uint32_t dstWidth, int32_t srcPitch) {
  AreaShrinkRowKernel<AreaShrinkFamily::k24To32, kRows>(dst, srcRow, xOffsets, xCounts, dstWidth,
                                                        srcPitch);
}
template <uint32_t kRows>
void AreaShrinkLine32To24Rows(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
                              const uint32_t* xCounts, uint32_t dstWidth, int32_t srcPitch) {
  AreaShrinkRowKernel<AreaShrinkFamily::k32To24, kRows>(dst, srcRow, xOffsets, xCounts, dstWidth,
                                                        srcPitch);
}
template <uint32_t kRows>
void AreaShrinkLine32To32Rows(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
                              const uint32_t* xCounts, uint32_t dstWidth, int32_t srcPitch) {
  AreaShrinkRowKernel<AreaShrinkFamily::k32To32, kRows>(dst, srcRow, xOffsets, xCounts, dstWidth,
                                                        srcPitch);
}

#define KORVALIS_ROW_KERNEL_INSTANCE(name, k)                                           \
  template void name<k>(uint8_t * dst, const uint8_t* srcRow, const uint32_t* xOffsets, \
                        const uint32_t* xCounts, uint32_t dstWidth, int32_t srcPitch);
#define KORVALIS_ROW_KERNEL_INSTANCES(name) \
  KORVALIS_ROW_KERNEL_INSTANCE(name, 1)     \
  KORVALIS_ROW_KERNEL_INSTANCE(name, 2)     \
  KORVALIS_ROW_KERNEL_INSTANCE(name, 3)     \
  KORVALIS_ROW_KERNEL_INSTANCE(name, 4)     \
  KORVALIS_ROW_KERNEL_INSTANCE(name, 5)     \
  KORVALIS_ROW_KERNEL_INSTANCE(name, 6)     \
  KORVALIS_ROW_KERNEL_INSTANCE(name, 7)     \
  KORVALIS_ROW_KERNEL_INSTANCE(name, 8)     \
  KORVALIS_ROW_KERNEL_INSTANCE(name, 9)     \
  KORVALIS_ROW_KERNEL_INSTANCE(name, 10)    \
  KORVALIS_ROW_KERNEL_INSTANCE(name, 11)    \
  KORVALIS_ROW_KERNEL_INSTANCE(name, 12)    \
  KORVALIS_ROW_KERNEL_INSTANCE(name, 13)    \
  KORVALIS_ROW_KERNEL_INSTANCE(name, 14)    \
  KORVALIS_ROW_KERNEL_INSTANCE(name, 15)    \
  KORVALIS_ROW_KERNEL_INSTANCE(name, 16)
KORVALIS_ROW_KERNEL_INSTANCES(AreaShrinkLine24To24Rows)
KORVALIS_ROW_KERNEL_INSTANCES(AreaShrinkLine24To32Rows)
KORVALIS_ROW_KERNEL_INSTANCES(AreaShrinkLine32To24Rows)
KORVALIS_ROW_KERNEL_INSTANCES(AreaShrinkLine32To32Rows)
#undef KORVALIS_ROW_KERNEL_INSTANCES
#undef KORVALIS_ROW_KERNEL_INSTANCE

const AreaDivideTail& AreaShrinkDivideTail(AreaShrinkFamily family, uint32_t rows,
                                           uint32_t columns) {
  if (rows > kAreaShrinkMaxKernelBox || columns > kAreaShrinkMaxKernelBox) {
    return area_tails::kTails.box[0][0];
  }
  return area_tails::TailsOf(family).box[rows][columns];
}

// ---------------------------------------------------------------------------------------
// The shared line routines.

void AreaShrinkLineAnySize(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
                           const uint32_t* xCounts, uint32_t width, int32_t srcPitch, int32_t rows,
                           int32_t dstStep, int32_t srcStep) {
  for (uint32_t j = 0; j < width; ++j, dst = OffsetBy(dst, dstStep)) {
    const int32_t count = static_cast<int32_t>(xCounts[j]);
    if (count == 0) continue;
    uint64_t sums[3] = {0, 0, 0};
    const uint8_t* boxRow = OffsetBy(srcRow, static_cast<int32_t>(xOffsets[j]));
    for (int32_t r = 0; r < rows; ++r) {
      const uint8_t* pixel = RowAt(boxRow, r, srcPitch);
      for (int32_t i = 0; i < count; ++i, pixel = OffsetBy(pixel, srcStep)) {
        sums[0] += pixel[0];
        sums[1] += pixel[1];
        sums[2] += pixel[2];
      }
    }
    const int64_t pixels = static_cast<int64_t>(count) * rows;
    if (pixels <= 0) continue;
    for (uint32_t c = 0; c < 3; ++c) {
      dst[c] = static_cast<uint8_t>(sums[c] / static_cast<uint64_t>(pixels));
    }
  }
}

void AreaShrinkLineBlendEdge(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
                             const uint32_t* xWords, uint32_t width, int32_t srcPitch,
                             uint32_t yWord, uint32_t /*unusedMaxBox*/, int32_t dstStep,
                             int32_t srcStep, const uint8_t* background) {
  const uint32_t yCount = yWord & 0xFFFFu;
  const uint32_t ay = 255u - (yWord >> 16);
  for (uint32_t j = 0; j < width; ++j, dst = OffsetBy(dst, dstStep)) {
    const uint32_t word = xWords[j];
    const uint32_t columns = word & 0xFFFFu;
    const uint32_t ax = 255u - (word >> 16);
    const uint64_t pixels = static_cast<uint64_t>(columns) * yCount;
    const uint32_t coverage = (ax * ay) >> 8;
    if (pixels == 0) {
      for (uint32_t c = 0; c < 3; ++c) dst[c] = background[c];
      continue;
    }
    uint64_t sums[3] = {0, 0, 0};
    const uint8_t* boxRow = OffsetBy(srcRow, static_cast<int32_t>(xOffsets[j]));
    for (uint32_t r = 0; r < yCount; ++r) {
      const uint8_t* pixel = RowAt(boxRow, r, srcPitch);
      for (uint32_t i = 0; i < columns; ++i, pixel = OffsetBy(pixel, srcStep)) {
        sums[0] += pixel[0];
        sums[1] += pixel[1];
        sums[2] += pixel[2];
      }
    }
    const uint64_t backgroundShare = static_cast<uint32_t>(255u - coverage);
    for (uint32_t c = 0; c < 3; ++c) {
      const uint64_t average = sums[c] * coverage / pixels;
      dst[c] = static_cast<uint8_t>((average + background[c] * backgroundShare) / 255u);
    }
  }
}

// ---------------------------------------------------------------------------------------
// The scalar tables.

namespace {
#define KORVALIS_ROW_KERNEL_TABLE(name)                                                       \
  {                                                                                           \
    nullptr, &name<1>, &name<2>, &name<3>, &name<4>, &name<5>, &name<6>, &name<7>, &name<8>,  \
        &name<9>, &name<10>, &name<11>, &name<12>, &name<13>, &name<14>, &name<15>, &name<16> \
  }
constexpr AreaShrinkKernels kScalarKernels[kAreaShrinkFamilyCount] = {
    {KORVALIS_ROW_KERNEL_TABLE(AreaShrinkLine24To24Rows), &AreaShrinkLineAnySize,
     &AreaShrinkLineBlendEdge},
    {KORVALIS_ROW_KERNEL_TABLE(AreaShrinkLine24To32Rows), &AreaShrinkLineAnySize,
     &AreaShrinkLineBlendEdge},
    {KORVALIS_ROW_KERNEL_TABLE(AreaShrinkLine32To24Rows), &AreaShrinkLineAnySize,
     &AreaShrinkLineBlendEdge},
    {KORVALIS_ROW_KERNEL_TABLE(AreaShrinkLine32To32Rows), &AreaShrinkLineAnySize,
     &AreaShrinkLineBlendEdge},
};
#undef KORVALIS_ROW_KERNEL_TABLE
}  // namespace

const AreaShrinkKernels& AreaShrinkScalarKernels(AreaShrinkFamily family) {
  return kScalarKernels[static_cast<uint32_t>(family) % kAreaShrinkFamilyCount];
}

}  // namespace korvalis
