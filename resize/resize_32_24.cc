// Resize 32-bit to 24-bit: the routine frame with the five paths of its methods.
//
//   method 0             nearest rows (ConvertLine32To24 for equal widths)
//                        equal widths with start 0 and step 1 down the picture skip the frame
//                        (ConvertIdentityRows): the same rows without building its tables
//   method 1, 5, 6, >6   clamped bilinear: edge bands along x only, edge columns along y
//                        only, corners repeat one source pixel
//   method 2             edge-blended bilinear; the right segment of every top-band and
//                        bottom-band row holds nearest samples
//   methods 3 and 4      AreaShrinkImage32To24, with edgeBlend 0 or 1
// xEnd takes the two-sided clamp before the y table. The source's fourth byte never
// reaches the destination.
#include "base/cpu.h"
#include "resize/frame.h"
#include "resize/resize_32_24.h"
#include "resize/routines.h"

namespace korvalis {

const Resize32To24Kernels& Resize32To24KernelsForCpu() {
  const uint32_t features = CpuFeatures();
  if (features & kCpuAvx2) return Resize32To24KernelsAvx2();
  if (features & kCpuSsse3) return Resize32To24KernelsSsse3();
  if (features & kCpuSse2) return Resize32To24KernelsSse2();
  return Resize32To24KernelsScalar();
}

namespace {

struct Pair32To24 {
  static constexpr uint32_t kSrcBytes = 4;
  static constexpr uint32_t kDstBytes = 3;
  static constexpr XEndClamp kClamp = XEndClamp::kTwoSided;
  static constexpr bool kPassesMaxBox = true;
  static constexpr AreaShrinkDriver kAreaShrink = AreaShrinkImage32To24;

  static RoutinePath PathFor(uint32_t method, const ResizeRequest&) {
    const Resize32To24Kernels& k = Resize32To24KernelsForCpu();
    switch (method) {
      case ResizeNearest:
        return NearestPath(ConvertLineKernelsForCpu().line32To24, k.nearestRow);
      case ResizeAreaAverage:
        return AreaAveragePath(false);
      case ResizeAreaAverageBlend:
        return AreaAveragePath(true);
      case ResizeBilinearFade:
        return BandsPath({{{k.topLeft, k.top, k.nearestLine},
                           {k.left, k.inner, k.right},
                           {k.bottomLeft, k.bottom, k.nearestLine}}});
      default:
        return BandsPath({{{k.nearestLine, k.horizontal, k.nearestLine},
                           {k.vertical, k.inner, k.vertical},
                           {k.nearestLine, k.horizontal, k.nearestLine}}});
    }
  }
};

}  // namespace

void Resize32To24(const ResizeRequest& request) {
  // Equal widths with the identity row table: whole rows straight from the request.
  if (ConvertIdentityRows(request, ConvertLineKernelsForCpu().line32To24)) return;
  RunResizeRoutine<Pair32To24>(request);
}

}  // namespace korvalis
