// Resize 24-bit to 24-bit: the line helpers and their table.
#ifndef KORVALIS_RESIZE_RESIZE_24_24_H
#define KORVALIS_RESIZE_RESIZE_24_24_H

#include "resize/line_procs.h"

namespace korvalis {

// Scalar reference helpers (resize_24_24_c.cc).
void ResizeNearestRow24To24(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                            const uint32_t* xOffsets, uint32_t count);
#define KORVALIS_RESIZE_LINE_PROC(name)                                           \
  void name(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,      \
            const uint32_t* xOffsets, const uint32_t* xWeights, int32_t srcPitch, \
            uint32_t yWeight, uint32_t count)
KORVALIS_RESIZE_LINE_PROC(ResizeNearestLineTo24);
KORVALIS_RESIZE_LINE_PROC(ResizeLineHorizontal24To24);
KORVALIS_RESIZE_LINE_PROC(ResizeLineVertical24To24);
KORVALIS_RESIZE_LINE_PROC(ResizeLineTopLeft24To24);
KORVALIS_RESIZE_LINE_PROC(ResizeLineTop24To24);
KORVALIS_RESIZE_LINE_PROC(ResizeLineTopRight24To24);
KORVALIS_RESIZE_LINE_PROC(ResizeLineLeft24To24);
KORVALIS_RESIZE_LINE_PROC(ResizeLineInner24To24);
KORVALIS_RESIZE_LINE_PROC(ResizeLineRight24To24);
KORVALIS_RESIZE_LINE_PROC(ResizeLineBottomLeft24To24);
KORVALIS_RESIZE_LINE_PROC(ResizeLineBottom24To24);
KORVALIS_RESIZE_LINE_PROC(ResizeLineBottomRight24To24);
#undef KORVALIS_RESIZE_LINE_PROC

// The helpers of Resize24To24 as a table: the scalar table is complete; a SIMD table
// overrides the entries it implements and keeps the scalar ones for the rest.
struct Resize24To24Kernels {
  ResizeNearestRowProc nearestRow;
  ResizeLineProc nearestLine;
  ResizeLineProc horizontal, vertical;
  ResizeLineProc topLeft, top, topRight;
  ResizeLineProc left, inner, right;
  ResizeLineProc bottomLeft, bottom, bottomRight;
};

const Resize24To24Kernels& Resize24To24KernelsScalar();
// The table for this processor (CpuFeatures()), looked up on every call.
const Resize24To24Kernels& Resize24To24KernelsForCpu();

// The SSE2 level (resize_24_24_sse2.cc): the scalar table with the nearest rows (and the
// nearest edge segments) and the Inner helper replaced.
void ResizeNearestRow24To24_SSE2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                 const uint32_t* xOffsets, uint32_t count);
void ResizeLineInner24To24_SSE2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                const uint32_t* xOffsets, const uint32_t* xWeights,
                                int32_t srcPitch, uint32_t yWeight, uint32_t count);
const Resize24To24Kernels& Resize24To24KernelsSse2();
// The SSSE3 level (resize_24_24_ssse3.cc): the SSE2 table with the nearest rows packed
// by byte shuffles.
void ResizeNearestRow24To24_SSSE3(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                  const uint32_t* xOffsets, uint32_t count);
const Resize24To24Kernels& Resize24To24KernelsSsse3();
// The AVX2 level (resize_24_24_avx2.cc): the SSE2 table with the nearest rows on eight
// pixels a step and Inner on four.
void ResizeNearestRow24To24_AVX2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                 const uint32_t* xOffsets, uint32_t count);
void ResizeLineInner24To24_AVX2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                const uint32_t* xOffsets, const uint32_t* xWeights,
                                int32_t srcPitch, uint32_t yWeight, uint32_t count);
const Resize24To24Kernels& Resize24To24KernelsAvx2();

}  // namespace korvalis

#endif  // KORVALIS_RESIZE_RESIZE_24_24_H
