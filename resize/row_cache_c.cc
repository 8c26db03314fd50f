// Scalar reference of the row-cache helpers.
//
//   RowCacheFill24   c_i = lerp(p00, p01, wx_i)    3-byte pixels, p01 = p00 + 3
//   RowCacheBlend    d_j = lerp(u_j, l_j, wy_k)    byte j of the rows, k = j mod pixelBytes
//
// lerp(a, b, w) = a + floor((b - a) * w / 256); wy_k is byte k of the y weight word.
#include "resize/row_cache.h"

namespace korvalis {

void RowCacheFill24(uint8_t* dst, const uint8_t* srcRow, const uint32_t* /*unused*/,
                    const uint32_t* xOffsets, const uint32_t* xWeights, uint32_t count) {
  scalar::Line<Bgr24, Bgr24, LineFormula::kHorizontal>(dst, srcRow, nullptr, xOffsets, xWeights, 0,
                                                       0, count);
}

void RowCacheBlend(uint8_t* dst, const uint8_t* upper, const uint8_t* lower, uint32_t yWeight,
                   uint32_t count, uint32_t pixelBytes) {
  for (uint32_t i = 0; i < count; ++i) {
    for (uint32_t k = 0; k < pixelBytes; ++k) {
      const size_t j = static_cast<size_t>(i) * pixelBytes + k;
      dst[j] = static_cast<uint8_t>(
          LerpByte(upper[j], lower[j], LaneWeight(yWeight, static_cast<int>(k))));
    }
  }
}

}  // namespace korvalis
