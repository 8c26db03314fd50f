// The four area-average image drivers, the row-kernel selectors and the choice of the
// kernel table.
//
// A driver walks the destination rows from row 0 on. Row r starts at dst + r * dstPitch
// and reads its boxes from srcBits + yOffsets[r] (a signed 32-bit offset); its y count
// word is yCounts[r]. The path is chosen once per call: maxBox <= 15 (signed) sends the
// plain averages to the row kernels, anything larger to AreaShrinkLineAnySize.
//   plain (edgeBlend 0): every row is one plain average over the whole row.
//   edge  (edgeBlend != 0): rows 0 .. yTopRows-1 and the rows from yBottomStart on (or
//         from yTopRows on when the middle band is empty) are blended whole by
//         AreaShrinkLineBlendEdge; every middle-band row is blended on its left segment
//         (xLeftWidth columns), averaged plainly on its middle segment (middleWidth columns
//         from xLeftWidth) and blended on its right segment (rightWidth columns from
//         xRightStart), in that order, so where the right segment starts inside the left
//         one the right segment's pixels are the ones that stay.

#include "shrink/area_shrink.h"

#include <cstddef>
#include <cstdint>

#include "base/cpu.h"
#include "base/rows.h"
#include "shrink/area_shrink_kernels.h"

namespace korvalis {
namespace {

constexpr int32_t kLargestKernelMaxBox = 15;

// A run of columns of a destination row.
struct Segment {
  uint32_t first;
  uint32_t width;
};

// The band and segment fields come from the resize routine's tables and always lie inside
// the row; a segment that would reach past the row is cut at its end all the same, so that
// no call can write outside the destination.
Segment ClipToRow(uint32_t first, uint32_t width, uint32_t rowWidth) {
  if (first >= rowWidth) return {first, 0};
  const uint32_t room = rowWidth - first;
  return {first, width < room ? width : room};
}

void SelectRowKernel(const AreaShrinkKernels& kernels, uint8_t* dst, const uint8_t* srcRow,
                     const uint32_t* xOffsets, const uint32_t* xCounts, uint32_t dstWidth,
                     int32_t srcPitch, uint32_t rows, bool sideBySide = false) {
  if (rows == 0 || rows > kAreaShrinkMaxKernelBox) return;
  const AreaShrinkRowProc kernel =
      sideBySide && kernels.sideBySide[rows] ? kernels.sideBySide[rows] : kernels.rows[rows];
  kernel(dst, srcRow, xOffsets, xCounts, dstWidth, srcPitch);
}

struct FamilySizes {
  int32_t srcBytes;
  int32_t dstBytes;
};

constexpr FamilySizes SizesOf(AreaShrinkFamily family) {
  switch (family) {
    case AreaShrinkFamily::k24To24:
      return {3, 3};
    case AreaShrinkFamily::k24To32:
      return {3, 4};
    case AreaShrinkFamily::k32To24:
      return {4, 3};
    case AreaShrinkFamily::k32To32:
      return {4, 4};
  }
  return {4, 4};
}

template <AreaShrinkFamily kFamily>
class AreaShrinkWalk {
 public:
  explicit AreaShrinkWalk(const AreaShrinkRequest& request)
      : q_(request),
        kernels_(AreaShrinkActiveKernels(kFamily)),
        useKernels_(request.maxBox <= kLargestKernelMaxBox) {
    // The background word holds B, G, R, X from its low byte up.
    for (uint32_t c = 0; c < 4; ++c) {
      background_[c] = static_cast<uint8_t>(request.background >> (8 * c));
    }
  }

  void Run() {
    if (q_.dstWidth == 0 || q_.dstHeight == 0) return;
    const Segment wholeRow = {0, q_.dstWidth};
    if (q_.edgeBlend == 0) {
      const bool sideBySide = SideBySide(wholeRow);
      for (uint32_t r = 0; r < q_.dstHeight; ++r) Average(r, wholeRow, sideBySide);
      return;
    }
    const Segment left = ClipToRow(0, q_.xLeftWidth, q_.dstWidth);
    const Segment middle = ClipToRow(q_.xLeftWidth, q_.middleWidth, q_.dstWidth);
    const Segment right = ClipToRow(q_.xRightStart, q_.rightWidth, q_.dstWidth);
    uint32_t r = 0;
    const uint32_t topEnd = q_.yTopRows < q_.dstHeight ? q_.yTopRows : q_.dstHeight;
    for (; r < topEnd; ++r) Blend(r, wholeRow);
    const uint32_t middleEnd = q_.yBottomStart < q_.dstHeight ? q_.yBottomStart : q_.dstHeight;
    const bool middleSideBySide = r < middleEnd && SideBySide(middle);
    for (; r < middleEnd; ++r) {
      Blend(r, left);
      Average(r, middle, middleSideBySide);
      Blend(r, right);
    }
    for (; r < q_.dstHeight; ++r) Blend(r, wholeRow);
  }

 private:
  static constexpr FamilySizes kSizes = SizesOf(kFamily);

  uint8_t* DstAt(uint32_t r, const Segment& segment) const {
    return RowAt(q_.dst, r, q_.dstPitch) +
           static_cast<size_t>(segment.first) * static_cast<uint32_t>(kSizes.dstBytes);
  }
  const uint8_t* SrcRow(uint32_t r) const {
    return OffsetBy(q_.srcBits, static_cast<int32_t>(q_.yOffsets[r]));
  }

