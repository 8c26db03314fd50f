// Per-call plans of the 32-bit rows: the x table of one call, prepared once in the lane
// layout of the AVX2 row kernels (resize_32_32_plan_avx2.cc).
//
// Every row of a call samples its source row at the same x offsets. The offsets are taken
// in groups of eight destination pixels, read through windows of the source row:
//   nearest plans        all eight p00 in one 32-byte window (one load and
//                        _mm256_permutevar8x32_epi32), or pixels 0..3 in one window and
//                        4..7 in another (two loads, two permutes and a blend)
//   interpolating plans  the p00 and p01 of pixels 0..3 in one 16-byte window and of 4..7
//                        in another, one per 128-bit half of a register; or else of
//                        pixels 2j and 2j + 1 in one window each: pixels 0, 1 | 4, 5 in
//                        one register and 2, 3 | 6, 7 in another. _mm256_shuffle_epi8
//                        takes each operand of the lerp straight into 16-bit lanes, all
//                        within 128-bit halves
// Any other group, and the last count % 8 pixels, go to the plain SSE2 kernels. A window
// is placed at its first pixel, moved back where it would pass the furthest byte that the
// call reads, and never starts before the nearest pixel of the call: it reads only bytes
// of the source row that lie between pixels the plain kernels read.
//
// An interpolating group computes lerp(a, b, w) = a + floor((b - a) * w / 256) as
//   ((256 - w) * a + w * b) >> 8 = (((256 - w) * (a - 128) + w * (b - 128)) >> 8) + 128
// with _mm256_maddubs_epi16: the plan's weight bytes 256 - w and w (unsigned) times the
// pixel bytes a - 128 and b - 128 (signed: the window with its top bits flipped), the two
// products summed into one 16-bit lane. Each product lies in [-32640, 32385]; the sum is
// (256 - w) * a + w * b - 32768 with the first part in [0, 65280], so it lies in
// [-32768, 32512] and nothing saturates. Its arithmetic shift by 8 is the result less 128,
// which _mm256_packs_epi16 keeps as a signed byte and a flip of the top bit turns back.
// A lane whose w is 0 (256 is no byte) takes a twice with 128 and 128: the same sum.
#ifndef KORVALIS_RESIZE_RESIZE_32_32_PLAN_H
#define KORVALIS_RESIZE_RESIZE_32_32_PLAN_H

#include <cstdint>

#include "resize/resize_32_32.h"

namespace korvalis {

enum Row32GroupKind : uint8_t {
  kPlainGroup = 0,   // the plain kernels
  kOneWindow = 1,    // nearest: pixels 0..7 from the window at bases[0]
  kTwoWindows = 2,   // nearest: pixels 0..3 from bases[0], 4..7 from bases[1]
  kPairWindows = 3,  // interpolating: pixels 2j, 2j + 1 from bases[j]
  kQuadWindows = 4,  // interpolating: pixels 0..3 from bases[0], 4..7 from bases[2]
};

constexpr uint32_t kRow32GroupPixels = 8;
constexpr uint32_t kRow32Bases = 4;         // per group: window offsets in bytes
constexpr uint32_t kRow32LaneWords = 16;    // per group: 8 permute lanes, or 64 shuffle bytes
constexpr uint32_t kRow32WeightBytes = 64;  // per group: the weight pairs of both registers
constexpr uint32_t kRow32MaxStridePeriod = 4;

struct Row32Plan {
  uint32_t count;            // destination pixels of a row
  uint32_t groups;           // count / 8
  const uint32_t* xOffsets;  // the call's table, for the plain groups and the last pixels
  const uint32_t* xWeights;  // none: a nearest plan
  uint8_t* kinds;            // per group
  int32_t* bases;            // per group kRow32Bases, from the source row
  uint32_t* lanes;           // per group kRow32LaneWords
  uint8_t* weights;          // interpolating plans: per group kRow32WeightBytes
  void* block;
  // The longest run of groups of one kind, [runBegin, runEnd): the kernels take it without
  // looking at the kinds.
  uint32_t runBegin, runEnd;
  uint8_t runKind;
  // Nearest plans: the longest run of groups [strideBegin, strideEnd) of one window kind
  // that repeats every stridePeriod groups (1 to kRow32MaxStridePeriod): each group has
  // the lanes of the group stridePeriod before it, and its bases lie strideBytes past
  // that group's (a scale whose stridePeriod * 8 pixels span a whole number of source
  // pixels). The kernel keeps the lanes of one period in registers and steps the windows
  // itself: no table is read per group. Empty (strideBegin = strideEnd) when no run of
  // two periods or more exists.
  uint32_t strideBegin, strideEnd;
  int32_t strideBytes;  // per period
  uint8_t strideKind;
  uint8_t stridePeriod;
};

// Builds the plan of count pixels. xWeights none: a nearest plan (p00 only). False, and
// nothing to close, when the block cannot be had or count is below one group.
bool OpenRow32Plan(Row32Plan* plan, const uint32_t* xOffsets, const uint32_t* xWeights,
                   uint32_t count);
void CloseRow32Plan(Row32Plan* plan);

// Makes the next count plans fail as if their block could not be had (tests only).
void FailNextRow32PlansForTesting(int count);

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
