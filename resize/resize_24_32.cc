// Resize 24-bit to 32-bit: the routine frame with the five paths of its methods.
//
//   method 0             nearest rows (ConvertLine24To32 for equal widths)
//                        equal widths with start 0 and step 1 down the picture skip the frame
//                        (ConvertIdentityRows): the same rows without building its tables
//   method 1, 5, 6, >6   clamped bilinear: edge bands along x only, edge columns along y
//                        only, corners repeat one source pixel
//   method 2             edge-blended bilinear; the right segment of every top-band and
//                        bottom-band row holds nearest samples
//   methods 3 and 4      AreaShrinkImage24To32, with edgeBlend 0 or 1
// xEnd takes the upper clamp (the last column is always in the right segment). Every
// pixel written here has 0xFF as its fourth byte; those of methods 3 and 4 are the
// driver's.
#include "base/cpu.h"
#include "resize/frame.h"
#include "resize/resize_24_32.h"
#include "resize/routines.h"

namespace korvalis {

const Resize24To32Kernels& Resize24To32KernelsForCpu() {
  const uint32_t features = CpuFeatures();
  if (features & kCpuAvx2) return Resize24To32KernelsAvx2();
  if (features & kCpuSse2) return Resize24To32KernelsSse2();
  return Resize24To32KernelsScalar();
}

namespace {

struct Pair24To32 {
  static constexpr uint32_t kSrcBytes = 3;
  static constexpr uint32_t kDstBytes = 4;
  static constexpr XEndClamp kClamp = XEndClamp::kUpper;
  static constexpr bool kPassesMaxBox = true;
  static constexpr AreaShrinkDriver kAreaShrink = AreaShrinkImage24To32;

  static RoutinePath PathFor(uint32_t method, const ResizeRequest&) {
    const Resize24To32Kernels& k = Resize24To32KernelsForCpu();
    switch (method) {
      case ResizeNearest:
        return NearestPath(ConvertLineKernelsForCpu().line24To32, k.nearestRow);
      case ResizeAreaAverage:
        return AreaAveragePath(false);
      case ResizeAreaAverageBlend:
        return AreaAveragePath(true);
      case ResizeBilinearFade:
        return BandsPath({{{k.topLeft, k.top, k.nearestRowLine},
                           {k.left, k.inner, k.right},
                           {k.bottomLeft, k.bottom, k.nearestRowLine}}});
      default:
        return BandsPath({{{k.nearestRowLine, k.horizontal, k.nearestRowLine},
                           {k.vertical, k.inner, k.vertical},
                           {k.nearestRowLine, k.horizontal, k.nearestRowLine}}});
    }
  }
};

}  // namespace

void Resize24To32(const ResizeRequest& request) {
  // Equal widths with the identity row table: whole rows straight from the request.
  if (ConvertIdentityRows(request, ConvertLineKernelsForCpu().line24To32)) return;
  RunResizeRoutine<Pair24To32>(request);
}

}  // namespace korvalis
