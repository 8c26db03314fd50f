// Signatures of the resize line helpers and the scalar templates they are made from.
//
// Pixel i of a segment (0 <= i < count) is written at dst + i * dstBytes and samples
//   p00 = srcRow + xOffsets[i]   p01 = p00 + srcBytes
//   p10 = p00 + srcPitch         p11 = p10 + srcBytes
// with wx = xWeights[i], wy = yWeight and bg the BackgroundColor word, all as four lanes
// (byte k of a weight word weights lane k). lerp and combined() are those of
// pixel_lanes.h. A helper reads only the pixels its formula names and writes only its
// count pixels; count 0 writes nothing.
//
//   Nearest      p00
//   Horizontal   lerp(p00, p01, wx)
//   Vertical     lerp(p00, p10, wy)
//   Inner        lerp(lerp(p00, p01, wx), lerp(p10, p11, wx), wy)
//   EdgeRow      lerp(bg, lerp(p00, p01, wx), wy)                  top and bottom bands
//   EdgeColumn   lerp(lerp(bg, p00, wx), lerp(bg, p10, wx), wy)    left (and right) segments
//   EdgeRight    lerp(bg, lerp(p00, p10, wy), wx)                  right segment, 24/24, 32/32
//   CornerJoint  lerp(bg, p00, combined(wx, wy))                   corners, 24/24, 32/32
//   CornerSteps  lerp(bg, lerp(bg, p00, wx), wy)                   corners, other families
// On the axis along which a region lies outside the source the weight is the share of
// the destination pixel that the source covers (0 gives bg).
#ifndef KORVALIS_RESIZE_LINE_PROCS_H
#define KORVALIS_RESIZE_LINE_PROCS_H

#include <cstdint>

#include "base/rows.h"
#include "resize/pixel_lanes.h"

namespace korvalis {

using ResizeLineProc = void (*)(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                const uint32_t* xOffsets, const uint32_t* xWeights,
                                int32_t srcPitch, uint32_t yWeight, uint32_t count);

using ResizeNearestRowProc = void (*)(uint8_t* dst, const uint8_t* srcRow,
                                      const uint32_t* background, const uint32_t* xOffsets,
                                      uint32_t count);

// Straight-row forms: no x table (vertical) or no y weight (horizontal).
using ResizeRowVerticalProc = void (*)(uint8_t* dst, const uint8_t* srcRow, const uint32_t* unused,
                                       int32_t srcPitch, uint32_t yWeight, uint32_t count);
using ResizeRowHorizontalProc = void (*)(uint8_t* dst, const uint8_t* srcRow,
                                         const uint32_t* unused, const uint32_t* xOffsets,
                                         const uint32_t* xWeights, uint32_t count);

enum class LineFormula {
  kHorizontal,
  kVertical,
  kInner,
  kEdgeRow,
  kEdgeColumn,
  kEdgeRight,
  kCornerJoint,
  kCornerSteps,
};

namespace scalar {

template <class In, class Out>
void NearestRow(uint8_t* dst, const uint8_t* srcRow, const uint32_t* /*background*/,
                const uint32_t* xOffsets, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    Out::Store(dst + i * Out::kBytes,
               In::Load(OffsetBy(srcRow, static_cast<int32_t>(xOffsets[i]))));
  }
}

template <class In, class Out>
void NearestLine(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                 const uint32_t* xOffsets, const uint32_t* /*xWeights*/, int32_t /*srcPitch*/,
                 uint32_t /*yWeight*/, uint32_t count) {
  NearestRow<In, Out>(dst, srcRow, background, xOffsets, count);
}

// A ResizeNearestRowProc in a ResizeLineProc slot, for families whose nearest edge
// segments call the row helper with the segment's first column.
template <ResizeNearestRowProc Row>
void NearestRowAsLine(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                      const uint32_t* xOffsets, const uint32_t* /*xWeights*/, int32_t /*srcPitch*/,
                      uint32_t /*yWeight*/, uint32_t count) {
  Row(dst, srcRow, background, xOffsets, count);
}

template <class In, class Out, LineFormula F>
void Line(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background, const uint32_t* xOffsets,
          const uint32_t* xWeights, int32_t srcPitch, uint32_t yWeight, uint32_t count) {
  constexpr bool kBlends = F == LineFormula::kEdgeRow || F == LineFormula::kEdgeColumn ||
                           F == LineFormula::kEdgeRight || F == LineFormula::kCornerJoint ||
                           F == LineFormula::kCornerSteps;
  Lanes bg{};
  if constexpr (kBlends) bg = LanesOfWord(*background);
  const uint32_t wy = yWeight;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* p00 = OffsetBy(srcRow, static_cast<int32_t>(xOffsets[i]));
    const uint32_t wx = F == LineFormula::kVertical ? 0u : xWeights[i];
    Lanes v;
    if constexpr (F == LineFormula::kHorizontal) {
      v = LerpLanes(In::Load(p00), In::Load(p00 + In::kBytes), wx);
    } else if constexpr (F == LineFormula::kVertical) {
      v = LerpLanes(In::Load(p00), In::Load(OffsetBy(p00, srcPitch)), wy);
    } else if constexpr (F == LineFormula::kInner) {
      const uint8_t* p10 = OffsetBy(p00, srcPitch);
      v = LerpLanes(LerpLanes(In::Load(p00), In::Load(p00 + In::kBytes), wx),
                    LerpLanes(In::Load(p10), In::Load(p10 + In::kBytes), wx), wy);
    } else if constexpr (F == LineFormula::kEdgeRow) {
      v = LerpLanes(bg, LerpLanes(In::Load(p00), In::Load(p00 + In::kBytes), wx), wy);
    } else if constexpr (F == LineFormula::kEdgeColumn) {
      v = LerpLanes(LerpLanes(bg, In::Load(p00), wx),
                    LerpLanes(bg, In::Load(OffsetBy(p00, srcPitch)), wx), wy);
    } else if constexpr (F == LineFormula::kEdgeRight) {
      v = LerpLanes(bg, LerpLanes(In::Load(p00), In::Load(OffsetBy(p00, srcPitch)), wy), wx);
    } else if constexpr (F == LineFormula::kCornerJoint) {
      v = LerpLanes(bg, In::Load(p00), CombinedWeight(wx, wy));
    } else {
      v = LerpLanes(bg, LerpLanes(bg, In::Load(p00), wx), wy);
    }
    Out::Store(dst + i * Out::kBytes, v);
  }
  // Scalar lanes leave no SIMD state behind: the MMX-state clear has nothing to do.
}

}  // namespace scalar
}  // namespace korvalis

#endif  // KORVALIS_RESIZE_LINE_PROCS_H
