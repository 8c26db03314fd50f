// Scalar reference of the 24-bit to 32-bit resize helpers.
//
// Source pixels are three bytes B, G, R, read as exactly three bytes; destination pixels
// are B, G, R from the formula and 0xFF as the fourth byte, whatever the path. lerp is
// a + floor((b - a) * w / 256) per lane.
//
//   ResizeNearestRow24To32        p00
//   ResizeLineHorizontal24To32    lerp(p00, p01, wx)
//   ResizeLineVertical24To32      lerp(p00, p10, wy)
//   ResizeLineInner24To32         lerp(lerp(p00, p01, wx), lerp(p10, p11, wx), wy)
//   ResizeLineTop24To32           lerp(bg, lerp(p00, p01, wx), wy)
//   ResizeLineBottom24To32        the same
//   ResizeLineLeft24To32          lerp(lerp(bg, p00, wx), lerp(bg, p10, wx), wy)
//   ResizeLineRight24To32         the same as Left
//   ResizeLineTopLeft24To32       lerp(bg, lerp(bg, p00, wx), wy)
//   ResizeLineBottomLeft24To32    the same
//
// p01 is 3 bytes after p00, p10 one srcPitch after it; bg is the background word as
// four lanes (only B, G, R reach the destination). Weights 0..255 per lane; every lerp
// lies between its two operands.
#include "resize/resize_24_32.h"

namespace korvalis {

using F = LineFormula;

void ResizeNearestRow24To32(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                            const uint32_t* xOffsets, uint32_t count) {
  scalar::NearestRow<Bgr24, Bgr32Opaque>(dst, srcRow, background, xOffsets, count);
}

#define KORVALIS_DEFINE_LINE(name, body)                                          \
  void name(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,      \
            const uint32_t* xOffsets, const uint32_t* xWeights, int32_t srcPitch, \
            uint32_t yWeight, uint32_t count) {                                   \
    body(dst, srcRow, background, xOffsets, xWeights, srcPitch, yWeight, count);  \
  }

KORVALIS_DEFINE_LINE(ResizeLineHorizontal24To32, (scalar::Line<Bgr24, Bgr32Opaque, F::kHorizontal>))
KORVALIS_DEFINE_LINE(ResizeLineVertical24To32, (scalar::Line<Bgr24, Bgr32Opaque, F::kVertical>))
KORVALIS_DEFINE_LINE(ResizeLineTopLeft24To32, (scalar::Line<Bgr24, Bgr32Opaque, F::kCornerSteps>))
KORVALIS_DEFINE_LINE(ResizeLineTop24To32, (scalar::Line<Bgr24, Bgr32Opaque, F::kEdgeRow>))
KORVALIS_DEFINE_LINE(ResizeLineLeft24To32, (scalar::Line<Bgr24, Bgr32Opaque, F::kEdgeColumn>))
KORVALIS_DEFINE_LINE(ResizeLineInner24To32, (scalar::Line<Bgr24, Bgr32Opaque, F::kInner>))
KORVALIS_DEFINE_LINE(ResizeLineRight24To32, (scalar::Line<Bgr24, Bgr32Opaque, F::kEdgeColumn>))
KORVALIS_DEFINE_LINE(ResizeLineBottomLeft24To32,
                     (scalar::Line<Bgr24, Bgr32Opaque, F::kCornerSteps>))
KORVALIS_DEFINE_LINE(ResizeLineBottom24To32, (scalar::Line<Bgr24, Bgr32Opaque, F::kEdgeRow>))
#undef KORVALIS_DEFINE_LINE

const Resize24To32Kernels& Resize24To32KernelsScalar() {
  static const Resize24To32Kernels kScalar = {
      ResizeNearestRow24To32,     scalar::NearestRowAsLine<ResizeNearestRow24To32>,
      ResizeLineHorizontal24To32, ResizeLineVertical24To32,
      ResizeLineTopLeft24To32,    ResizeLineTop24To32,
      ResizeLineLeft24To32,       ResizeLineInner24To32,
      ResizeLineRight24To32,      ResizeLineBottomLeft24To32,
      ResizeLineBottom24To32,
  };
  return kScalar;
}

}  // namespace korvalis
