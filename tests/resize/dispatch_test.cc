/*
 * Covers the path from a resize request to a pixel routine: choosing the routine for a pair of
 * formats, normalising or refusing the request, and dispatching it. The lookup and preparation
 * tests look only at returned values, and their requests carry null bitmaps because preparation
 * has to decide from sizes, steps and pitches alone. The dispatch tests run on real guarded
 * pictures filled with one known byte beforehand, so a refused request shows up as an unchanged
 * destination.
 */
#include "resize/dispatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "korvalis.h"
#include "tests/support/pictures.h"

namespace korvalis {
namespace {

// Formats 2, 3, 4 and 102 convert freely among themselves, which gives 4 x 4 = 16 routines. Format
// 1 pairs only with itself and adds the seventeenth.
TEST(ResizeRoutineFor, SeventeenRoutines) {
  struct Case {
    int32_t src, dst;
    ResizeRoutine routine;
  };
  const Case cases[] = {
      {2, 2, Resize555To555},     {2, 3, Resize555To24},   {2, 4, Resize555To32},
      {2, 102, Resize555To565},   {3, 2, Resize24To555},   {3, 3, Resize24To24},
      {3, 4, Resize24To32},       {3, 102, Resize24To565}, {4, 2, Resize32To555},
      {4, 3, Resize32To24},       {4, 4, Resize32To32},    {4, 102, Resize32To565},
      {102, 2, Resize565To555},   {102, 3, Resize565To24}, {102, 4, Resize565To32},
      {102, 102, Resize565To565}, {1, 1, ResizePlane8},
  };
  for (const Case& c : cases) EXPECT_EQ(ResizeRoutineFor(c.src, c.dst), c.routine);
  // Each value meets 1 and 7 from both sides, so one unsuitable format is enough for a null
  // result, even when the other has routines. 1 is left out of the list because the pair 1, 1 does
  // have a routine.
  for (int32_t other : {2, 3, 4, 102, 0, 5, 101}) {
    EXPECT_EQ(ResizeRoutineFor(1, other), nullptr);
    EXPECT_EQ(ResizeRoutineFor(other, 1), nullptr);
    EXPECT_EQ(ResizeRoutineFor(other, 7), nullptr);
    EXPECT_EQ(ResizeRoutineFor(7, other), nullptr);
  }
}

// Builds a 24-bit request with unpadded rows, pitch = width * 3, and no bitmaps. Start positions
// and background are not parameters, so tests that need them set them on the result.
ResizeRequest MakeRequest(uint32_t dstW, uint32_t dstH, uint32_t srcW, uint32_t srcH, double stepX,
                          double stepY, int32_t method) {
  ResizeRequest r{};
  r.dst = {nullptr, dstW, dstH, static_cast<int32_t>(dstW * 3), PixelFormat24};
  r.src = {nullptr, srcW, srcH, static_cast<int32_t>(srcW * 3), PixelFormat24};
  r.stepX = stepX;
  r.stepY = stepY;
  r.method = method;
  return r;
}

// Methods 3 and 4 survive only if both steps are at least 2; otherwise they become 1 and 2. With
// steps 3.0 and 1.5, method 3 turns into 1 because of the 1.5 alone. A side of 1 overrides this:
// method 4 with steps of exactly 2.0 still becomes 0 when the destination is one row high.
TEST(PrepareResizeRequest, MethodAgainstStepsAndSides) {
  struct Case {
    uint32_t dstW, dstH, srcW, srcH;
    double stepX, stepY;
    int32_t method, expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {10, 10, 30, 30, 3.0, 3.0, 3, 3},   {10, 10, 30, 15, 3.0, 1.5, 3, 1},  // one step below 2
      {10, 10, 20, 30, 1.999, 3.0, 4, 2}, {10, 10, 20, 20, 2.0, 2.0, 4, 4},  // 2.0 itself is enough
      {10, 10, 20, 20, 0.5, 0.5, 2, 2},  // other methods pass unchanged
      {10, 10, 20, 20, 0.5, 0.5, 5, 5},   {10, 10, 20, 20, 0.5, 0.5, 6, 6},
      {10, 10, 20, 20, 0.5, 0.5, 9, 9},  // the routines deal with it
      {1, 10, 20, 20, 2.0, 2.0, 2, 0},   // any side of 1 samples the nearest pixel
      {10, 1, 20, 20, 2.0, 2.0, 4, 0},    {10, 10, 1, 20, 2.0, 2.0, 1, 0},
      {10, 10, 20, 1, 2.0, 2.0, 5, 0},
  };
  const BackgroundColor black = 0;
  for (const Case& c : cases) {
    ResizeRequest out{};
    ASSERT_TRUE(PrepareResizeRequest(
        MakeRequest(c.dstW, c.dstH, c.srcW, c.srcH, c.stepX, c.stepY, c.method), &black, &out));
    EXPECT_EQ(out.method, c.expected) << c.method << " " << c.stepX << " " << c.stepY;
    // The request brought no background, so the fallback pointer itself must come through, not a
    // pointer to a copy of the colour.
    EXPECT_EQ(out.background, &black);
  }
  // A step that is not a number counts as below 2, then the request is refused.
  ResizeRequest out{};
  EXPECT_FALSE(PrepareResizeRequest(MakeRequest(10, 10, 30, 30, nan, 3.0, 3), &black, &out));
}

// The second argument is only a fallback. Two variables at different addresses show which pointer
// was taken.
TEST(PrepareResizeRequest, KeepsAGivenBackground) {
  const BackgroundColor black = 0, grey = 0x808080;
  ResizeRequest in = MakeRequest(4, 4, 8, 8, 2.0, 2.0, 2);
  in.background = &grey;
  ResizeRequest out{};
  ASSERT_TRUE(PrepareResizeRequest(in, &black, &out));
  EXPECT_EQ(out.background, &grey);
}

TEST(PrepareResizeRequest, RefusesWhatCannotBeSampled) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    uint32_t dstW, dstH, srcW, srcH;
    double startX, stepX, startY, stepY;
    bool accepted;
  };
  // With start 2147483637, step 2 and 4 columns the sum is 2147483637 + 2 * 5 = 2147483647, just
  // accepted; a start one higher reaches 2^31 and is refused. With 3 columns the step counts four
  // times: 536870911 * 4 = 2147483644 passes, 536870912 * 4 = 2^31 does not.
  const Case cases[] = {
      {"plain", 4, 4, 8, 8, 0.0, 2.0, 0.0, 2.0, true},
      {"zero destination width", 0, 4, 8, 8, 0.0, 2.0, 0.0, 2.0, false},
      {"zero destination height", 4, 0, 8, 8, 0.0, 2.0, 0.0, 2.0, false},
      {"zero source width", 4, 4, 0, 8, 0.0, 2.0, 0.0, 2.0, false},
      {"zero source height", 4, 4, 8, 0, 0.0, 2.0, 0.0, 2.0, false},
      {"infinite startX", 4, 4, 8, 8, inf, 2.0, 0.0, 2.0, false},
      {"NaN stepX", 4, 4, 8, 8, 0.0, nan, 0.0, 2.0, false},
      {"NaN startY", 4, 4, 8, 8, 0.0, 2.0, nan, 2.0, false},
      {"infinite stepY", 4, 4, 8, 8, 0.0, 2.0, 0.0, -inf, false},
      // |start| + |step| * (dstCount + 1) must stay below 2^31.
      {"start just inside", 4, 4, 8, 8, 2147483647.0 - 10.0, 2.0, 0.0, 2.0, true},
      {"start at 2^31", 4, 4, 8, 8, 2147483648.0 - 10.0, 2.0, 0.0, 2.0, false},
      {"negative start at 2^31", 4, 4, 8, 8, 0.0, 2.0, -2147483648.0, 0.0, false},
      {"steps just inside", 3, 3, 8, 8, 0.0, 536870911.0, 0.0, 2.0, true},
      {"step reaching 2^31", 3, 3, 8, 8, 0.0, 536870912.0, 0.0, 2.0, false},
      {"negative step reaching 2^31", 3, 3, 8, 8, 0.0, 2.0, 0.0, -536870912.0, false},
  };
  const BackgroundColor black = 0;
  for (const Case& c : cases) {
    ResizeRequest in = MakeRequest(c.dstW, c.dstH, c.srcW, c.srcH, c.stepX, c.stepY, 1);
    in.startX = c.startX;
    in.startY = c.startY;
    ResizeRequest out{};
    EXPECT_EQ(PrepareResizeRequest(in, &black, &out), c.accepted) << c.name;
  }
}

