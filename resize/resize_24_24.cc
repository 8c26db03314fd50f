// Resize 24-bit to 24-bit: the routine frame with the five paths of its methods.
//
//   method 0          nearest rows (a row copy for equal widths)
//                     equal widths with start 0 and step 1 down the picture skip the frame
//                     (ConvertIdentityRows): the same rows without building its tables
//   method 1, 5, 6    clamped bilinear: edge bands along x only, edge columns along y
//                     only, corners repeat one source pixel
//   method 2          edge-blended bilinear; the right segment of the first row (when a
//                     top row) and of the last row (when a bottom row) are nearest samples
//   methods 3 and 4   the 24-bit area-average driver, with edgeBlend 0 or 1
// The middle band of both bilinear paths is Left, Inner, Right on every row (the clamped
// path's Left and Right are the vertical helper); with the call's row cache (row_cache.h)
// Inner comes from the two cached rows: the same bytes, each source row interpolated
// along x once.
#include "base/cpu.h"
#include "resize/frame.h"
#include "resize/resize_24_24.h"
#include "resize/routines.h"

namespace korvalis {

const Resize24To24Kernels& Resize24To24KernelsForCpu() {
  const uint32_t features = CpuFeatures();
  if (features & kCpuAvx2) return Resize24To24KernelsAvx2();
  if (features & kCpuSsse3) return Resize24To24KernelsSsse3();
  if (features & kCpuSse2) return Resize24To24KernelsSse2();
  return Resize24To24KernelsScalar();
}

namespace {

// A middle-band row: the plan's three calls, Inner from the row cache when there is one.
template <bool kFade>
void MiddleRow(const BandRow& row) {
  const Resize24To24Kernels& k = Resize24To24KernelsForCpu();
  const FrameTables& t = *row.tables;
  const RowSegments& s = t.segments;
  const ResizeLineProc left = kFade ? k.left : k.vertical;
  const ResizeLineProc right = kFade ? k.right : k.vertical;
  left(row.dstRow, row.srcRow, row.background, t.xOffsets, t.xWeights, row.srcPitch, row.yWeight,
       s.xBegin);
  uint8_t* middle = row.dstRow + static_cast<size_t>(s.xBegin) * 3;
  const uint32_t* xO = t.xOffsets + s.xBegin;
  const uint32_t* xW = t.xWeights + s.xBegin;
  if (row.cache != nullptr) {
    RowCacheInner(row.cache, middle, row.srcRow, row.srcPitch, xO, xW, row.yWeight);
  } else {
    k.inner(middle, row.srcRow, row.background, xO, xW, row.srcPitch, row.yWeight, s.middleCount);
  }
  right(row.dstRow + static_cast<size_t>(s.xEnd) * 3, row.srcRow, row.background,
        t.xOffsets + s.xEnd, t.xWeights + s.xEnd, row.srcPitch, row.yWeight, s.rightCount);
}

struct Pair24To24 {
  static constexpr uint32_t kSrcBytes = 3;
  static constexpr uint32_t kDstBytes = 3;
  static constexpr XEndClamp kClamp = XEndClamp::kTwoSidedThenUpper;
  static constexpr bool kPassesMaxBox = true;
  static constexpr AreaShrinkDriver kAreaShrink = AreaShrinkImage24To24;

  static RoutinePath PathFor(uint32_t method, const ResizeRequest&) {
    const Resize24To24Kernels& k = Resize24To24KernelsForCpu();
    switch (method) {
      case ResizeNearest:
        return NearestPath(CopyPixels<3>, k.nearestRow);
      case ResizeAreaAverage:
        return AreaAveragePath(false);
      case ResizeAreaAverageBlend:
        return AreaAveragePath(true);
      case ResizeBilinearFade: {
        BandPlan plan{{{k.topLeft, k.top, k.topRight},
                       {k.left, k.inner, k.right},
                       {k.bottomLeft, k.bottom, k.bottomRight}}};
        plan.firstRowTopRight = k.nearestLine;
        plan.lastRowBottomRight = k.nearestLine;
        plan.middleRow = MiddleRow<true>;
        plan.middleRowCacheBytes = 3;
        return BandsPath(plan);
      }
      default: {
        BandPlan plan{{{k.nearestLine, k.horizontal, k.nearestLine},
                       {k.vertical, k.inner, k.vertical},
                       {k.nearestLine, k.horizontal, k.nearestLine}}};
        plan.middleRow = MiddleRow<false>;
        plan.middleRowCacheBytes = 3;
        return BandsPath(plan);
      }
    }
  }
};

}  // namespace

void Resize24To24(const ResizeRequest& request) {
  // Equal widths with the identity row table: whole rows straight from the request.
  if (ConvertIdentityRows(request, CopyPixels<3>)) return;
  RunResizeRoutine<Pair24To24>(request);
}

}  // namespace korvalis
