// Resize 32-bit to 32-bit: the line helpers, the two straight-row forms and their table.
#ifndef KORVALIS_RESIZE_RESIZE_32_32_H
#define KORVALIS_RESIZE_RESIZE_32_32_H

#include "resize/line_procs.h"

namespace korvalis {

// Scalar reference helpers (resize_32_32_c.cc). All four bytes of a pixel, X included,
// are sampled, interpolated and stored like colour channels.
void ResizeNearestRow32To32(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                            const uint32_t* xOffsets, uint32_t count);
void ResizeRowVertical32To32(uint8_t* dst, const uint8_t* srcRow, const uint32_t* unused,
                             int32_t srcPitch, uint32_t yWeight, uint32_t count);
void ResizeRowHorizontal32To32(uint8_t* dst, const uint8_t* srcRow, const uint32_t* unused,
                               const uint32_t* xOffsets, const uint32_t* xWeights, uint32_t count);
#define KORVALIS_RESIZE_LINE_PROC(name)                                           \
  void name(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,      \
            const uint32_t* xOffsets, const uint32_t* xWeights, int32_t srcPitch, \
            uint32_t yWeight, uint32_t count)
KORVALIS_RESIZE_LINE_PROC(ResizeLineTopLeft32To32);
KORVALIS_RESIZE_LINE_PROC(ResizeLineTop32To32);
KORVALIS_RESIZE_LINE_PROC(ResizeLineTopRight32To32);
KORVALIS_RESIZE_LINE_PROC(ResizeLineLeft32To32);
KORVALIS_RESIZE_LINE_PROC(ResizeLineInner32To32);
KORVALIS_RESIZE_LINE_PROC(ResizeLineRight32To32);
KORVALIS_RESIZE_LINE_PROC(ResizeLineBottomLeft32To32);
KORVALIS_RESIZE_LINE_PROC(ResizeLineBottom32To32);
KORVALIS_RESIZE_LINE_PROC(ResizeLineBottomRight32To32);
#undef KORVALIS_RESIZE_LINE_PROC

// The helpers of Resize32To32 as a table: the scalar table is complete; a SIMD table
// overrides the entries it implements and keeps the scalar ones for the rest.
struct Row32Plan;

struct Resize32To32Kernels {
  ResizeNearestRowProc nearestRow;
  ResizeRowVerticalProc rowVertical;
  ResizeRowHorizontalProc rowHorizontal;
  ResizeLineProc topLeft, top, topRight;
  ResizeLineProc left, inner, right;
  ResizeLineProc bottomLeft, bottom, bottomRight;
  // The nearest row from a per-call plan (resize_32_32_plan.h); none: nearestRow only.
  void (*plannedNearestRow)(uint8_t* dst, const uint8_t* srcRow, const Row32Plan& plan);
};

const Resize32To32Kernels& Resize32To32KernelsScalar();
// The table for this processor (CpuFeatures()), looked up on every call.
const Resize32To32Kernels& Resize32To32KernelsForCpu();

// SIMD levels, each the scalar table with what it implements replaced, giving the same
// bytes: SSE2 (resize_32_32_sse2.cc) the nearest row, Inner and the two straight rows;
// AVX2 (resize_32_32_avx2.cc) Inner and the top and bottom bands on four pixels per step,
// and the planned nearest row.
void ResizeNearestRow32To32_SSE2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                 const uint32_t* xOffsets, uint32_t count);
void ResizeLineInner32To32_SSE2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                const uint32_t* xOffsets, const uint32_t* xWeights,
                                int32_t srcPitch, uint32_t yWeight, uint32_t count);
void ResizeRowHorizontal32To32_SSE2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* unused,
                                    const uint32_t* xOffsets, const uint32_t* xWeights,
                                    uint32_t count);
void ResizeRowVertical32To32_SSE2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* unused,
                                  int32_t srcPitch, uint32_t yWeight, uint32_t count);
void ResizeLineInner32To32_AVX2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                const uint32_t* xOffsets, const uint32_t* xWeights,
                                int32_t srcPitch, uint32_t yWeight, uint32_t count);
// lerp(bg, lerp(p00, p01, wx), wy): ResizeLineTop32To32 and ResizeLineBottom32To32.
void ResizeLineEdgeRow32To32_AVX2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                  const uint32_t* xOffsets, const uint32_t* xWeights,
                                  int32_t srcPitch, uint32_t yWeight, uint32_t count);
const Resize32To32Kernels& Resize32To32KernelsSse2();
const Resize32To32Kernels& Resize32To32KernelsAvx2();

}  // namespace korvalis

#endif  // KORVALIS_RESIZE_RESIZE_32_32_H