TEST(PrepareResizeRequest, RefusesSourcesBeyondTheReachOfTableOffsets) {
  struct Case {
    const char* name;
    uint32_t srcW, srcH;
    int32_t srcPitch;
    bool accepted;
  };
  // The reach of the rows is |pitch| * (srcH - 1): 65536 * 32767 = 2^31 - 65536 passes, and one
  // more row gives 2^31. A single row multiplies the pitch by 0, so even INT32_MIN is accepted;
  // its magnitude does not fit in an int32_t. The width is bounded at four bytes a pixel although
  // this request is 24-bit, where three bytes would give only 1610612736.
  const Case cases[] = {
      {"last row at 2^31 - 65536", 8, 32768, 65536, true},
      {"last row at 2^31", 8, 32769, 65536, false},
      {"bottom-up, last row at 2^31", 8, 32769, -65536, false},
      {"pitch INT32_MIN, two rows", 8, 2, INT32_MIN, false},
      {"pitch INT32_MIN, one row", 8, 1, INT32_MIN, true},
      {"width times four at 2^31", 536870912, 2, 65536, false},
  };
  const BackgroundColor black = 0;
  for (const Case& c : cases) {
    ResizeRequest in = MakeRequest(4, 4, c.srcW, c.srcH, 2.0, 2.0, 1);
    // Replaces the pitch derived from the width, so that row reach and width can be tested
    // separately.
    in.src.pitch = c.srcPitch;
    ResizeRequest out{};
    EXPECT_EQ(PrepareResizeRequest(in, &black, &out), c.accepted) << c.name;
  }
}

