// SIMD helpers of the 32-bit to 32-bit resize (resize_32_32_sse2.cc, *_avx2.cc), for the
// routine's kernel table. Each gives the bytes of the scalar helper of the same formula
// (line_procs.h, formats Bgrx32 to Bgrx32) exactly; all four bytes of a pixel, X
// included, are interpolated like colour channels.
//
//   ResizeNearestRow32To32_SSE2      p00
//   ResizeLineInner32To32_SSE2       lerp(lerp(p00, p01, wx), lerp(p10, p11, wx), wy)
//   ResizeRowHorizontal32To32_SSE2   lerp(p00, p01, wx)           (no y weight)
//   ResizeRowVertical32To32_SSE2     lerp(s_i, t_i, wy)           (no x table: pixel i of
//                                    srcRow and the pixel srcPitch bytes after it)
#ifndef KORVALIS_RESIZE_RESIZE_32_32_SIMD_H
#define KORVALIS_RESIZE_RESIZE_32_32_SIMD_H

#include <cstdint>

namespace korvalis {

void ResizeNearestRow32To32_SSE2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                 const uint32_t* xOffsets, uint32_t count);
void ResizeLineInner32To32_SSE2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                const uint32_t* xOffsets, const uint32_t* xWeights,
                                int32_t srcPitch, uint32_t yWeight, uint32_t count);
// AVX2 (resize_32_32_avx2.cc), the same bytes as the SSE2 and the scalar Inner helper.
void ResizeLineInner32To32_AVX2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                const uint32_t* xOffsets, const uint32_t* xWeights,
                                int32_t srcPitch, uint32_t yWeight, uint32_t count);
void ResizeRowHorizontal32To32_SSE2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* unused,
                                    const uint32_t* xOffsets, const uint32_t* xWeights,
                                    uint32_t count);
void ResizeRowVertical32To32_SSE2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* unused,
                                  int32_t srcPitch, uint32_t yWeight, uint32_t count);

}  // namespace korvalis

#endif  // KORVALIS_RESIZE_RESIZE_32_32_SIMD_H
