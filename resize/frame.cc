/*
 * Runs one resize from request to finished rows. RunResizeFrame carves four sampling tables out of
 * a single heap block, has both axes sampled into them, and splits the picture into left, middle
 * and right segments and top, middle and bottom bands. The path chosen by the traits then walks
 * the rows as nearest or banded, or hands the whole frame to an area-shrink routine. All of these
 * borrow the tables, which are freed when the frame ends.
 */
#include "resize/frame.h"

#include <algorithm>
#include <cstdlib>

#include "base/numerics.h"
#include "base/rows.h"
#include "resize/sample_table.h"

namespace korvalis {

// Keeps at least the last column out of the middle segment, but never moves the end below xBegin.
// With dstW 10, a range of 2..10 becomes 2..9, while 10..10 stays as it is. dstW must not be 0, or
// dstW - 1 wraps; RunResizeFrame returns earlier in that case.
uint32_t ClampXEndBeforeYTable(XEndClamp clamp, uint32_t xBegin, uint32_t xEnd, uint32_t dstW) {
  if (clamp != XEndClamp::kTwoSided && clamp != XEndClamp::kTwoSidedThenUpper) return xEnd;
  const uint32_t m = std::min(xEnd, dstW - 1);
  return m < xBegin ? xBegin : m;
}

uint32_t ClampXEndAfterYTable(XEndClamp clamp, uint32_t xEnd, uint32_t dstW) {
  if (clamp != XEndClamp::kUpper && clamp != XEndClamp::kTwoSidedThenUpper) return xEnd;
  return std::min(xEnd, dstW - 1);
}

// For dstW 10 and a range of 2..9 the counts are 2, 7 and 1. The comparison guards the unsigned
// subtraction: for a crossed range of 10..9, 10 + 1 is not below 10, so the middle count is 0
// instead of a wrapped huge number.
RowSegments SegmentsOfRow(uint32_t dstW, uint32_t xBegin, uint32_t xEnd) {
  const uint32_t rightCount = dstW - xEnd;
  const uint32_t middleCount = xBegin + rightCount < dstW ? xEnd - xBegin : 0;
  return {xBegin, middleCount, xEnd, rightCount};
}

// The middle band is half-open: row yBegin belongs to it, row yEnd is already bottom. With yBegin
// equal to yEnd there is no middle row.
Band BandOfRow(uint32_t row, uint32_t yBegin, uint32_t yEnd) {
  if (row < yBegin) return Band::kTop;
  if (row < yEnd) return Band::kMiddle;
  return Band::kBottom;
}

int32_t MaxBoxOf(double stepX, double stepY) {
  return std::max(TruncateToInt32(stepX), TruncateToInt32(stepY));
}

// Each destination column and row needs one weight and one offset of 4 bytes, hence the 8: 640 by
// 480 takes 1120 * 8 = 8960 bytes. The sum is formed in 64 bits, where it cannot overflow; the
// check matters where size_t is narrower. On failure *bytes is left untouched.
bool ScratchBlockBytes(uint32_t dstW, uint32_t dstH, size_t* bytes) {
  const uint64_t wanted = (static_cast<uint64_t>(dstW) + dstH) * 8u;
  if (wanted > SIZE_MAX) return false;
  *bytes = static_cast<size_t>(wanted);
  return true;
}

// The weight tables travel as the counts of the area shrink. The table pointers still belong to
// the frame's block, so the result must not be used after that block is freed.
AreaShrinkRequest MakeAreaShrinkRequest(const ResizeRequest& request, const FrameTables& tables,
                                        uint32_t dstBytes, bool edgeBlend) {
  const RowSegments& s = tables.segments;
  AreaShrinkRequest out{};
  out.dst = request.dst.bits;
  out.srcBits = request.src.bits;
  out.xCounts = tables.xWeights;
  out.xOffsets = tables.xOffsets;
  out.yCounts = tables.yWeights;
  out.yOffsets = tables.yOffsets;
  out.dstWidth = request.dst.width;
  out.dstHeight = request.dst.height;
  out.dstPitch = request.dst.pitch;
  out.maxBox = tables.maxBox;
  out.unused11 = 0;
  out.xRightStart = s.xEnd;
  out.yBottomStart = tables.yEnd;
  out.xLeftWidth = s.xBegin;
  out.yTopRows = tables.yBegin;
  out.middleWidth = s.middleCount;
  out.rightWidth = s.rightCount;
  // Segment starts are turned from pixels into destination bytes: xBegin 2 at 3 bytes per pixel
  // gives 6.
  out.middleByteOffset = s.xBegin * dstBytes;
  out.rightByteOffset = s.xEnd * dstBytes;
  out.srcPitch = request.src.pitch;
  out.unused21 = 0;
  out.background = 0;  // the area-average edges always blend toward black
  out.edgeBlend = edgeBlend ? 1u : 0u;
  return out;
}

namespace {

// Whether a destination row may be copied from the row before it: the destination rows
// share no byte with each other (nor, as the caller checks, with the source).
bool RowsApart(const RawBuffer& dst, uint32_t dstBytes) {
  return AbsPitch(dst.pitch) >= static_cast<uint64_t>(dst.width) * dstBytes;
}

void WalkNearestRows(const ResizeRequest& request, const FrameTables& tables, uint32_t dstBytes,
                     const RoutinePath& path) {
  const RawBuffer& dst = request.dst;
  const RawBuffer& src = request.src;
  // Both shortcuts read the source (or rows already written) in another order than the
  // plain rows: only for pictures apart. The plan reads whole windows of source bytes.
  const bool apart = (path.copiesRepeatedRows || path.plannedNearestRow != nullptr) &&
                     !PicturesOverlap(dst, src, std::max(dstBytes, 1u));
  const bool copies = apart && path.copiesRepeatedRows && RowsApart(dst, dstBytes);
  Row32Plan plan{};
  // Rows of equal width go to sameWidthRow before a plan is looked at, so none is opened for them.
  // If opening fails, the rows fall back to nearestRow.
  const bool planned = apart && src.width != dst.width && path.plannedNearestRow != nullptr &&
                       OpenRow32Plan(&plan, tables.xOffsets, nullptr, dst.width);
  for (uint32_t r = 0; r < dst.height; ++r) {
    uint8_t* dstRow = RowAt(dst.bits, r, dst.pitch);
    // Equal offsets mean the same source row, so the finished row above already holds the result,
    // even if it was itself a copy.
    if (copies && r > 0 && tables.yOffsets[r] == tables.yOffsets[r - 1]) {
      std::memcpy(dstRow, RowAt(dst.bits, r - 1, dst.pitch),
                  static_cast<size_t>(dst.width) * dstBytes);
      continue;
    }
    // Offsets are stored unsigned but mean signed values: with a negative pitch, 0xFFFFFFE0 is
    // read back as -32.
    const uint8_t* srcRow = OffsetBy(src.bits, static_cast<int32_t>(tables.yOffsets[r]));
    if (src.width == dst.width) {
      path.sameWidthRow(dstRow, srcRow, dst.width);
    } else if (planned) {
      path.plannedNearestRow(dstRow, srcRow, plan);
    } else {
      path.nearestRow(dstRow, srcRow, request.background, tables.xOffsets, dst.width);
    }
  }
  if (planned) CloseRow32Plan(&plan);
}

void WalkBands(const ResizeRequest& request, const FrameTables& tables, uint32_t dstBytes,
               const BandPlan& plan) {
  const RawBuffer& dst = request.dst;
  const RawBuffer& src = request.src;
  const RowSegments& seg = tables.segments;
  const uint32_t* xO = tables.xOffsets;
  const uint32_t* xW = tables.xWeights;
  RowCache cache{};
  // The cache is opened only if at least one middle row will use it. Failure is not fatal:
  // middleRow then receives a null cache.
  const bool cached = plan.middleRow != nullptr && plan.middleRowCacheBytes != 0 &&
                      tables.yBegin < tables.yEnd &&
                      OpenRowCache(&cache, seg.middleCount, plan.middleRowCacheBytes, request,
                                   xO + seg.xBegin, xW + seg.xBegin);
  for (uint32_t r = 0; r < dst.height; ++r) {
    uint8_t* dstRow = RowAt(dst.bits, r, dst.pitch);
    const uint8_t* srcRow = OffsetBy(src.bits, static_cast<int32_t>(tables.yOffsets[r]));
    const uint32_t wy = tables.yWeights[r];
    const Band band = BandOfRow(r, tables.yBegin, tables.yEnd);
    // A middleRow procedure takes over the entire row, side segments included, which is why it
    // gets the full tables and width.
    if (band == Band::kMiddle && plan.middleRow != nullptr) {
      plan.middleRow({dstRow, srcRow, request.background, &tables, src.pitch, wy, dst.width,
                      dstBytes, cached ? &cache : nullptr});
      continue;
    }
    const ResizeLineProc* procs = plan.regions[static_cast<int>(band)];
    ResizeLineProc right = procs[kRightSegment];
    if (band == Band::kTop && r == 0 && plan.firstRowTopRight != nullptr) {
      right = plan.firstRowTopRight;
    }
    if (band == Band::kBottom && r == dst.height - 1 && plan.lastRowBottomRight != nullptr) {
      right = plan.lastRowBottomRight;
    }
    procs[kLeftSegment](dstRow, srcRow, request.background, xO, xW, src.pitch, wy, seg.xBegin);
    // Destination and both tables advance together to the segment's first column; srcRow does not,
    // because the column offsets count from the row's start. A segment's count can be 0, and its
    // procedure is still called.
    procs[kMiddleSegment](dstRow + static_cast<size_t>(seg.xBegin) * dstBytes, srcRow,
                          request.background, xO + seg.xBegin, xW + seg.xBegin, src.pitch, wy,
                          seg.middleCount);
    right(dstRow + static_cast<size_t>(seg.xEnd) * dstBytes, srcRow, request.background,
          xO + seg.xEnd, xW + seg.xEnd, src.pitch, wy, seg.rightCount);
  }
  if (cached) CloseRowCache(&cache);
}

}  // namespace

void RunResizeFrame(const ResizeRequest& in, const FrameTraits& traits) {
  static const BackgroundColor kBlack = 0;
  ResizeRequest request = in;
  if (request.background == nullptr) request.background = &kBlack;
  // A method above 6 would leave both tables unwritten: it runs as bilinear.
  uint32_t method = static_cast<uint32_t>(request.method);
  // The unsigned cast catches negative methods too: -1 becomes 4294967295 and runs as bilinear.
  if (method > 6) method = ResizeBilinear;
  request.method = static_cast<int32_t>(method);

  const uint32_t dstW = request.dst.width;
  const uint32_t dstH = request.dst.height;
  if (dstW == 0 || dstH == 0) return;
  const int32_t maxBox = traits.passesMaxBox ? MaxBoxOf(request.stepX, request.stepY) : 0;

  size_t bytes = 0;
  if (!ScratchBlockBytes(dstW, dstH, &bytes)) return;
  uint32_t* block = static_cast<uint32_t*>(std::malloc(bytes));
  if (block == nullptr) return;

  FrameTables tables{};
  // Layout in entries: x weights, x offsets, y weights, y offsets. For a 4 by 3 destination they
  // start at 0, 4, 8 and 11 and fill 14 entries, the 56 bytes computed above.
  tables.xWeights = block;
  tables.xOffsets = block + dstW;
  tables.yWeights = block + 2 * static_cast<size_t>(dstW);
  tables.yOffsets = tables.yWeights + dstH;
  tables.maxBox = maxBox;

  uint32_t xBegin = 0, xEnd = 0;
  // The stride is bytes per pixel here and the pitch for y, so both tables hold byte offsets.
  // Field bilinear samples as plain bilinear across x; only the y call sees the field method.
  BuildResizeSampleTable(dstW, request.src.width, tables.xWeights, tables.xOffsets,
                         static_cast<int32_t>(traits.srcBytes), request.startX, request.stepX,
                         &xBegin, &xEnd, static_cast<uint32_t>(maxBox),
                         method == ResizeFieldBilinear ? uint32_t{ResizeBilinear} : method);
  xEnd = ClampXEndBeforeYTable(traits.clamp, xBegin, xEnd, dstW);
  BuildResizeSampleTable(dstH, request.src.height, tables.yWeights, tables.yOffsets,
                         request.src.pitch, request.startY, request.stepY, &tables.yBegin,
                         &tables.yEnd, static_cast<uint32_t>(maxBox), method);
  xEnd = ClampXEndAfterYTable(traits.clamp, xEnd, dstW);
  tables.segments = SegmentsOfRow(dstW, xBegin, xEnd);

  // The path is picked from the settled method, after bounds and segments are final, since the
  // walks read them as they stand.
  const RoutinePath path = traits.pathFor(method, request);
  switch (path.kind) {
    case PathKind::kNearest:
      WalkNearestRows(request, tables, traits.dstBytes, path);
      break;
    case PathKind::kBands:
      WalkBands(request, tables, traits.dstBytes, path.bands);
      break;
    case PathKind::kAreaAverage:
      if (traits.areaShrink != nullptr) {
        traits.areaShrink(MakeAreaShrinkRequest(request, tables, traits.dstBytes, path.edgeBlend));
      }
      break;
  }
  // Common exit. The scalar and SSE helpers leave no MMX state: nothing to clear.
  std::free(block);
}

}  // namespace korvalis
