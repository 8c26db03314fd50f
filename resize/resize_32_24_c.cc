// Scalar reference of the 32-bit to 24-bit resize helpers.
//
// Source pixels are four lanes B, G, R, X; X is interpolated like the others but never
// stored. Destination pixels are written as exactly three bytes B, G, R. lerp is
// a + floor((b - a) * w / 256) per lane.
//
//   ResizeNearestRow32To24        p00
//   ResizeLineHorizontal32To24    lerp(p00, p01, wx)
//   ResizeLineVertical32To24      lerp(p00, p10, wy)
//   ResizeLineInner32To24         lerp(lerp(p00, p01, wx), lerp(p10, p11, wx), wy)
//   ResizeLineTop32To24           lerp(bg, lerp(p00, p01, wx), wy)
//   ResizeLineBottom32To24        the same
//   ResizeLineLeft32To24          lerp(lerp(bg, p00, wx), lerp(bg, p10, wx), wy)
//   ResizeLineRight32To24         the same as Left
//   ResizeLineTopLeft32To24       lerp(bg, lerp(bg, p00, wx), wy)
//   ResizeLineBottomLeft32To24    the same
//
// p01 is 4 bytes after p00, p10 one srcPitch after it; bg is the background word as
// four lanes. Weights 0..255 per lane; every lerp lies between its two operands.
#include "resize/resize_24_24.h"
#include "resize/resize_32_24.h"

namespace korvalis {

using F = LineFormula;

void ResizeNearestRow32To24(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                            const uint32_t* xOffsets, uint32_t count) {
  scalar::NearestRow<Bgrx32, Bgr24>(dst, srcRow, background, xOffsets, count);
}

#define KORVALIS_DEFINE_LINE(name, body)                                          \
  void name(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,      \
            const uint32_t* xOffsets, const uint32_t* xWeights, int32_t srcPitch, \
            uint32_t yWeight, uint32_t count) {                                   \
    body(dst, srcRow, background, xOffsets, xWeights, srcPitch, yWeight, count);  \
  }

KORVALIS_DEFINE_LINE(ResizeLineHorizontal32To24, (scalar::Line<Bgrx32, Bgr24, F::kHorizontal>))
KORVALIS_DEFINE_LINE(ResizeLineVertical32To24, (scalar::Line<Bgrx32, Bgr24, F::kVertical>))
KORVALIS_DEFINE_LINE(ResizeLineTopLeft32To24, (scalar::Line<Bgrx32, Bgr24, F::kCornerSteps>))
KORVALIS_DEFINE_LINE(ResizeLineTop32To24, (scalar::Line<Bgrx32, Bgr24, F::kEdgeRow>))
KORVALIS_DEFINE_LINE(ResizeLineLeft32To24, (scalar::Line<Bgrx32, Bgr24, F::kEdgeColumn>))
KORVALIS_DEFINE_LINE(ResizeLineInner32To24, (scalar::Line<Bgrx32, Bgr24, F::kInner>))
KORVALIS_DEFINE_LINE(ResizeLineRight32To24, (scalar::Line<Bgrx32, Bgr24, F::kEdgeColumn>))
KORVALIS_DEFINE_LINE(ResizeLineBottomLeft32To24, (scalar::Line<Bgrx32, Bgr24, F::kCornerSteps>))
KORVALIS_DEFINE_LINE(ResizeLineBottom32To24, (scalar::Line<Bgrx32, Bgr24, F::kEdgeRow>))
#undef KORVALIS_DEFINE_LINE

const Resize32To24Kernels& Resize32To24KernelsScalar() {
  static const Resize32To24Kernels kScalar = {
      ResizeNearestRow32To24,     ResizeNearestLineTo24,   ResizeLineHorizontal32To24,
      ResizeLineVertical32To24,   ResizeLineTopLeft32To24, ResizeLineTop32To24,
      ResizeLineLeft32To24,       ResizeLineInner32To24,   ResizeLineRight32To24,
      ResizeLineBottomLeft32To24, ResizeLineBottom32To24,
  };
  return kScalar;
}

}  // namespace korvalis
