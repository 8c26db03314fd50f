// Scalar reference of the 24-bit to 24-bit resize helpers.
//
// Pixels are three bytes B, G, R, read and written as exactly three bytes; lerp is
// a + floor((b - a) * w / 256) per lane, combined(wx, wy) = floor(wx * wy / 256).
//
//   ResizeNearestRow24To24, ResizeNearestLineTo24   p00
//   ResizeLineHorizontal24To24                       lerp(p00, p01, wx)
//   ResizeLineVertical24To24                         lerp(p00, p10, wy)
//   ResizeLineInner24To24                            lerp(lerp(p00, p01, wx), lerp(p10, p11, wx),
//   wy) ResizeLineTop24To24, ResizeLineBottom24To24      lerp(bg, lerp(p00, p01, wx), wy)
//   ResizeLineLeft24To24                             lerp(lerp(bg, p00, wx), lerp(bg, p10, wx), wy)
//   ResizeLineRight24To24                            lerp(bg, lerp(p00, p10, wy), wx)
//   the four corners                                 lerp(bg, p00, combined(wx, wy))
//
// p01 is 3 bytes after p00, p10 one srcPitch after it; weights 0..255 per lane, results
// always between the two operands of each lerp.
#include "resize/resize_24_24.h"

namespace korvalis {

using F = LineFormula;

void ResizeNearestRow24To24(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                            const uint32_t* xOffsets, uint32_t count) {
  scalar::NearestRow<Bgr24, Bgr24>(dst, srcRow, background, xOffsets, count);
}

#define KORVALIS_DEFINE_LINE(name, body)                                          \
  void name(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,      \
            const uint32_t* xOffsets, const uint32_t* xWeights, int32_t srcPitch, \
            uint32_t yWeight, uint32_t count) {                                   \
    body(dst, srcRow, background, xOffsets, xWeights, srcPitch, yWeight, count);  \
  }

KORVALIS_DEFINE_LINE(ResizeNearestLineTo24, (scalar::NearestLine<Bgr24, Bgr24>))
KORVALIS_DEFINE_LINE(ResizeLineHorizontal24To24, (scalar::Line<Bgr24, Bgr24, F::kHorizontal>))
KORVALIS_DEFINE_LINE(ResizeLineVertical24To24, (scalar::Line<Bgr24, Bgr24, F::kVertical>))
KORVALIS_DEFINE_LINE(ResizeLineTopLeft24To24, (scalar::Line<Bgr24, Bgr24, F::kCornerJoint>))
KORVALIS_DEFINE_LINE(ResizeLineTop24To24, (scalar::Line<Bgr24, Bgr24, F::kEdgeRow>))
KORVALIS_DEFINE_LINE(ResizeLineTopRight24To24, (scalar::Line<Bgr24, Bgr24, F::kCornerJoint>))
KORVALIS_DEFINE_LINE(ResizeLineLeft24To24, (scalar::Line<Bgr24, Bgr24, F::kEdgeColumn>))
KORVALIS_DEFINE_LINE(ResizeLineInner24To24, (scalar::Line<Bgr24, Bgr24, F::kInner>))
KORVALIS_DEFINE_LINE(ResizeLineRight24To24, (scalar::Line<Bgr24, Bgr24, F::kEdgeRight>))
KORVALIS_DEFINE_LINE(ResizeLineBottomLeft24To24, (scalar::Line<Bgr24, Bgr24, F::kCornerJoint>))
KORVALIS_DEFINE_LINE(ResizeLineBottom24To24, (scalar::Line<Bgr24, Bgr24, F::kEdgeRow>))
KORVALIS_DEFINE_LINE(ResizeLineBottomRight24To24, (scalar::Line<Bgr24, Bgr24, F::kCornerJoint>))
#undef KORVALIS_DEFINE_LINE

const Resize24To24Kernels& Resize24To24KernelsScalar() {
  static const Resize24To24Kernels kScalar = {
      ResizeNearestRow24To24,      ResizeNearestLineTo24,      ResizeLineHorizontal24To24,
      ResizeLineVertical24To24,    ResizeLineTopLeft24To24,    ResizeLineTop24To24,
      ResizeLineTopRight24To24,    ResizeLineLeft24To24,       ResizeLineInner24To24,
      ResizeLineRight24To24,       ResizeLineBottomLeft24To24, ResizeLineBottom24To24,
      ResizeLineBottomRight24To24,
  };
  return kScalar;
}

}  // namespace korvalis
