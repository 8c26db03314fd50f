// Resize 24-bit to 24-bit: the routine frame with the five paths of its methods.
//
//   method 0          nearest rows (a row copy for equal widths)
//   method 1, 5, 6    clamped bilinear: edge bands along x only, edge columns along y
//                     only, corners repeat one source pixel
//   method 2          edge-blended bilinear; the right segment of the first row (when a
//                     top row) and of the last row (when a bottom row) are nearest samples
//   methods 3 and 4   the 24-bit area-average driver, with edgeBlend 0 or 1
#include "base/cpu.h"
#include "resize/frame.h"
#include "resize/resize_24_24.h"
#include "resize/routines.h"

namespace korvalis {

const Resize24To24Kernels& Resize24To24KernelsForCpu() {
  const uint32_t features = CpuFeatures();
  if (features & kCpuAvx2) return Resize24To24KernelsAvx2();
  if (features & kCpuSse2) return Resize24To24KernelsSse2();
  return Resize24To24KernelsScalar();
}

namespace {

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
        return BandsPath(plan);
      }
      default:
        return BandsPath({{{k.nearestLine, k.horizontal, k.nearestLine},
                           {k.vertical, k.inner, k.vertical},
                           {k.nearestLine, k.horizontal, k.nearestLine}}});
    }
  }
};

}  // namespace

void Resize24To24(const ResizeRequest& request) {
  RunResizeRoutine<Pair24To24>(request);
}

}  // namespace korvalis
