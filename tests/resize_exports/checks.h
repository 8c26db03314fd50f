// Checks shared by the resize export tests.
#ifndef KORVALIS_TESTS_RESIZE_EXPORTS_CHECKS_H
#define KORVALIS_TESTS_RESIZE_EXPORTS_CHECKS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/resize_exports/test_maps.h"

namespace korvalis::test {

struct Bgr {
  uint8_t b, g, r;
};

inline void PutBgr(uint8_t* pixel, Bgr c) {
  pixel[0] = c.b;
  pixel[1] = c.g;
  pixel[2] = c.r;
}

// Every byte of `after` outside the memory rectangle (pixel columns [left, right) of
// memory rows [top, bottom)) equals `before`: the rows outside it whole, padding
// included, and the bytes left and right of it in the rows it covers.
inline ::testing::AssertionResult OutsideUntouched(const TestMap& map,
                                                   const std::vector<uint8_t>& before,
                                                   const std::vector<uint8_t>& after,
                                                   const RECT& memoryRect) {
  if (before.size() != after.size()) return ::testing::AssertionFailure() << "size changed";
  const uint32_t pitch = map.memoryPitch();
  const uint32_t bpp = map.bytesPerPixel();
  for (uint32_t row = 0; row < map.height(); ++row) {
    const bool covered = static_cast<int32_t>(row) >= memoryRect.top &&
                         static_cast<int32_t>(row) < memoryRect.bottom;
    const size_t inBegin = covered ? size_t(memoryRect.left) * bpp : pitch;
    const size_t inEnd = covered ? size_t(memoryRect.right) * bpp : pitch;
    for (size_t i = 0; i < pitch; ++i) {
      if (i >= inBegin && i < inEnd) continue;
      const size_t at = size_t{row} * pitch + i;
      if (before[at] != after[at]) {
        return ::testing::AssertionFailure()
               << "memory row " << row << " byte " << i << " changed from " << int{before[at]}
               << " to " << int{after[at]};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace korvalis::test

#endif  // KORVALIS_TESTS_RESIZE_EXPORTS_CHECKS_H
