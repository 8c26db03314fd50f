#include "map/aspect_fit.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace korvalis {
namespace {

struct FitCase {
  const char* name;
  BOOL force;
  RECT dst;
  RECT src;
  int srcAspectX, srcAspectY, dstAspectX, dstAspectY;
  bool changed;
  RECT expected;  // the destination afterwards
  BOOL result;
};

constexpr int32_t kMax = INT32_MAX;

// clang-format off
const FitCase kFitCases[] = {
    // name, force, dst, src, srcAspectX:Y, dstAspectX:Y, changed, dst afterwards, result
    // Pillarbox and letterbox from both ratios.
    {"4:3 into 16:9", 0, {0, 0, 1920, 1080}, {0, 0, 720, 576}, 4, 3, 16, 9,
     true, {240, 0, 1680, 1080}, 0},
    {"16:9 into 4:3", 0, {0, 0, 640, 480}, {0, 0, 720, 576}, 16, 9, 4, 3,
     true, {0, 60, 640, 420}, 0},
    // The source rectangle's own ratio stands in for a missing source ratio.
    {"720x480 into 4:3", 0, {0, 0, 640, 480}, {0, 0, 720, 480}, 0, 0, 4, 3,
     true, {0, 27, 640, 453}, 0},
    {"offset rectangle", 0, {10, 20, 110, 120}, {0, 0, 200, 100}, 0, 0, 1, 1,
     true, {10, 45, 110, 95}, 0},
    // A source ratio without a destination ratio compares the rectangle with itself.
    {"source ratio only", 0, {0, 0, 640, 480}, {0, 0, 100, 100}, 16, 9, 0, 0,
     false, {0, 0, 640, 480}, 0},
    {"source ratio only, same sizes", 0, {0, 0, 640, 480}, {5, 5, 645, 485}, 16, 9, 0, 0,
     false, {0, 0, 640, 480}, 1},
    // Neither ratio: only when forced, to the source rectangle's ratio.
    {"neither ratio", 0, {0, 0, 640, 480}, {0, 0, 100, 100}, 0, 0, 0, 0,
     false, {0, 0, 640, 480}, 0},
    {"neither ratio, empty source", 0, {0, 0, 640, 480}, {0, 0, 0, 0}, 0, 0, 0, 0,
     false, {0, 0, 640, 480}, 0},
    {"forced, square source", 1, {0, 0, 640, 480}, {0, 0, 100, 100}, 0, 0, 0, 0,
     true, {80, 0, 560, 480}, 0},
    {"forced, same sizes", 1, {0, 0, 640, 480}, {0, 0, 640, 480}, 0, 0, 0, 0,
     false, {0, 0, 640, 480}, 1},
    // Equal ratios: nothing to change.
    {"equal ratios", 0, {0, 0, 640, 480}, {0, 0, 640, 480}, 4, 3, 4, 3,
     false, {0, 0, 640, 480}, 1},
    // An odd margin: the centring halves truncate, the far edge follows the new size.
    {"odd margin", 0, {0, 0, 101, 50}, {0, 0, 1, 1}, 1, 1, 101, 50,
     true, {25, 0, 75, 50}, 0},
    // The new side is at least 1.
    {"thin target", 0, {0, 0, 10, 10}, {0, 0, 1, 1000}, 0, 0, 1, 1,
     true, {4, 0, 5, 10}, 0},
    // Sides or ratio terms that cannot give a fit.
    {"zero-width destination", 0, {5, 0, 5, 480}, {0, 0, 100, 100}, 4, 3, 16, 9,
     false, {5, 0, 5, 480}, 0},
    {"inverted destination", 0, {640, 0, 0, 480}, {0, 0, 100, 100}, 4, 3, 16, 9,
     false, {640, 0, 0, 480}, 0},
    {"zero source height term", 0, {0, 0, 640, 480}, {0, 0, 100, 100}, 4, 0, 16, 9,
     false, {0, 0, 640, 480}, 0},
    {"negative source term", 0, {0, 0, 640, 480}, {0, 0, 100, 100}, -4, 3, 16, 9,
     false, {0, 0, 640, 480}, 0},
    {"negative destination term", 0, {0, 0, 640, 480}, {0, 0, 100, 100}, 4, 3, 16, -9,
     false, {0, 0, 640, 480}, 0},
    {"negative source side", 0, {0, 0, 640, 480}, {0, 100, 100, 0}, 0, 0, 4, 3,
     false, {0, 0, 640, 480}, 0},
    {"forced, inverted source", 1, {0, 0, 640, 480}, {100, 0, 0, 100}, 0, 0, 0, 0,
     false, {0, 0, 640, 480}, 0},
    // Products beyond 64 bits: no fit rather than a wrapped ratio.
    {"overflowing ratio", 0, {-kMax, -kMax, kMax, kMax}, {0, 0, 1, 1}, kMax, 1, kMax, kMax,
     false, {-kMax, -kMax, kMax, kMax}, 0},
    // Wide rectangles and large terms that stay inside 64 bits.
    {"widest rectangle", 1, {-kMax, 0, kMax, 2}, {0, 0, 1, 1}, 0, 0, 0, 0,
     true, {-1, 0, 1, 2}, 0},
    {"large terms", 0, {0, 0, 1000, 1000}, {0, 0, 1, 1}, kMax, kMax - 1, 1, 1,
     true, {0, 0, 1000, 999}, 0},
};
// clang-format on

TEST(FitRectToAspectTest, FitsAsTheTableSays) {
  for (const FitCase& c : kFitCases) {
    RECT dst = c.dst;
    const RECT src = c.src;
    RECT sentinel{};
    RECT* outDst = &sentinel;
    RECT* outSrc = &sentinel;
    const BOOL result = FitRectToAspect(c.force, &dst, &src, &outDst, &outSrc, c.srcAspectX,
                                        c.srcAspectY, c.dstAspectX, c.dstAspectY);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(outDst, c.changed ? &dst : nullptr) << c.name;
    EXPECT_EQ(outSrc, nullptr) << c.name;
    EXPECT_EQ(dst.left, c.expected.left) << c.name;
    EXPECT_EQ(dst.top, c.expected.top) << c.name;
    EXPECT_EQ(dst.right, c.expected.right) << c.name;
    EXPECT_EQ(dst.bottom, c.expected.bottom) << c.name;
    // A fit always lies inside the rectangle it was given.
    EXPECT_GE(dst.left, c.dst.left) << c.name;
    EXPECT_LE(dst.right, c.dst.right) << c.name;
    EXPECT_GE(dst.top, c.dst.top) << c.name;
    EXPECT_LE(dst.bottom, c.dst.bottom) << c.name;
  }
}

TEST(FitRectToAspectTest, LeavesTheSourceRectangleAlone) {
  RECT dst = {0, 0, 640, 480};
  const RECT src = {3, 4, 723, 484};
  RECT* outDst = nullptr;
  RECT* outSrc = nullptr;
  FitRectToAspect(0, &dst, &src, &outDst, &outSrc, 16, 9, 4, 3);
  EXPECT_EQ(src.left, 3);
  EXPECT_EQ(src.top, 4);
  EXPECT_EQ(src.right, 723);
  EXPECT_EQ(src.bottom, 484);
}

TEST(FitRectToAspectTest, NoDestinationMeansNoFit) {
  const RECT src = {0, 0, 100, 100};
  RECT sentinel{};
  RECT* outDst = &sentinel;
  RECT* outSrc = &sentinel;
  EXPECT_EQ(FitRectToAspect(1, nullptr, &src, &outDst, &outSrc, 4, 3, 16, 9), 0);
  EXPECT_EQ(outDst, nullptr);
  EXPECT_EQ(outSrc, nullptr);
}

}  // namespace
}  // namespace korvalis