  // The x tables are the same for every row, so a segment's boxes are checked once per
  // call for the row kernels that count on them lying side by side.
  bool SideBySide(const Segment& segment) const {
    return useKernels_ &&
           AreaShrinkBoxesSideBySide(q_.xOffsets + segment.first, q_.xCounts + segment.first,
                                     segment.width, static_cast<uint32_t>(kSizes.srcBytes));
  }

  void Average(uint32_t r, const Segment& segment, bool sideBySide) const {
    if (useKernels_) {
      SelectRowKernel(kernels_, DstAt(r, segment), SrcRow(r), q_.xOffsets + segment.first,
                      q_.xCounts + segment.first, segment.width, q_.srcPitch, q_.yCounts[r],
                      sideBySide);
    } else {
      kernels_.anySize(DstAt(r, segment), SrcRow(r), q_.xOffsets + segment.first,
                       q_.xCounts + segment.first, segment.width, q_.srcPitch,
                       static_cast<int32_t>(q_.yCounts[r]), kSizes.dstBytes, kSizes.srcBytes);
    }
  }

  void Blend(uint32_t r, const Segment& segment) const {
    kernels_.blendEdge(DstAt(r, segment), SrcRow(r), q_.xOffsets + segment.first,
                       q_.xCounts + segment.first, segment.width, q_.srcPitch, q_.yCounts[r],
                       static_cast<uint32_t>(q_.maxBox), kSizes.dstBytes, kSizes.srcBytes,
                       background_);
  }

  const AreaShrinkRequest& q_;
  const AreaShrinkKernels& kernels_;
  const bool useKernels_;
  uint8_t background_[4];
};

}  // namespace

bool AreaShrinkBoxesSideBySide(const uint32_t* xOffsets, const uint32_t* xCounts, uint32_t width,
                               uint32_t sourceBytes) {
  if (width == 0) return false;
  const uint32_t count = xCounts[0];
  if (count == 0 || count > kAreaShrinkMaxKernelBox) return false;
  const int64_t step = static_cast<int64_t>(count) * sourceBytes;
  const int64_t first = static_cast<int32_t>(xOffsets[0]);
  // The last box's offset and the end of its bytes stay inside the 32-bit range, so no
  // offset of the row wraps.
  if (first + step * width > INT32_MAX) return false;
  for (uint32_t j = 0; j < width; ++j) {
    if (xCounts[j] != count ||
        static_cast<int32_t>(xOffsets[j]) != first + step * static_cast<int64_t>(j)) {
      return false;
    }
  }
  return true;
}

const AreaShrinkKernels& AreaShrinkActiveKernels(AreaShrinkFamily family) {
  const uint32_t features = CpuFeatures();
  if (features & kCpuAvx2) return AreaShrinkAvx2Kernels(family);
  if (features & kCpuSse2) return AreaShrinkSse2Kernels(family);
  return AreaShrinkScalarKernels(family);
}

void AreaShrinkLine24To24(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
                          const uint32_t* xCounts, uint32_t dstWidth, int32_t srcPitch,
                          uint32_t rows) {
  SelectRowKernel(AreaShrinkActiveKernels(AreaShrinkFamily::k24To24), dst, srcRow, xOffsets,
                  xCounts, dstWidth, srcPitch, rows);
}

void AreaShrinkLine24To32(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
                          const uint32_t* xCounts, uint32_t dstWidth, int32_t srcPitch,
                          uint32_t rows) {
  SelectRowKernel(AreaShrinkActiveKernels(AreaShrinkFamily::k24To32), dst, srcRow, xOffsets,
                  xCounts, dstWidth, srcPitch, rows);
}

void AreaShrinkLine32To24(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
                          const uint32_t* xCounts, uint32_t dstWidth, int32_t srcPitch,
                          uint32_t rows) {
  SelectRowKernel(AreaShrinkActiveKernels(AreaShrinkFamily::k32To24), dst, srcRow, xOffsets,
                  xCounts, dstWidth, srcPitch, rows);
}

void AreaShrinkLine32To32(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
                          const uint32_t* xCounts, uint32_t dstWidth, int32_t srcPitch,
                          uint32_t rows) {
  SelectRowKernel(AreaShrinkActiveKernels(AreaShrinkFamily::k32To32), dst, srcRow, xOffsets,
                  xCounts, dstWidth, srcPitch, rows);
}

void AreaShrinkImage24To24(const AreaShrinkRequest& request) {
  AreaShrinkWalk<AreaShrinkFamily::k24To24>(request).Run();
}

void AreaShrinkImage24To32(const AreaShrinkRequest& request) {
  AreaShrinkWalk<AreaShrinkFamily::k24To32>(request).Run();
}

void AreaShrinkImage32To24(const AreaShrinkRequest& request) {
  AreaShrinkWalk<AreaShrinkFamily::k32To24>(request).Run();
}

void AreaShrinkImage32To32(const AreaShrinkRequest& request) {
  AreaShrinkWalk<AreaShrinkFamily::k32To32>(request).Run();
}

}  // namespace korvalis
