// The row cache of the bilinear middle band: two source rows of the middle segment,
// interpolated along x once and reused by every destination row that reads them.
//
//   cached row of source row s   c_i = lerp(p00, p01, wx_i)         p00 = s + xOffsets[i]
//   middle pixel i               lerp(c_i of srcRow, c_i of srcRow + srcPitch, wy)
//
// That is the Inner formula lerp(lerp(p00, p01, wx), lerp(p10, p11, wx), wy) with its two
// inner lerps taken from the cache, so the bytes are the same. A cached row holds count
// pixels of pixelBytes bytes (3 or 4, lane k of a pixel at byte k) and is filled from the
// same p00 and p01 that Inner reads. Rows are keyed by their source address; the cache
// lives for one call, during which the source does not change (the frame opens none when
// the destination overlaps the source).
//
// At the AVX2 level a cache of 32-bit pixels also holds the call's row plan
// (resize_32_32_plan.h), built once from the middle segment's x table: its rows are
// filled by the planned fill, and a row that a destination row needs and the cache does
// not hold yet is filled and blended in one pass (the fill-blend), its bytes still kept
// for the rows after it.
#ifndef KORVALIS_RESIZE_ROW_CACHE_H
#define KORVALIS_RESIZE_ROW_CACHE_H

#include <cstddef>
#include <cstdint>

#include "resize/line_procs.h"
#include "resize/resize_32_32_plan.h"
#include "resize/resize_request.h"

namespace korvalis {

// dst byte j = lerp(upper[j], lower[j], byte (j mod pixelBytes) of yWeight), for the
// count * pixelBytes bytes of count pixels; pixelBytes is 3 or 4.
using RowCacheBlendProc = void (*)(uint8_t* dst, const uint8_t* upper, const uint8_t* lower,
                                   uint32_t yWeight, uint32_t count, uint32_t pixelBytes);

// Scalar references (row_cache_c.cc). The 24-bit fill is lerp(p00, p01, wx) of 3-byte
// pixels written as exactly 3 bytes each; the 32-bit fill is ResizeRowHorizontal32To32.
void RowCacheFill24(uint8_t* dst, const uint8_t* srcRow, const uint32_t* unused,
                    const uint32_t* xOffsets, const uint32_t* xWeights, uint32_t count);
void RowCacheBlend(uint8_t* dst, const uint8_t* upper, const uint8_t* lower, uint32_t yWeight,
                   uint32_t count, uint32_t pixelBytes);

// SIMD levels, the same bytes, reading only the pixels the scalar fill reads. The 24-bit
// fills may write up to 4 bytes past the count pixels (the cache keeps kRowCacheSlack
// bytes after every row); the 32-bit fills and the blends write only their count pixels,
// and the blends read only the count pixels of the two rows.
void RowCacheFill24_SSE2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* unused,
                         const uint32_t* xOffsets, const uint32_t* xWeights, uint32_t count);
void RowCacheBlend_SSE2(uint8_t* dst, const uint8_t* upper, const uint8_t* lower, uint32_t yWeight,
                        uint32_t count, uint32_t pixelBytes);
void RowCacheFill32_AVX2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* unused,
                         const uint32_t* xOffsets, const uint32_t* xWeights, uint32_t count);
void RowCacheFill24_AVX2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* unused,
                         const uint32_t* xOffsets, const uint32_t* xWeights, uint32_t count);
void RowCacheBlend_AVX2(uint8_t* dst, const uint8_t* upper, const uint8_t* lower, uint32_t yWeight,
                        uint32_t count, uint32_t pixelBytes);

constexpr size_t kRowCacheSlack = 16;

// bytes[j] = byte (j mod pixelBytes) of weight: the weight vectors of the SIMD blends.
inline void FillWeightPattern(uint8_t* bytes, size_t count, uint32_t weight, uint32_t pixelBytes) {
  uint32_t k = 0;
  for (size_t j = 0; j < count; ++j) {
    bytes[j] = static_cast<uint8_t>(weight >> (8 * k));
    k = k + 1 == pixelBytes ? 0 : k + 1;
  }
}

struct RowCacheKernels {
  ResizeRowHorizontalProc fill24;
  ResizeRowHorizontalProc fill32;
  RowCacheBlendProc blend;
  // The cache is opened only for |stepY| below this: at the SSE2 level the fills cost
  // more than the Inner rows save unless source rows are met more than once on average.
  double stepYBelow;
  bool plans32;  // 32-bit caches plan their rows (resize_32_32_plan.h)
};

// The helpers for this processor, or none when it has no SIMD level: the scalar
// build keeps the plain Inner rows, which define the bytes.
const RowCacheKernels* RowCacheKernelsForCpu();

struct RowCache {
  const uint8_t* source[2];  // the source row each slot holds; none: empty
  uint8_t* rows[2];
  uint8_t* block;
  uint32_t count;  // pixels of a row: the middle segment
  uint32_t pixelBytes;
  ResizeRowHorizontalProc fill;
  RowCacheBlendProc blend;
  bool planned;  // plan holds the x table of the segment
  Row32Plan plan;
};

// Opens a cache of two rows of count pixels over the segment whose x table is xOffsets,
// xWeights (the table every row of the call passes). False (and nothing to close) when
// count is 0, the processor has no SIMD level, the y step is not below the level's
// stepYBelow, the pictures overlap or the block cannot be had. A plan that cannot be
// had leaves the cache without one.
bool OpenRowCache(RowCache* cache, uint32_t count, uint32_t pixelBytes,
                  const ResizeRequest& request, const uint32_t* xOffsets, const uint32_t* xWeights);
void CloseRowCache(RowCache* cache);

// True when the two pictures share a byte of their rows (pixelBytes per pixel, pitches
// of either sign, rows as wide as the larger of width * pixelBytes and |pitch|).
bool PicturesOverlap(const RawBuffer& a, const RawBuffer& b, uint32_t pixelBytes);

// The middle segment of one row: Inner's bytes for count pixels from srcRow and the row
// srcPitch after it, filling the rows that are not cached yet.
void RowCacheInner(RowCache* cache, uint8_t* dst, const uint8_t* srcRow, int32_t srcPitch,
                   const uint32_t* xOffsets, const uint32_t* xWeights, uint32_t yWeight);

// The horizontal row of a cache of 32-bit pixels: lerp(p00, p01, wx) of row for count
// pixels, copied when the cache holds row, else filled into dst (nothing cached).
void RowCacheHorizontal32(RowCache* cache, uint8_t* dst, const uint8_t* row,
                          const uint32_t* xOffsets, const uint32_t* xWeights);

}  // namespace korvalis

#endif  // KORVALIS_RESIZE_ROW_CACHE_H
