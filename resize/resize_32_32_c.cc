// Scalar reference of the 32-bit to 32-bit resize helpers.
//
// Pixels are four lanes B, G, R, X, all four read, interpolated and stored. lerp is
// a + floor((b - a) * w / 256) per lane, combined(wx, wy) = floor(wx * wy / 256).
//
//   ResizeNearestRow32To32      p00
//   ResizeRowVertical32To32     lerp(s_i, t_i, wy)   s_i pixel i of srcRow, t_i srcPitch below
//   ResizeRowHorizontal32To32   lerp(p00, p01, wx)   no y weight
//   ResizeLineInner32To32       lerp(lerp(p00, p01, wx), lerp(p10, p11, wx), wy)
//   ResizeLineTop32To32         lerp(bg, lerp(p00, p01, wx), wy)
//   ResizeLineBottom32To32      the same
//   ResizeLineLeft32To32        lerp(lerp(bg, p00, wx), lerp(bg, p10, wx), wy)
//   ResizeLineRight32To32       lerp(bg, lerp(p00, p10, wy), wx)
//   the four corners            lerp(bg, p00, combined(wx, wy))
//
// p01 is 4 bytes after p00, p10 one srcPitch after it; bg is the background word as four
// lanes, X included. Weights 0..255 per lane; every lerp lies between its two operands.
#include "resize/resize_32_32.h"

namespace korvalis {

using F = LineFormula;

void ResizeNearestRow32To32(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                            const uint32_t* xOffsets, uint32_t count) {
  scalar::NearestRow<Bgrx32, Bgrx32>(dst, srcRow, background, xOffsets, count);
}

void ResizeRowVertical32To32(uint8_t* dst, const uint8_t* srcRow, const uint32_t* /*unused*/,
                             int32_t srcPitch, uint32_t yWeight, uint32_t count) {
  const uint8_t* nextRow = OffsetBy(srcRow, srcPitch);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = static_cast<size_t>(i) * 4;
    Bgrx32::Store(dst + at,
                  LerpLanes(Bgrx32::Load(srcRow + at), Bgrx32::Load(nextRow + at), yWeight));
  }
}

void ResizeRowHorizontal32To32(uint8_t* dst, const uint8_t* srcRow, const uint32_t* /*unused*/,
                               const uint32_t* xOffsets, const uint32_t* xWeights, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* p00 = OffsetBy(srcRow, static_cast<int32_t>(xOffsets[i]));
    Bgrx32::Store(dst + static_cast<size_t>(i) * 4,
                  LerpLanes(Bgrx32::Load(p00), Bgrx32::Load(p00 + 4), xWeights[i]));
  }
}

#define KORVALIS_DEFINE_LINE(name, body)                                          \
  void name(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,      \
            const uint32_t* xOffsets, const uint32_t* xWeights, int32_t srcPitch, \
            uint32_t yWeight, uint32_t count) {                                   \
    body(dst, srcRow, background, xOffsets, xWeights, srcPitch, yWeight, count);  \
  }

KORVALIS_DEFINE_LINE(ResizeLineTopLeft32To32, (scalar::Line<Bgrx32, Bgrx32, F::kCornerJoint>))
KORVALIS_DEFINE_LINE(ResizeLineTop32To32, (scalar::Line<Bgrx32, Bgrx32, F::kEdgeRow>))
KORVALIS_DEFINE_LINE(ResizeLineTopRight32To32, (scalar::Line<Bgrx32, Bgrx32, F::kCornerJoint>))
KORVALIS_DEFINE_LINE(ResizeLineLeft32To32, (scalar::Line<Bgrx32, Bgrx32, F::kEdgeColumn>))
KORVALIS_DEFINE_LINE(ResizeLineInner32To32, (scalar::Line<Bgrx32, Bgrx32, F::kInner>))
KORVALIS_DEFINE_LINE(ResizeLineRight32To32, (scalar::Line<Bgrx32, Bgrx32, F::kEdgeRight>))
KORVALIS_DEFINE_LINE(ResizeLineBottomLeft32To32, (scalar::Line<Bgrx32, Bgrx32, F::kCornerJoint>))
KORVALIS_DEFINE_LINE(ResizeLineBottom32To32, (scalar::Line<Bgrx32, Bgrx32, F::kEdgeRow>))
KORVALIS_DEFINE_LINE(ResizeLineBottomRight32To32, (scalar::Line<Bgrx32, Bgrx32, F::kCornerJoint>))
#undef KORVALIS_DEFINE_LINE

const Resize32To32Kernels& Resize32To32KernelsScalar() {
  static const Resize32To32Kernels kScalar = {
      ResizeNearestRow32To32,
      ResizeRowVertical32To32,
      ResizeRowHorizontal32To32,
      ResizeLineTopLeft32To32,
      ResizeLineTop32To32,
      ResizeLineTopRight32To32,
      ResizeLineLeft32To32,
      ResizeLineInner32To32,
      ResizeLineRight32To32,
      ResizeLineBottomLeft32To32,
      ResizeLineBottom32To32,
      ResizeLineBottomRight32To32,
      nullptr,
  };
  return kScalar;
}

}  // namespace korvalis
