// Helpers of the area-shrink tests, written from the documented rules, independently of
// the code under test: the divide tails as listed, the count and offset tables of the two
// area-average sampling modes, and the expected value of each kind of pixel.
#ifndef KORVALIS_TESTS_SHRINK_SHRINK_TEST_HELPERS_H
#define KORVALIS_TESTS_SHRINK_SHRINK_TEST_HELPERS_H

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shrink/area_shrink.h"
#include "shrink/area_shrink_kernels.h"

namespace korvalis::test {

// A divide tail as the listing gives it.
struct ListedTail {
  uint32_t preShift = 0;
  std::vector<uint32_t> shifts;
  uint32_t finalShift = 0;
};

// The listed tail of a box `rows` x `columns` (1..16 each) in a family.
const ListedTail& ListedTailOf(AreaShrinkFamily family, uint32_t rows, uint32_t columns);

// Evaluates a listed tail in wide arithmetic; `largest` receives the largest intermediate.
uint32_t EvaluateListedTail(const ListedTail& tail, uint32_t sum, uint32_t* largest = nullptr);

// Is N = rows x columns a power of two.
bool IsPowerOfTwo(uint32_t n);

// One axis of an area-average sampling table: per destination index a count word and a
// byte offset, and the inside bounds.
struct AreaAxis {
  std::vector<uint32_t> words;
  std::vector<uint32_t> offsets;
  uint32_t insideBegin = 0;
  uint32_t insideEnd = 0;
};

// Builds one axis in sampling mode 3 (plain counts) or 4 (counts with the uncovered part).
AreaAxis BuildAreaAxis(uint32_t mode, uint32_t dstCount, uint32_t srcCount, int32_t elemSize,
                       double start, double step);

// The pixel sizes and entry points of one family.
struct FamilyInfo {
  AreaShrinkFamily family;
  const char* name;
  uint32_t srcBytes;
  uint32_t dstBytes;
  void (*image)(const AreaShrinkRequest&);
  void (*line)(uint8_t*, const uint8_t*, const uint32_t*, const uint32_t*, uint32_t, int32_t,
               uint32_t);
};
extern const FamilyInfo kFamilies[4];

// Prints a family by its name in test messages.
void PrintTo(const FamilyInfo& family, std::ostream* os);

// Names the instances of a test over kFamilies.
std::string FamilyTestName(const testing::TestParamInfo<FamilyInfo>& param);

// Sum of byte `channel` over a box of `rows` x `columns` pixels from `first`.
uint64_t BoxSum(const uint8_t* first, int32_t pitch, uint32_t pixelBytes, uint32_t rows,
                uint32_t columns, uint32_t channel);

// The value the blend rule gives for a box sum with the two count words.
uint32_t BlendValue(uint64_t sum, uint32_t xWord, uint32_t yWord, uint32_t background);

}  // namespace korvalis::test

#endif  // KORVALIS_TESTS_SHRINK_SHRINK_TEST_HELPERS_H
