// Resize 32-bit to 24-bit: the line helpers and their table.
#ifndef KORVALIS_RESIZE_RESIZE_32_24_H
#define KORVALIS_RESIZE_RESIZE_32_24_H

#include "resize/line_procs.h"

namespace korvalis {

// Scalar reference helpers (resize_32_24_c.cc). The nearest edge segments use
// ResizeNearestLineTo24 (resize_24_24.h), which takes the first three bytes of a pixel of
// either size.
void ResizeNearestRow32To24(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                            const uint32_t* xOffsets, uint32_t count);
#define KORVALIS_RESIZE_LINE_PROC(name)                                           \
  void name(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,      \
            const uint32_t* xOffsets, const uint32_t* xWeights, int32_t srcPitch, \
            uint32_t yWeight, uint32_t count)
KORVALIS_RESIZE_LINE_PROC(ResizeLineHorizontal32To24);
KORVALIS_RESIZE_LINE_PROC(ResizeLineVertical32To24);
KORVALIS_RESIZE_LINE_PROC(ResizeLineTopLeft32To24);
KORVALIS_RESIZE_LINE_PROC(ResizeLineTop32To24);
KORVALIS_RESIZE_LINE_PROC(ResizeLineLeft32To24);
KORVALIS_RESIZE_LINE_PROC(ResizeLineInner32To24);
KORVALIS_RESIZE_LINE_PROC(ResizeLineRight32To24);
KORVALIS_RESIZE_LINE_PROC(ResizeLineBottomLeft32To24);
KORVALIS_RESIZE_LINE_PROC(ResizeLineBottom32To24);
#undef KORVALIS_RESIZE_LINE_PROC

// The helpers of Resize32To24 as a table: the scalar table is complete; a SIMD table
// overrides the entries it implements and keeps the scalar ones for the rest.
struct Resize32To24Kernels {
  ResizeNearestRowProc nearestRow;
  ResizeLineProc nearestLine;  // the nearest edge segments
  ResizeLineProc horizontal, vertical;
  ResizeLineProc topLeft, top;
  ResizeLineProc left, inner, right;
  ResizeLineProc bottomLeft, bottom;
};

const Resize32To24Kernels& Resize32To24KernelsScalar();
// The table for this processor (CpuFeatures()), looked up on every call.
const Resize32To24Kernels& Resize32To24KernelsForCpu();

// SIMD levels (resize_32_24_sse2.cc, _ssse3.cc, _avx2.cc): the scalar table with the
// nearest rows replaced (and, at the SSE2 and AVX2 levels, the bilinear Inner helper); the
// same bytes.
void ResizeNearestRow32To24_SSE2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                 const uint32_t* xOffsets, uint32_t count);
void ResizeNearestRow32To24_SSSE3(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                  const uint32_t* xOffsets, uint32_t count);
void ResizeNearestRow32To24_AVX2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                 const uint32_t* xOffsets, uint32_t count);
void ResizeLineInner32To24_SSE2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                const uint32_t* xOffsets, const uint32_t* xWeights,
                                int32_t srcPitch, uint32_t yWeight, uint32_t count);
void ResizeLineInner32To24_AVX2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                const uint32_t* xOffsets, const uint32_t* xWeights,
                                int32_t srcPitch, uint32_t yWeight, uint32_t count);
const Resize32To24Kernels& Resize32To24KernelsSse2();
const Resize32To24Kernels& Resize32To24KernelsSsse3();
const Resize32To24Kernels& Resize32To24KernelsAvx2();

}  // namespace korvalis

#endif  // KORVALIS_RESIZE_RESIZE_32_24_H