// Requests the dispatcher refuses or cannot route leave the destination as it was.
TEST(ResizeDispatch, TouchesNothingWhenThereIsNothingToDo) {
  struct Case {
    const char* name;
    int32_t srcFormat, dstFormat;
    uint32_t srcW, srcH;
    double startX;
  };
  // 3e9 is finite but above 2^31 = 2147483648, so the last case tests the range rule apart from
  // the finiteness rule.
  const Case cases[] = {
      {"24-bit into 8-bit", PixelFormat24, PixelFormat8, 8, 8, 0.0},
      {"8-bit into 24-bit", PixelFormat8, PixelFormat24, 8, 8, 0.0},
      {"unknown source format", 5, PixelFormat24, 8, 8, 0.0},
      {"unknown destination format", PixelFormat24, 0, 8, 8, 0.0},
      {"source without rows", PixelFormat24, PixelFormat24, 8, 0, 0.0},
      {"source without columns", PixelFormat24, PixelFormat24, 0, 8, 0.0},
      {"start not finite", PixelFormat24, PixelFormat24, 8, 8,
       std::numeric_limits<double>::infinity()},
      {"start out of range", PixelFormat24, PixelFormat24, 8, 8, 3e9},
  };
  // Four bytes a pixel leave room for every format named in the table, so one source serves all
  // cases.
  test::GuardedPicture src(8, 8, 4);
  src.FillSeeded(2);
  for (const Case& c : cases) {
    test::GuardedPicture dst(4, 4, 4);
    dst.Fill(0x3C);
    ResizeRequest r{};
    r.dst = {dst.bits(), 4, 4, dst.pitch(), c.dstFormat};
    r.src = {src.bits(), c.srcW, c.srcH, src.pitch(), c.srcFormat};
    r.startX = c.startX;
    r.stepX = r.stepY = 2.0;
    r.method = ResizeBilinear;
    ResizeDispatch(r);
    // 4 x 4 pixels of 4 bytes make the 64 expected bytes.
    EXPECT_EQ(dst.Pixels(), std::vector<uint8_t>(64, 0x3C)) << c.name;
    EXPECT_TRUE(dst.GuardsIntact()) << c.name;
  }
}

// A destination without columns: nothing is touched, not even the row's padding.
TEST(ResizeDispatch, ZeroDestinationSideTouchesNothing) {
  test::GuardedPicture src(8, 8, 3);
  src.FillSeeded(2);
  test::GuardedPicture dst(4, 4, 3);
  dst.Fill(0x3C);
  for (uint32_t w : {0u, 4u}) {
    ResizeRequest r{};
    // The first pass asks for 0 x 4 and the second for 4 x 0. Both share one destination, so the
    // checks after the loop cover the two together.
    r.dst = {dst.bits(), w, w == 0 ? 4u : 0u, dst.pitch(), PixelFormat24};
    r.src = {src.bits(), 8, 8, src.pitch(), PixelFormat24};
    r.stepX = r.stepY = 2.0;
    r.method = ResizeBilinearFade;
    ResizeDispatch(r);
  }
  EXPECT_EQ(dst.Pixels(), std::vector<uint8_t>(48, 0x3C));
  EXPECT_TRUE(dst.GuardsIntact());
}

// Method 3 with stepY below 2 runs as method 1 and method 4 as method 2: the 24-bit
// routine then fills the destination by the bilinear paths.
TEST(ResizeDispatch, AreaMethodsOnSmallStepsRunBilinear) {
  // 12 columns into 4 give stepX 3.0 and 6 rows into 4 give stepY 1.5, so only the vertical step
  // is too small for the area methods.
  test::GuardedPicture src(12, 6, 3);
  src.FillSeeded(8);
  struct Case {
    int32_t asked, runs;
  };
  for (const Case c : {Case{3, 1}, Case{4, 2}}) {
    test::GuardedPicture asked(4, 4, 3), runs(4, 4, 3);
    asked.Fill(0);
    runs.Fill(0);
    const BackgroundColor grey = 0x808080;
    ResizeRequest r{};
    r.src = {src.bits(), 12, 6, src.pitch(), PixelFormat24};
    r.stepX = 3.0;
    r.stepY = 1.5;
    r.background = &grey;
    r.dst = {asked.bits(), 4, 4, asked.pitch(), PixelFormat24};
    r.method = c.asked;
    ResizeDispatch(r);
    // The second run changes only destination and method; everything else in the request stays, so
    // a difference in pixels can come only from the method.
    r.dst = {runs.bits(), 4, 4, runs.pitch(), PixelFormat24};
    r.method = c.runs;
    ResizeDispatch(r);
    EXPECT_EQ(asked.Pixels(), runs.Pixels());
    // Without this check two refused requests would pass, since both pictures would still hold the
    // same zeros.
    EXPECT_NE(asked.Pixels(), std::vector<uint8_t>(48, 0));
  }
}

}  // namespace
}  // namespace korvalis
