// The pieces of the four area-average shrink families below their image drivers: the
// divide tails of the row kernels, the row kernels, the row-kernel selectors, the two
// shared box-average line routines, and the table of function pointers through which
// the drivers reach all of them (the seam where SIMD row kernels take the place of the
// scalar ones).
//
// This header includes nothing but <cstdint>, so SIMD sources may include it.
#ifndef KORVALIS_SHRINK_AREA_SHRINK_KERNELS_H
#define KORVALIS_SHRINK_AREA_SHRINK_KERNELS_H

#include <cstdint>

namespace korvalis {

// The four families, by source and destination pixel size.
enum class AreaShrinkFamily : uint32_t {
  k24To24 = 0,  // source B G R, destination B G R
  k24To32 = 1,  // source B G R, destination B G R X (X = 0xFF from the kernels)
  k32To24 = 2,  // source B G R X (X not used), destination B G R
  k32To32 = 3,  // source B G R X, destination B G R X (X averaged by the kernels)
};
constexpr uint32_t kAreaShrinkFamilyCount = 4;

// The largest box side the row kernels take; the selectors have one entry per box height
// 0 to kAreaShrinkMaxKernelBox.
constexpr uint32_t kAreaShrinkMaxKernelBox = 16;

// ---------------------------------------------------------------------------------------
// Divide tails.
//
// A row kernel divides each 16-bit lane sum of a box of N = rows x columns pixels by a
// fixed shift-add sequence chosen by the box (not by N alone):
//   s = s >> preShift; t = s; for each shift a in order: t = t >> a, s = s + t;
//   result = s >> finalShift
// in unsigned 16-bit arithmetic. Unused entries of `shifts` are 0.
struct AreaDivideTail {
  uint8_t preShift;
  uint8_t shiftCount;
  uint8_t shifts[6];
  uint8_t finalShift;
};

// The tail of a box `rows` high and `columns` wide (both 1 to 16) in a family. Sizes
// outside 1 to 16 give the tail that leaves a sum as it is.
const AreaDivideTail& AreaShrinkDivideTail(AreaShrinkFamily family, uint32_t rows,
                                           uint32_t columns);

// Applies a tail to one lane sum (0 to 65,280 for the kernels' boxes), exactly as a
// 16-bit SIMD lane does it.
constexpr uint32_t ApplyAreaDivideTail(const AreaDivideTail& tail, uint32_t sum) {
  uint32_t s = (sum & 0xFFFFu) >> tail.preShift;
  uint32_t t = s;
  for (uint32_t k = 0; k < tail.shiftCount; ++k) {
    t >>= tail.shifts[k];
    s = (s + t) & 0xFFFFu;
  }
  return s >> tail.finalShift;
}

// ---------------------------------------------------------------------------------------
// Row kernels: destination pixel j (0 <= j < dstWidth) of one row is the average of its
// box, kRows source rows of xCounts[j] pixels from srcRow + xOffsets[j] (offsets are
// signed 32-bit values), rows srcPitch bytes apart, divided by the box's tail. A count of
// 0 writes a black pixel (X = 0 on 32-bit destinations); counts above 16 are outside the
// contract and leave their pixel unwritten. Exactly dstWidth destination pixels are
// written, nothing after them.
using AreaShrinkRowProc = void (*)(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
                                   const uint32_t* xCounts, uint32_t dstWidth, int32_t srcPitch);

// The scalar row kernels of each family for boxes kRows high, kRows = 1 to 16 (so
// AreaShrinkLine24To24Rows<3> is the kernel of 24-bit boxes three rows high).
#define KORVALIS_AREA_SHRINK_ROW_KERNEL(name)                              \
  template <uint32_t kRows>                                                \
  void name(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets, \
            const uint32_t* xCounts, uint32_t dstWidth, int32_t srcPitch)
KORVALIS_AREA_SHRINK_ROW_KERNEL(AreaShrinkLine24To24Rows);
KORVALIS_AREA_SHRINK_ROW_KERNEL(AreaShrinkLine24To32Rows);
KORVALIS_AREA_SHRINK_ROW_KERNEL(AreaShrinkLine32To24Rows);
KORVALIS_AREA_SHRINK_ROW_KERNEL(AreaShrinkLine32To32Rows);
#undef KORVALIS_AREA_SHRINK_ROW_KERNEL

// ---------------------------------------------------------------------------------------
// Box-average line routines shared by the four families. Both work on bytes 0, 1 and 2
// of every pixel only, pixels dstStep and srcStep bytes apart.

// Plain box average of any size: byte k = floor(sum k / (count x rows)). A pixel whose
// count is 0, or whose box is empty, is left unwritten; both tables still advance.
void AreaShrinkLineAnySize(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
                           const uint32_t* xCounts, uint32_t width, int32_t srcPitch, int32_t rows,
                           int32_t dstStep, int32_t srcStep);

// Box average blended into the background by coverage. Count words: bits 0-15 the count
// along the axis, bits 16-31 the uncovered part of the destination pixel (0-255).
// `unusedMaxBox` is not read. `background` points to B, G, R bytes.
void AreaShrinkLineBlendEdge(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
                             const uint32_t* xWords, uint32_t width, int32_t srcPitch,
                             uint32_t yWord, uint32_t unusedMaxBox, int32_t dstStep,
                             int32_t srcStep, const uint8_t* background);

using AreaShrinkAnySizeProc = void (*)(uint8_t* dst, const uint8_t* srcRow,
                                       const uint32_t* xOffsets, const uint32_t* xCounts,
                                       uint32_t width, int32_t srcPitch, int32_t rows,
                                       int32_t dstStep, int32_t srcStep);
using AreaShrinkBlendEdgeProc = void (*)(uint8_t* dst, const uint8_t* srcRow,
                                         const uint32_t* xOffsets, const uint32_t* xWords,
                                         uint32_t width, int32_t srcPitch, uint32_t yWord,
                                         uint32_t unusedMaxBox, int32_t dstStep, int32_t srcStep,
                                         const uint8_t* background);

// Do the boxes of a row of `width` pixels lie side by side with one count? That is, every
// count is xCounts[0], 1 to 16, and xOffsets[j] = xOffsets[0] + j * xCounts[0] * sourceBytes
// as signed 32-bit values for every j, with no sum past the 32-bit range (width 0: no).
bool AreaShrinkBoxesSideBySide(const uint32_t* xOffsets, const uint32_t* xCounts, uint32_t width,
                               uint32_t sourceBytes);

// ---------------------------------------------------------------------------------------
// The seam. Each family has one table: rows[k] is the row kernel for boxes k rows high
// (rows[0] is never called; the selectors return for a height of 0), and the two line
// routines the family's driver calls. The scalar tables are complete; a SIMD level starts
// from a copy of the scalar table and overrides the entries it implements, each of which
// must give the scalar entry's bytes exactly and touch no byte the scalar entry does not.
//
// sideBySide[k], where not null, takes the place of rows[k] on rows whose tables
// AreaShrinkBoxesSideBySide accepts (the driver checks them once per call); it may skip
// the checks rows[k] makes per group of pixels. The scalar tables have none.
struct AreaShrinkKernels {
  AreaShrinkRowProc rows[kAreaShrinkMaxKernelBox + 1];
  AreaShrinkAnySizeProc anySize;
  AreaShrinkBlendEdgeProc blendEdge;
  AreaShrinkRowProc sideBySide[kAreaShrinkMaxKernelBox + 1];
};

// The complete scalar table of a family: the reference every other table is tested against.
const AreaShrinkKernels& AreaShrinkScalarKernels(AreaShrinkFamily family);

// The SSE2 level (area_shrink_sse2.cc): the scalar table with the sixteen row kernels
// replaced.
const AreaShrinkKernels& AreaShrinkSse2Kernels(AreaShrinkFamily family);
// The AVX2 level (area_shrink_avx2.cc): the scalar table with the sixteen row kernels
// replaced, each family's built by its own file (area_shrink_<family>_avx2.cc).
const AreaShrinkKernels& AreaShrinkAvx2Kernels(AreaShrinkFamily family);
AreaShrinkKernels AreaShrinkAvx2Table24To24();
AreaShrinkKernels AreaShrinkAvx2Table24To32();
AreaShrinkKernels AreaShrinkAvx2Table32To24();
AreaShrinkKernels AreaShrinkAvx2Table32To32();

// The table the drivers and the selectors use: the best one that CpuFeatures() allows,
// looked up on every call, so SetCpuMaskForTesting takes effect at once.
const AreaShrinkKernels& AreaShrinkActiveKernels(AreaShrinkFamily family);

// The row-kernel selectors: `rows` 1 to 16 runs the family's kernel for that box height
// (through the active table); 0 and anything above 16 return without writing.
void AreaShrinkLine24To24(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
                          const uint32_t* xCounts, uint32_t dstWidth, int32_t srcPitch,
                          uint32_t rows);
void AreaShrinkLine24To32(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
                          const uint32_t* xCounts, uint32_t dstWidth, int32_t srcPitch,
                          uint32_t rows);
void AreaShrinkLine32To24(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
                          const uint32_t* xCounts, uint32_t dstWidth, int32_t srcPitch,
                          uint32_t rows);
void AreaShrinkLine32To32(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
                          const uint32_t* xCounts, uint32_t dstWidth, int32_t srcPitch,
                          uint32_t rows);

}  // namespace korvalis

#endif  // KORVALIS_SHRINK_AREA_SHRINK_KERNELS_H
