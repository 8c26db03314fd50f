// Resize 24-bit to 32-bit: the line helpers and their table.
#ifndef KORVALIS_RESIZE_RESIZE_24_32_H
#define KORVALIS_RESIZE_RESIZE_24_32_H

#include "resize/line_procs.h"

namespace korvalis {

// Scalar reference helpers (resize_24_32_c.cc). Every pixel they write has 0xFF as its
// fourth byte.
void ResizeNearestRow24To32(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                            const uint32_t* xOffsets, uint32_t count);
#define KORVALIS_RESIZE_LINE_PROC(name)                                           \
  void name(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,      \
            const uint32_t* xOffsets, const uint32_t* xWeights, int32_t srcPitch, \
            uint32_t yWeight, uint32_t count)
KORVALIS_RESIZE_LINE_PROC(ResizeLineHorizontal24To32);
KORVALIS_RESIZE_LINE_PROC(ResizeLineVertical24To32);
KORVALIS_RESIZE_LINE_PROC(ResizeLineTopLeft24To32);
KORVALIS_RESIZE_LINE_PROC(ResizeLineTop24To32);
KORVALIS_RESIZE_LINE_PROC(ResizeLineLeft24To32);
KORVALIS_RESIZE_LINE_PROC(ResizeLineInner24To32);
KORVALIS_RESIZE_LINE_PROC(ResizeLineRight24To32);
KORVALIS_RESIZE_LINE_PROC(ResizeLineBottomLeft24To32);
KORVALIS_RESIZE_LINE_PROC(ResizeLineBottom24To32);
#undef KORVALIS_RESIZE_LINE_PROC

// The helpers of Resize24To32 as a table: the scalar table is complete; a SIMD table
// overrides the entries it implements and keeps the scalar ones for the rest.
// nearestRowLine is nearestRow in a line-helper slot (the nearest edge segments call the
// row helper with the segment's first column); a table that overrides nearestRow gives
// it as scalar::NearestRowAsLine of its own row helper.
struct Resize24To32Kernels {
  ResizeNearestRowProc nearestRow;
  ResizeLineProc nearestRowLine;
  ResizeLineProc horizontal, vertical;
  ResizeLineProc topLeft, top;
  ResizeLineProc left, inner, right;
  ResizeLineProc bottomLeft, bottom;
};

const Resize24To32Kernels& Resize24To32KernelsScalar();
// The table for this processor (CpuFeatures()), looked up on every call.
const Resize24To32Kernels& Resize24To32KernelsForCpu();

// SIMD levels (resize_24_32_sse2.cc, resize_24_32_avx2.cc): the scalar table with the
// nearest rows (and the nearest edge segments) and the bilinear Inner helper replaced; the
// same bytes.
void ResizeNearestRow24To32_SSE2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                 const uint32_t* xOffsets, uint32_t count);
void ResizeNearestRow24To32_AVX2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                 const uint32_t* xOffsets, uint32_t count);
void ResizeLineInner24To32_SSE2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                const uint32_t* xOffsets, const uint32_t* xWeights,
                                int32_t srcPitch, uint32_t yWeight, uint32_t count);
void ResizeLineInner24To32_AVX2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                const uint32_t* xOffsets, const uint32_t* xWeights,
                                int32_t srcPitch, uint32_t yWeight, uint32_t count);
const Resize24To32Kernels& Resize24To32KernelsSse2();
const Resize24To32Kernels& Resize24To32KernelsAvx2();

}  // namespace korvalis

#endif  // KORVALIS_RESIZE_RESIZE_24_32_H
