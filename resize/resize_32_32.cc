// Resize 32-bit to 32-bit: the routine frame with nearest rows, the area-average
// hand-off and, for every other method, the edge-blend walk.
//
//   method 0           nearest rows (a row copy for equal widths), at the AVX2 level from
//                      the call's plan (resize_32_32_plan.h); a row whose source row is
//                      that of the row before it copies that row (frame.h); equal widths
//                      with start 0 and step 1 down the picture skip the frame
//                      (ConvertIdentityRows): the same rows without building its tables
//   methods 3 and 4    AreaShrinkImage32To32, with edgeBlend 0 or 1
//   1, 2, 5, 6, >6     the blend walk over the tables of that method: corners
//                      lerp(bg, p00, combined(wx, wy)), top and bottom bands
//                      lerp(bg, lerp(p00, p01, wx), wy), middle band as below
// xEnd is not clamped, so the right segment may be empty.
//
// Middle-band rows, decided per row on the whole y weight word w:
//   general         w = 0           Left, ResizeRowHorizontal32To32 on srcRow, Right
//                   w = 0xFFFFFFFF  Left, ResizeRowHorizontal32To32 on srcRow + srcPitch, Right
//                   otherwise       Left, Inner, Right
//   vertical-only   (startX == 0.0 exactly and dstW = srcW, chosen once per call)
//                   w = 0           the whole row copies srcRow
//                   w = 0xFFFFFFFF  the whole row copies srcRow + srcPitch
//                   otherwise       Left, ResizeRowVertical32To32 from the first source
//                                   pixel on, Right
// Left and Right always take w itself. With the call's row cache (row_cache.h), the
// general Inner rows take the middle segment from the two cached rows instead: the
// same bytes, each source row interpolated along x once.
#include "base/cpu.h"
#include "resize/convert.h"
#include "resize/frame.h"
#include "resize/resize_32_32.h"
#include "resize/routines.h"

namespace korvalis {

const Resize32To32Kernels& Resize32To32KernelsForCpu() {
  const uint32_t features = CpuFeatures();
  if (features & kCpuAvx2) return Resize32To32KernelsAvx2();
  if (features & kCpuSse2) return Resize32To32KernelsSse2();
  return Resize32To32KernelsScalar();
}

namespace {

constexpr uint32_t kFullWeight = 0xFFFFFFFFu;

struct RowParts {
  uint8_t* middle;
  uint8_t* right;
};

RowParts PartsOf(const BandRow& row) {
  const RowSegments& s = row.tables->segments;
  return {row.dstRow + static_cast<size_t>(s.xBegin) * 4,
          row.dstRow + static_cast<size_t>(s.xEnd) * 4};
}

void LeftSegment(const Resize32To32Kernels& k, const BandRow& row) {
  const FrameTables& t = *row.tables;
  k.left(row.dstRow, row.srcRow, row.background, t.xOffsets, t.xWeights, row.srcPitch, row.yWeight,
         t.segments.xBegin);
}

void RightSegment(const Resize32To32Kernels& k, const BandRow& row, const RowParts& at) {
  const FrameTables& t = *row.tables;
  const RowSegments& s = t.segments;
  k.right(at.right, row.srcRow, row.background, t.xOffsets + s.xEnd, t.xWeights + s.xEnd,
          row.srcPitch, row.yWeight, s.rightCount);
}

void MiddleRowGeneral(const BandRow& row) {
  const Resize32To32Kernels& k = Resize32To32KernelsForCpu();
  const FrameTables& t = *row.tables;
  const RowSegments& s = t.segments;
  const RowParts at = PartsOf(row);
  LeftSegment(k, row);
  const uint32_t* xO = t.xOffsets + s.xBegin;
  const uint32_t* xW = t.xWeights + s.xBegin;
  if (row.yWeight == 0 || row.yWeight == kFullWeight) {
    const uint8_t* from = row.yWeight == 0 ? row.srcRow : OffsetBy(row.srcRow, row.srcPitch);
    if (row.cache != nullptr) {
      RowCacheHorizontal32(row.cache, at.middle, from, xO, xW);
    } else {
      k.rowHorizontal(at.middle, from, row.background, xO, xW, s.middleCount);
    }
  } else if (row.cache != nullptr) {
    RowCacheInner(row.cache, at.middle, row.srcRow, row.srcPitch, xO, xW, row.yWeight);
  } else {
    k.inner(at.middle, row.srcRow, row.background, xO, xW, row.srcPitch, row.yWeight,
            s.middleCount);
  }
  RightSegment(k, row, at);
}

void MiddleRowVerticalOnly(const BandRow& row) {
  if (row.yWeight == 0 || row.yWeight == kFullWeight) {
    const uint8_t* from = row.yWeight == 0 ? row.srcRow : OffsetBy(row.srcRow, row.srcPitch);
    CopyPixels<4>(row.dstRow, from, row.dstWidth);
    return;
  }
  const Resize32To32Kernels& k = Resize32To32KernelsForCpu();
  const RowParts at = PartsOf(row);
  LeftSegment(k, row);
  k.rowVertical(at.middle, row.srcRow, row.background, row.srcPitch, row.yWeight,
                row.tables->segments.middleCount);
  RightSegment(k, row, at);
}

struct Pair32To32 {
  static constexpr uint32_t kSrcBytes = 4;
  static constexpr uint32_t kDstBytes = 4;
  static constexpr XEndClamp kClamp = XEndClamp::kNone;
  static constexpr bool kPassesMaxBox = true;
  static constexpr AreaShrinkDriver kAreaShrink = AreaShrinkImage32To32;

  static RoutinePath PathFor(uint32_t method, const ResizeRequest& request) {
    const Resize32To32Kernels& k = Resize32To32KernelsForCpu();
    switch (method) {
      case ResizeNearest: {
        RoutinePath path = NearestPath(CopyPixels<4>, k.nearestRow);
        path.plannedNearestRow = k.plannedNearestRow;
        path.copiesRepeatedRows = true;
        return path;
      }
      case ResizeAreaAverage:
        return AreaAveragePath(false);
      case ResizeAreaAverageBlend:
        return AreaAveragePath(true);
      default: {
        BandPlan plan{{{k.topLeft, k.top, k.topRight},
                       {k.left, k.inner, k.right},
                       {k.bottomLeft, k.bottom, k.bottomRight}}};
        // -0.0 compares equal to 0.0 and takes the variant; a NaN start does not.
        const bool verticalOnly = request.startX == 0.0 && request.dst.width == request.src.width;
        plan.middleRow = verticalOnly ? MiddleRowVerticalOnly : MiddleRowGeneral;
        if (!verticalOnly) plan.middleRowCacheBytes = 4;
        return BandsPath(plan);
      }
    }
  }
};

}  // namespace

void Resize32To32(const ResizeRequest& request) {
  // Equal widths with the identity row table: whole rows straight from the request.
  if (ConvertIdentityRows(request, CopyPixels<4>)) return;
  RunResizeRoutine<Pair32To32>(request);
}

}  // namespace korvalis
