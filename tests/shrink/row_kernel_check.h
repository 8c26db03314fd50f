// The differential check of the area-average row kernels: one row of boxes, laid out as
// asked, through the scalar kernel and every SIMD level the machine has, with the source and
// the destination row ending at an inaccessible page and guard bytes before the row.
#ifndef KORVALIS_TESTS_SHRINK_ROW_KERNEL_CHECK_H
#define KORVALIS_TESTS_SHRINK_ROW_KERNEL_CHECK_H

#include <cstdint>
#include <vector>

#include "shrink/area_shrink_kernels.h"
#include "tests/support/pictures.h"

namespace korvalis::test {

uint32_t SourceBytes(AreaShrinkFamily f);
uint32_t DestinationBytes(AreaShrinkFamily f);

// Where each box starts, in source pixels.
enum class Layout {
  kOverlapping,  // side by side, every third box overlapping the one before by a pixel
  kSideBySide,   // every box starts where the one before ends
  kGaps,         // one or two pixels between boxes
  kWideGaps,     // twenty pixels between boxes
  kFalling,      // side by side from the right: box j + 1 left of box j
};

struct RowSetup {
  AreaShrinkFamily family;
  uint32_t rows;                 // box height K
  std::vector<uint32_t> counts;  // column count per destination pixel
  uint32_t padding;              // bytes after each source row
  bool bottomUp;
  Fill fill;
  uint32_t seed;
  Layout layout = Layout::kOverlapping;
  std::vector<uint32_t> columns = {};  // if given: the first source pixel of every box
  uint32_t origin = 0;  // srcRow this many pixels into the row: the boxes before it get
                        // negative offsets
};

// The first source pixel of every box of a row laid out so.
std::vector<uint32_t> BoxColumns(const std::vector<uint32_t>& counts, Layout layout);

// Runs the scalar kernel and the SSE2 and AVX2 ones (where the machine has AVX2) on the same
// source and compares the destinations.
void ExpectSameBytes(const RowSetup& s);

}  // namespace korvalis::test

#endif  // KORVALIS_TESTS_SHRINK_ROW_KERNEL_CHECK_H
