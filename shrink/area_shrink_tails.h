// The divide tails of the area-average row kernels as compile-time tables, for the
// scalar kernels (area_shrink_c.cc, which also answers AreaShrinkDivideTail from them) and
// for SIMD kernels that unroll a box's tail with its shift counts as immediates.
//
// This header includes nothing but <cstdint> and the family's declarations, so SIMD
// sources may include it.
#ifndef KORVALIS_SHRINK_AREA_SHRINK_TAILS_H
#define KORVALIS_SHRINK_AREA_SHRINK_TAILS_H

#include <cstdint>

#include "shrink/area_shrink_kernels.h"

namespace korvalis {
namespace area_tails {

// ---------------------------------------------------------------------------------------
// The divide tails, one row per sequence with the boxes (rows x columns) that use it. A
// tail belongs to its box: 7x16 and 14x8 share N = 112 but not a sequence, and so do
// 12x16 and 16x12 (N = 192).

struct BoxSize {
  uint8_t rows;
  uint8_t columns;
};

struct DivideTailRow {
  uint16_t pixels;  // N, checked against every box of the row
  uint8_t preShift;
  uint8_t shifts[6];  // in order; 0 ends the sequence
  uint8_t finalShift;
  BoxSize boxes[6];  // {0, 0} ends the list
};

inline constexpr DivideTailRow kDivideTailRows[] = {
    // N, pre-shift, shifts in order, final shift, boxes
    {1, 0, {}, 0, {{1, 1}}},
    {2, 0, {}, 1, {{1, 2}, {2, 1}}},
    {3, 0, {2, 2, 2, 2, 2, 2}, 2, {{1, 3}, {3, 1}}},
    {4, 0, {}, 2, {{1, 4}, {2, 2}, {4, 1}}},
    {5, 0, {1, 3, 1, 3, 1, 3}, 3, {{1, 5}, {5, 1}}},
    {6, 0, {2, 2, 2, 2, 2, 2}, 3, {{1, 6}, {2, 3}, {3, 2}, {6, 1}}},
    {7, 0, {3, 3, 3, 3}, 3, {{1, 7}, {7, 1}}},
    {8, 0, {}, 3, {{1, 8}, {2, 4}, {4, 2}, {8, 1}}},
    {9, 0, {1, 1, 4, 1, 1}, 4, {{1, 9}, {3, 3}, {9, 1}}},
    {10, 0, {1, 3, 1, 3, 1}, 4, {{1, 10}, {2, 5}, {5, 2}, {10, 1}}},
    {11, 0, {2, 1, 1, 2, 4}, 4, {{1, 11}, {11, 1}}},
    {12, 0, {2, 2, 2, 2, 2}, 4, {{1, 12}, {2, 6}, {3, 4}, {4, 3}, {6, 2}, {12, 1}}},
    {13, 0, {3, 1, 1, 2, 1}, 4, {{1, 13}, {13, 1}}},
    {14, 0, {3, 3, 3}, 4, {{1, 14}, {2, 7}, {7, 2}, {14, 1}}},
    {15, 0, {4, 4}, 4, {{1, 15}, {3, 5}, {5, 3}, {15, 1}}},
    {16, 0, {}, 4, {{1, 16}, {2, 8}, {4, 4}, {8, 2}, {16, 1}}},
    {18, 0, {1, 1, 4, 1, 1}, 5, {{2, 9}, {3, 6}, {6, 3}, {9, 2}}},
    {20, 0, {1, 3, 1, 3, 1}, 5, {{2, 10}, {4, 5}, {5, 4}, {10, 2}}},
    {21, 0, {1, 5, 1}, 5, {{3, 7}, {7, 3}}},
    {22, 0, {2, 1, 1, 2, 4}, 5, {{2, 11}, {11, 2}}},
    {24, 0, {2, 2, 2, 2, 2}, 5, {{2, 12}, {3, 8}, {4, 6}, {6, 4}, {8, 3}, {12, 2}}},
    {25, 0, {2, 4, 1, 1, 1}, 5, {{5, 5}}},
    {26, 0, {3, 1, 1, 2, 1}, 5, {{2, 13}, {13, 2}}},
    {27, 0, {3, 2, 1, 1, 1, 2}, 5, {{3, 9}, {9, 3}}},
    {28, 0, {3, 3, 3}, 5, {{2, 14}, {4, 7}, {7, 4}, {14, 2}}},
    {30, 0, {4, 4}, 5, {{2, 15}, {3, 10}, {5, 6}, {6, 5}, {10, 3}, {15, 2}}},
    {32, 0, {}, 5, {{2, 16}, {4, 8}, {8, 4}, {16, 2}}},
    {33, 0, {1, 1, 1, 1}, 6, {{3, 11}, {11, 3}}},
    {35, 0, {1, 1, 2, 2}, 6, {{5, 7}, {7, 5}}},
    {36, 0, {1, 1, 4, 1, 1}, 6, {{3, 12}, {4, 9}, {6, 6}, {9, 4}, {12, 3}}},
    {39, 0, {1, 2, 3}, 6, {{3, 13}, {13, 3}}},
    {40, 0, {1, 3, 1, 3, 1}, 6, {{4, 10}, {5, 8}, {8, 5}, {10, 4}}},
    {42, 0, {1, 5, 1}, 6, {{3, 14}, {6, 7}, {7, 6}, {14, 3}}},
    {44, 0, {2, 1, 1, 2}, 6, {{4, 11}, {11, 4}}},
    {45, 0, {2, 1, 2, 1}, 6, {{3, 15}, {5, 9}, {9, 5}, {15, 3}}},
    {48, 0, {2, 2, 2, 2}, 6, {{3, 16}, {4, 12}, {6, 8}, {8, 6}, {12, 4}, {16, 3}}},
    {49, 0, {2, 3, 1, 1}, 6, {{7, 7}}},
    {50, 0, {2, 4, 1, 1, 1}, 6, {{5, 10}, {10, 5}}},
    {52, 0, {3, 1, 1, 2, 1}, 6, {{4, 13}, {13, 4}}},
    {54, 0, {3, 2, 1, 1, 1}, 6, {{6, 9}, {9, 6}}},
    {55, 0, {3, 2, 3, 1}, 6, {{5, 11}, {11, 5}}},
    {56, 0, {3, 3, 3}, 6, {{4, 14}, {7, 8}, {8, 7}, {14, 4}}},
    {60, 0, {4, 4}, 6, {{4, 15}, {5, 12}, {6, 10}, {10, 6}, {12, 5}, {15, 4}}},
    {63, 0, {6}, 6, {{7, 9}, {9, 7}}},
    {64, 0, {}, 6, {{4, 16}, {8, 8}, {16, 4}}},
    {65, 0, {1, 1, 1, 1, 1}, 7, {{5, 13}, {13, 5}}},
    {66, 0, {1, 1, 1, 1}, 7, {{6, 11}, {11, 6}}},
    {70, 0, {1, 1, 2, 2}, 7, {{5, 14}, {7, 10}, {10, 7}, {14, 5}}},
    {72, 0, {1, 1, 4, 1, 1}, 7, {{6, 12}, {8, 9}, {9, 8}, {12, 6}}},
    {75, 0, {1, 2, 1, 2}, 7, {{5, 15}, {15, 5}}},
    {77, 0, {1, 2, 2, 3}, 7, {{7, 11}, {11, 7}}},
    {78, 0, {1, 2, 3}, 7, {{6, 13}, {13, 6}}},
    {80, 0, {1, 3, 1, 3}, 7, {{5, 16}, {8, 10}, {10, 8}, {16, 5}}},
    {81, 0, {1, 3, 2}, 7, {{9, 9}}},
    {84, 0, {1, 5, 1}, 7, {{6, 14}, {7, 12}, {12, 7}, {14, 6}}},
    {88, 0, {2, 1, 1, 2}, 7, {{8, 11}, {11, 8}}},
    {90, 0, {2, 1, 2, 1}, 7, {{6, 15}, {9, 10}, {10, 9}, {15, 6}}},
    {91, 0, {2, 1, 2}, 7, {{7, 13}, {13, 7}}},
    {96, 0, {2, 2, 2, 2}, 7, {{6, 16}, {8, 12}, {12, 8}, {16, 6}}},
    {98, 0, {2, 3, 1, 1}, 7, {{7, 14}, {14, 7}}},
    {99, 0, {2, 3, 2}, 7, {{9, 11}, {11, 9}}},
    {100, 0, {2, 4, 1, 1}, 7, {{10, 10}}},
    {104, 0, {3, 1, 1, 2, 1}, 7, {{8, 13}, {13, 8}}},
    {105, 0, {3, 1, 1}, 7, {{7, 15}, {15, 7}}},
    {108, 0, {3, 2, 1, 1, 1}, 7, {{9, 12}, {12, 9}}},
    {110, 0, {3, 2, 3}, 7, {{10, 11}, {11, 10}}},
    {112, 0, {3, 3}, 7, {{7, 16}, {8, 14}, {16, 7}}},
    {112, 0, {3, 3, 3}, 7, {{14, 8}}},
    {117, 0, {4, 1}, 7, {{9, 13}, {13, 9}}},
    {120, 0, {4, 4}, 7, {{8, 15}, {10, 12}, {12, 10}, {15, 8}}},
    {121, 0, {5, 1, 1}, 7, {{11, 11}}},
    {126, 0, {6}, 7, {{9, 14}, {14, 9}}},
    {128, 0, {}, 7, {{8, 16}, {16, 8}}},
    {130, 1, {1, 1, 1, 1, 1}, 7, {{10, 13}, {13, 10}}},
    {132, 1, {1, 1, 1, 1}, 7, {{11, 12}, {12, 11}}},
    {135, 1, {1, 1, 1, 3}, 7, {{9, 15}, {15, 9}}},
    {140, 1, {1, 1, 2, 2}, 7, {{10, 14}, {14, 10}}},
    {143, 1, {1, 1, 3, 2}, 7, {{11, 13}, {13, 11}}},
    {144, 1, {1, 1, 4, 1}, 7, {{9, 16}, {12, 12}, {16, 9}}},
    {150, 1, {1, 2, 1, 2}, 7, {{10, 15}, {15, 10}}},
    {154, 1, {1, 2, 2}, 7, {{11, 14}, {14, 11}}},
    {156, 1, {1, 2, 3}, 7, {{12, 13}, {13, 12}}},
    {160, 1, {1, 3, 1}, 7, {{10, 16}, {16, 10}}},
    {165, 1, {1, 4, 1}, 7, {{11, 15}, {15, 11}}},
    {168, 1, {1, 5, 1}, 7, {{12, 14}, {14, 12}}},
    {169, 1, {1, 6}, 7, {{13, 13}}},
    {176, 1, {2, 1, 1, 2}, 7, {{11, 16}, {16, 11}}},
    {180, 1, {2, 1, 2, 1}, 7, {{12, 15}, {15, 12}}},
    {182, 1, {2, 1, 2}, 7, {{13, 14}, {14, 13}}},
    {192, 1, {2, 2, 2, 2}, 7, {{12, 16}}},
    {192, 1, {2, 2, 2}, 7, {{16, 12}}},
    {195, 1, {2, 2}, 7, {{13, 15}, {15, 13}}},
    {196, 1, {2, 3, 1, 1}, 7, {{14, 14}}},
    {208, 1, {3, 1, 1, 2}, 7, {{13, 16}, {16, 13}}},
    {210, 1, {3, 1, 1}, 7, {{14, 15}, {15, 14}}},
    {224, 1, {3, 3}, 7, {{14, 16}, {16, 14}}},
    {225, 1, {3, 4}, 7, {{15, 15}}},
    {240, 1, {4}, 7, {{15, 16}, {16, 15}}},
    {256, 0, {}, 8, {{16, 16}}},
};

// The tails of the 32 to 32 family differ in one box: 12 x 16 takes the tail of 16 x 12.
inline constexpr BoxSize kTail32To32Box = {12, 16};
inline constexpr BoxSize kTail32To32TakesTailOf = {16, 12};

inline constexpr uint32_t kGridSide = kAreaShrinkMaxKernelBox + 1;

struct TailGrid {
  AreaDivideTail box[kGridSide][kGridSide];  // [rows][columns]; index 0 is the identity
};

constexpr AreaDivideTail TailOf(const DivideTailRow& row) {
  AreaDivideTail tail{};
  tail.preShift = row.preShift;
  for (uint32_t k = 0; k < 6 && row.shifts[k] != 0; ++k) {
    tail.shifts[k] = row.shifts[k];
    tail.shiftCount = static_cast<uint8_t>(k + 1);
  }
  tail.finalShift = row.finalShift;
  return tail;
}

constexpr TailGrid BuildTailGrid(bool thirtyTwoToThirtyTwo) {
  TailGrid grid{};
  for (const DivideTailRow& row : kDivideTailRows) {
    for (const BoxSize& box : row.boxes) {
      if (box.rows != 0) grid.box[box.rows][box.columns] = TailOf(row);
    }
  }
  if (thirtyTwoToThirtyTwo) {
    grid.box[kTail32To32Box.rows][kTail32To32Box.columns] =
        grid.box[kTail32To32TakesTailOf.rows][kTail32To32TakesTailOf.columns];
  }
  return grid;
}

constexpr uint32_t CeilLog2(uint32_t n) {
  uint32_t bits = 0;
  while ((1u << bits) < n) ++bits;
  return bits;
}

// Every box 1..16 x 1..16 is listed exactly once, with N = rows x columns; powers of two
// are plain shifts; otherwise the pre-shift is there exactly from N = 130 on and the
// pre-shift and final shift together make ceil(log2 N).
constexpr bool DivideTailRowsAreComplete() {
  uint32_t seen[kGridSide][kGridSide] = {};
  for (const DivideTailRow& row : kDivideTailRows) {
    const uint32_t n = row.pixels;
    const bool powerOfTwo = (n & (n - 1)) == 0;
    if (powerOfTwo && (row.preShift != 0 || row.shifts[0] != 0 || (1u << row.finalShift) != n)) {
      return false;
    }
    if (!powerOfTwo && (row.shifts[0] == 0 || row.preShift != (n >= 130 ? 1 : 0) ||
                        row.preShift + row.finalShift != CeilLog2(n))) {
      return false;
    }
    for (const BoxSize& box : row.boxes) {
      if (box.rows == 0) continue;
      if (box.rows > kAreaShrinkMaxKernelBox || box.columns > kAreaShrinkMaxKernelBox ||
          box.columns == 0 || static_cast<uint32_t>(box.rows) * box.columns != n) {
        return false;
      }
      ++seen[box.rows][box.columns];
    }
  }
  for (uint32_t r = 1; r < kGridSide; ++r) {
    for (uint32_t c = 1; c < kGridSide; ++c) {
      if (seen[r][c] != 1) return false;
    }
  }
  return true;
}
static_assert(DivideTailRowsAreComplete(), "every box 1..16 x 1..16 needs exactly one tail");

inline constexpr TailGrid kTails = BuildTailGrid(false);
inline constexpr TailGrid kTails32To32 = BuildTailGrid(true);

constexpr const TailGrid& TailsOf(AreaShrinkFamily family) {
  return family == AreaShrinkFamily::k32To32 ? kTails32To32 : kTails;
}

}  // namespace area_tails

// The tail of a box `rows` x `columns` (both 1 to 16) in a family, at compile time.
constexpr const AreaDivideTail& AreaShrinkTailOf(AreaShrinkFamily family, uint32_t rows,
                                                 uint32_t columns) {
  return area_tails::TailsOf(family).box[rows][columns];
}

}  // namespace korvalis

#endif  // KORVALIS_SHRINK_AREA_SHRINK_TAILS_H
