// Per-call plans of the 32-bit rows: the x table of one call, prepared once in the lane
// layout of the AVX2 row kernels (resize_32_32_plan_avx2.cc).
//
// Every row of a call samples its source row at the same x offsets. The offsets are taken
// in groups of eight destination pixels. A group whose source pixels (p00, and p01 for the
// interpolating rows) all lie in one 32-byte window of the source row is read with one
// load and put in place by _mm256_permutevar8x32_epi32; a group whose two halves of four
// pixels each lie in a window takes two loads and a blend; any other group, and the last
// count % 8 pixels, go to the plain SSE2 kernels. A window is placed at the group's first
// pixel, moved back where it would pass the furthest byte that the call reads, and never
// starts before the nearest pixel of the call: it reads only bytes of the source row that
// lie between pixels the plain kernels read.
//
// Interpolating plans also hold the x weights of every group as 16-bit lanes in the order
// in which _mm256_unpacklo_epi8 and _mm256_unpackhi_epi8 widen eight pixels (pixels 0, 1,
// 4, 5 and 2, 3, 6, 7, lane k of a pixel from byte k of its weight word), and 256 minus
// each: lerp(a, b, w) = (a * (256 - w) + b * w) >> 8 in 16-bit lanes, the same bytes as
// a + floor((b - a) * w / 256).
#ifndef KORVALIS_RESIZE_RESIZE_32_32_PLAN_H
#define KORVALIS_RESIZE_RESIZE_32_32_PLAN_H

#include <cstdint>

#include "resize/resize_32_32.h"

namespace korvalis {

enum Row32GroupKind : uint8_t {
  kPlainGroup = 0,  // the plain kernels
  kOneWindow = 1,   // lanes 0..7 from the window at bases[2g]
  kTwoWindows = 2,  // lanes 0..3 from bases[2g], lanes 4..7 from bases[2g + 1]
};

constexpr uint32_t kRow32GroupPixels = 8;
constexpr uint32_t kRow32WeightLanes = 64;  // per group: wLo, wHi, 256 - wLo, 256 - wHi

struct Row32Plan {
  uint32_t count;            // destination pixels of a row
  uint32_t groups;           // count / 8
  const uint32_t* xOffsets;  // the call's table, for the plain groups and the last pixels
  const uint32_t* xWeights;  // none: a nearest plan
  uint8_t* kinds;            // per group
  int32_t* bases;            // per group two window offsets in bytes from the source row
  uint32_t* lanes;           // per group eight window lanes, of p00 (p01 is the next lane)
  uint16_t* weights;         // interpolating plans: per group kRow32WeightLanes lanes
  void* block;
};

// Builds the plan of count pixels. xWeights none: a nearest plan (p00 only). False, and
// nothing to close, when the block cannot be had or count is below one group.
bool OpenRow32Plan(Row32Plan* plan, const uint32_t* xOffsets, const uint32_t* xWeights,
                   uint32_t count);
void CloseRow32Plan(Row32Plan* plan);

// The AVX2 kernels, the bytes of the scalar helpers exactly.
//   NearestRow32Planned_AVX2   ResizeNearestRow32To32 of the plan's count pixels
//   FillRow32Planned_AVX2      ResizeRowHorizontal32To32 of the plan's count pixels
//   FillBlendRow32Planned_AVX2 filled = the fill of srcRow, and at once
//                              dst = RowCacheBlend(upper, lower, yWeight) with the filled
//                              row as upper (filledIsUpper) or lower and other as the
//                              other row (count pixels, all three rows)
// Each writes only its count pixels and reads only the source bytes the plan allows.
void NearestRow32Planned_AVX2(uint8_t* dst, const uint8_t* srcRow, const Row32Plan& plan);
void FillRow32Planned_AVX2(uint8_t* dst, const uint8_t* srcRow, const Row32Plan& plan);
void FillBlendRow32Planned_AVX2(uint8_t* dst, uint8_t* filled, const uint8_t* srcRow,
                                const Row32Plan& plan, const uint8_t* other, uint32_t yWeight,
                                bool filledIsUpper);

}  // namespace korvalis

#endif  // KORVALIS_RESIZE_RESIZE_32_32_PLAN_H
