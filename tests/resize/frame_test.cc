#include "resize/frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "korvalis.h"
#include "tests/support/pictures.h"

namespace korvalis {
namespace {

TEST(ClampXEnd, TheFourRules) {
  struct Case {
    XEndClamp clamp;
    uint32_t dstW, xBegin, xEnd, expected;
  };
  const Case cases[] = {
      {XEndClamp::kNone, 8, 0, 8, 8},
      {XEndClamp::kNone, 8, 5, 2, 2},
      {XEndClamp::kTwoSided, 8, 0, 8, 7},
      {XEndClamp::kTwoSided, 8, 2, 5, 5},
      {XEndClamp::kTwoSided, 8, 8, 8, 8},  // every column before the source
      {XEndClamp::kTwoSided, 8, 5, 2, 5},  // a negative step
      {XEndClamp::kUpper, 8, 0, 8, 7},
      {XEndClamp::kUpper, 8, 8, 8, 7},
      {XEndClamp::kUpper, 8, 5, 2, 2},
      {XEndClamp::kTwoSidedThenUpper, 8, 8, 8, 7},
      {XEndClamp::kTwoSidedThenUpper, 8, 5, 2, 5},
      {XEndClamp::kTwoSidedThenUpper, 8, 0, 8, 7},
  };
  for (const Case& c : cases) {
    const uint32_t before = ClampXEndBeforeYTable(c.clamp, c.xBegin, c.xEnd, c.dstW);
    EXPECT_EQ(ClampXEndAfterYTable(c.clamp, before, c.dstW), c.expected)
        << static_cast<int>(c.clamp) << " " << c.xBegin << " " << c.xEnd;
  }
  // The two-sided rule acts before the y table is built, the upper rule after it.
  EXPECT_EQ(ClampXEndBeforeYTable(XEndClamp::kUpper, 0, 8, 8), 8u);
  EXPECT_EQ(ClampXEndAfterYTable(XEndClamp::kTwoSided, 8, 8), 8u);
}

TEST(SegmentsOfRow, LeftMiddleRight) {
  struct Case {
    uint32_t dstW, xBegin, xEnd;
    RowSegments expected;
  };
  const Case cases[] = {
      {8, 0, 7, {0, 7, 7, 1}},  // enlarging 4 to 8: empty left, last column right
      {8, 0, 8, {0, 8, 8, 0}},  // no clamp: the middle reaches the last column
      {8, 2, 6, {2, 4, 6, 2}}, {8, 3, 3, {3, 0, 3, 5}},
      {8, 8, 7, {8, 0, 7, 1}},  // right segment inside the left one
      {8, 5, 2, {5, 0, 2, 6}},
  };
  for (const Case& c : cases) {
    const RowSegments s = SegmentsOfRow(c.dstW, c.xBegin, c.xEnd);
    EXPECT_EQ(s.xBegin, c.expected.xBegin);
    EXPECT_EQ(s.middleCount, c.expected.middleCount) << c.xBegin << " " << c.xEnd;
    EXPECT_EQ(s.xEnd, c.expected.xEnd);
    EXPECT_EQ(s.rightCount, c.expected.rightCount);
  }
}

TEST(BandOfRow, EveryRowInExactlyOneBand) {
  EXPECT_EQ(BandOfRow(0, 0, 3), Band::kMiddle);  // no top band
  EXPECT_EQ(BandOfRow(2, 0, 3), Band::kMiddle);
  EXPECT_EQ(BandOfRow(3, 0, 3), Band::kBottom);
  EXPECT_EQ(BandOfRow(1, 2, 5), Band::kTop);
  EXPECT_EQ(BandOfRow(2, 2, 5), Band::kMiddle);
  EXPECT_EQ(BandOfRow(5, 2, 5), Band::kBottom);
  // yEnd <= yBegin: no middle band; the rows from yBegin on are bottom rows.
  EXPECT_EQ(BandOfRow(3, 4, 2), Band::kTop);
  EXPECT_EQ(BandOfRow(4, 4, 2), Band::kBottom);
}

TEST(MaxBoxOf, LargerTruncatedStep) {
  EXPECT_EQ(MaxBoxOf(3.9, 2.5), 3);
  EXPECT_EQ(MaxBoxOf(2.0, 16.7), 16);
  EXPECT_EQ(MaxBoxOf(-5.0, 1.5), 1);
}

TEST(ScratchBlockBytes, ComputedInSixtyFourBits) {
  size_t bytes = 0;
  ASSERT_TRUE(ScratchBlockBytes(3, 5, &bytes));
  EXPECT_EQ(bytes, 64u);
  if (sizeof(size_t) >= 8) {
    ASSERT_TRUE(ScratchBlockBytes(0xFFFFFFFFu, 0xFFFFFFFFu, &bytes));
    EXPECT_EQ(static_cast<uint64_t>(bytes), 0xFFFFFFFF0ull);
  } else {
    EXPECT_FALSE(ScratchBlockBytes(0xFFFFFFFFu, 0xFFFFFFFFu, &bytes));
  }
}

// A pair whose helpers mark every pixel they write with the id of their region, so
// that a destination shows which helper wrote what.
enum Mark : uint8_t {
  kTopLeft = 1,
  kTop,
  kTopRight,
  kLeft,
  kInner,
  kRight,
  kBottomLeft,
  kBottom,
  kBottomRight,
  kCopyRow,
  kNearestRow,
  kFirstRowRight,
  kLastRowRight,
  kMiddleRowHook
};

struct Recorder {
  uint32_t method = 99;
  bool overrides = false;
  bool middleRowHook = false;
  uint32_t backgroundSeen = 0xDEAD;
  int areaCalls = 0;
  AreaShrinkRequest area{};
  std::vector<uint32_t> xCounts, xOffsets, yCounts, yOffsets;
};
Recorder gRecorder;

template <uint8_t kId>
void MarkLine(uint8_t* dst, const uint8_t*, const uint32_t* background, const uint32_t*,
              const uint32_t*, int32_t, uint32_t, uint32_t count) {
  if (kId == kInner && count > 0) gRecorder.backgroundSeen = *background;
  std::memset(dst, kId, count);
}
void MarkCopy(uint8_t* dst, const uint8_t*, uint32_t count) {
  std::memset(dst, kCopyRow, count);
}
void MarkNearest(uint8_t* dst, const uint8_t*, const uint32_t*, const uint32_t*, uint32_t count) {
  std::memset(dst, kNearestRow, count);
}
void MarkMiddleRow(const BandRow& row) {
  std::memset(row.dstRow, kMiddleRowHook, row.dstWidth);
}

void CaptureArea(const AreaShrinkRequest& r) {
  ++gRecorder.areaCalls;
  gRecorder.area = r;
  gRecorder.xCounts.assign(r.xCounts, r.xCounts + r.dstWidth);
  gRecorder.xOffsets.assign(r.xOffsets, r.xOffsets + r.dstWidth);
  gRecorder.yCounts.assign(r.yCounts, r.yCounts + r.dstHeight);
  gRecorder.yOffsets.assign(r.yOffsets, r.yOffsets + r.dstHeight);
}

template <XEndClamp kClampRule>
struct RecordingPair {
  static constexpr uint32_t kSrcBytes = 1;
  static constexpr uint32_t kDstBytes = 1;
  static constexpr XEndClamp kClamp = kClampRule;
  static constexpr bool kPassesMaxBox = true;
  static constexpr AreaShrinkDriver kAreaShrink = CaptureArea;

  static RoutinePath PathFor(uint32_t method, const ResizeRequest&) {
    gRecorder.method = method;
    if (method == 0) return NearestPath(MarkCopy, MarkNearest);
    if (method == 3 || method == 4) return AreaAveragePath(method == 4);
    BandPlan plan{{{MarkLine<kTopLeft>, MarkLine<kTop>, MarkLine<kTopRight>},
                   {MarkLine<kLeft>, MarkLine<kInner>, MarkLine<kRight>},
                   {MarkLine<kBottomLeft>, MarkLine<kBottom>, MarkLine<kBottomRight>}}};
    if (gRecorder.overrides) {
      plan.firstRowTopRight = MarkLine<kFirstRowRight>;
      plan.lastRowBottomRight = MarkLine<kLastRowRight>;
    }
    if (gRecorder.middleRowHook) plan.middleRow = MarkMiddleRow;
    return BandsPath(plan);
  }
};

// The same with 3-byte pixels, for the byte offsets of the area-average request.
struct AreaPair3 : RecordingPair<XEndClamp::kTwoSidedThenUpper> {
  static constexpr uint32_t kSrcBytes = 3;
  static constexpr uint32_t kDstBytes = 3;
};

class FrameTest : public testing::Test {
 protected:
  void SetUp() override { gRecorder = Recorder(); }

  // Runs the recording pair over a destination of dstW x dstH from a source of
  // srcW x srcH; returns the marks row by row.
  template <XEndClamp kClampRule>
  std::vector<std::vector<uint8_t>> Run(uint32_t dstW, uint32_t dstH, uint32_t srcW, uint32_t srcH,
                                        double startX, double stepX, double startY, double stepY,
                                        int32_t method,
                                        const BackgroundColor* background = nullptr) {
    test::GuardedPicture src(srcW, srcH, 1);
    src.Fill(0);
    test::GuardedPicture dst(dstW, dstH, 1, 5, /*bottomUp=*/true);
    dst.Fill(0);
    ResizeRequest r{};
    r.dst = {dst.bits(), dstW, dstH, dst.pitch(), 1};
    r.src = {src.bits(), srcW, srcH, src.pitch(), 1};
    r.startX = startX;
    r.stepX = stepX;
    r.startY = startY;
    r.stepY = stepY;
    r.method = method;
    r.background = background;
    RunResizeRoutine<RecordingPair<kClampRule>>(r);
    EXPECT_TRUE(dst.GuardsIntact());
    std::vector<std::vector<uint8_t>> rows;
    for (uint32_t y = 0; y < dstH; ++y) rows.emplace_back(dst.RowPtr(y), dst.RowPtr(y) + dstW);
    return rows;
  }
};

using Rows = std::vector<std::vector<uint8_t>>;

// Source 4 x 4 sampled from -2 with step 1 into 8 x 8: x and y both give insideBegin 1 and
// insideEnd 5, so there are three bands and three segments.
TEST_F(FrameTest, NineRegionsInBandAndSegmentOrder) {
  const Rows rows = Run<XEndClamp::kNone>(8, 8, 4, 4, -2.0, 1.0, -2.0, 1.0, 1);
  const std::vector<uint8_t> top = {1, 2, 2, 2, 2, 3, 3, 3};
  const std::vector<uint8_t> middle = {4, 5, 5, 5, 5, 6, 6, 6};
  const std::vector<uint8_t> bottom = {7, 8, 8, 8, 8, 9, 9, 9};
  EXPECT_EQ(rows, (Rows{top, middle, middle, middle, middle, bottom, bottom, bottom}));
  EXPECT_EQ(gRecorder.method, 1u);
}

// Halving 8 columns into 4 with startX 0: no column reaches the last source pixel.
TEST_F(FrameTest, ClampPutsTheLastColumnInTheRightSegment) {
  const std::vector<uint8_t> none = {5, 5, 5, 5};
  const std::vector<uint8_t> clamped = {5, 5, 5, 6};
  EXPECT_EQ(Run<XEndClamp::kNone>(4, 1 + 2, 8, 6, 0.0, 2.0, 0.0, 2.0, 1)[0], none);
  EXPECT_EQ(Run<XEndClamp::kUpper>(4, 3, 8, 6, 0.0, 2.0, 0.0, 2.0, 1)[0], clamped);
  EXPECT_EQ(Run<XEndClamp::kTwoSided>(4, 3, 8, 6, 0.0, 2.0, 0.0, 2.0, 1)[0], clamped);
  EXPECT_EQ(Run<XEndClamp::kTwoSidedThenUpper>(4, 3, 8, 6, 0.0, 2.0, 0.0, 2.0, 1)[0], clamped);
}

// Every column before the source: xBegin = dstW. The upper clamp starts the right
// segment inside the left one, and the right helper, called last, wins there.
TEST_F(FrameTest, RightSegmentInsideTheLeftOne) {
  const double startX = -100.0;
  EXPECT_EQ(Run<XEndClamp::kNone>(4, 3, 4, 6, startX, 1.0, 0.0, 2.0, 1)[1],
            (std::vector<uint8_t>{4, 4, 4, 4}));
  EXPECT_EQ(Run<XEndClamp::kUpper>(4, 3, 4, 6, startX, 1.0, 0.0, 2.0, 1)[1],
            (std::vector<uint8_t>{4, 4, 4, 6}));
  EXPECT_EQ(Run<XEndClamp::kTwoSided>(4, 3, 4, 6, startX, 1.0, 0.0, 2.0, 1)[1],
            (std::vector<uint8_t>{4, 4, 4, 4}));
  EXPECT_EQ(Run<XEndClamp::kTwoSidedThenUpper>(4, 3, 4, 6, startX, 1.0, 0.0, 2.0, 1)[1],
            (std::vector<uint8_t>{4, 4, 4, 6}));
}

// Every row before the source: yBegin = dstH, no middle and no bottom band. Rows
// sampled backwards (negative step): yEnd below yBegin, so no middle band either.
TEST_F(FrameTest, EmptyBands) {
  EXPECT_EQ(Run<XEndClamp::kNone>(3, 2, 6, 4, 0.0, 2.0, -50.0, 1.0, 1),
            (Rows{{2, 2, 2}, {2, 2, 2}}));
  const Rows backwards = Run<XEndClamp::kNone>(3, 4, 6, 4, 0.0, 2.0, 5.0, -2.0, 1);
  for (const auto& row : backwards) EXPECT_NE(row[1], kInner);
}

TEST_F(FrameTest, FirstAndLastRowOverrides) {
  gRecorder.overrides = true;
  const Rows rows = Run<XEndClamp::kNone>(8, 8, 4, 4, -2.0, 1.0, -2.0, 1.0, 1);
  EXPECT_EQ(rows[0], (std::vector<uint8_t>{1, 2, 2, 2, 2, 12, 12, 12}));
  EXPECT_EQ(rows[5], (std::vector<uint8_t>{7, 8, 8, 8, 8, 9, 9, 9}));
  EXPECT_EQ(rows[7], (std::vector<uint8_t>{7, 8, 8, 8, 8, 13, 13, 13}));
  // With no top band the first row is a middle row and keeps its own right helper.
  const Rows noTop = Run<XEndClamp::kNone>(8, 4, 4, 4, -2.0, 1.0, 0.0, 1.0, 1);
  EXPECT_EQ(noTop[0], (std::vector<uint8_t>{4, 5, 5, 5, 5, 6, 6, 6}));
  EXPECT_EQ(noTop[3], (std::vector<uint8_t>{7, 8, 8, 8, 8, 13, 13, 13}));
}

TEST_F(FrameTest, MiddleRowHookReplacesTheMiddleBand) {
  gRecorder.middleRowHook = true;
  const Rows rows = Run<XEndClamp::kNone>(8, 8, 4, 4, -2.0, 1.0, -2.0, 1.0, 1);
  EXPECT_EQ(rows[0][1], kTop);
  for (uint32_t y = 1; y < 5; ++y) EXPECT_EQ(rows[y], std::vector<uint8_t>(8, kMiddleRowHook));
  EXPECT_EQ(rows[5][1], kBottom);
}

TEST_F(FrameTest, MethodZeroRows) {
  EXPECT_EQ(Run<XEndClamp::kNone>(4, 2, 4, 6, 3.0, 1.0, 0.0, 3.0, 0),
            (Rows{{10, 10, 10, 10}, {10, 10, 10, 10}}));
  EXPECT_EQ(Run<XEndClamp::kNone>(3, 2, 4, 6, 0.0, 1.0, 0.0, 3.0, 0),
            (Rows{{11, 11, 11}, {11, 11, 11}}));
}

// A method above 6 would leave the tables unwritten: the routines run it as bilinear.
TEST_F(FrameTest, MethodAboveSixRunsAsBilinear) {
  const Rows bilinear = Run<XEndClamp::kNone>(8, 8, 4, 4, -2.0, 1.0, -2.0, 1.0, 1);
  for (int32_t method : {7, 1000, -1}) {
    EXPECT_EQ(Run<XEndClamp::kNone>(8, 8, 4, 4, -2.0, 1.0, -2.0, 1.0, method), bilinear);
    EXPECT_EQ(gRecorder.method, 1u);
  }
}

TEST_F(FrameTest, NoBackgroundMeansBlack) {
  Run<XEndClamp::kNone>(8, 8, 4, 4, -2.0, 1.0, -2.0, 1.0, 2);
  EXPECT_EQ(gRecorder.backgroundSeen, 0u);
  const BackgroundColor grey = 0x00808080;
  Run<XEndClamp::kNone>(8, 8, 4, 4, -2.0, 1.0, -2.0, 1.0, 2, &grey);
  EXPECT_EQ(gRecorder.backgroundSeen, grey);
}

// The area-average hand-off: the 23 values from the tables and bounds of the frame.
TEST_F(FrameTest, AreaAverageHandOff) {
  test::GuardedPicture src(12, 8, 3);
  test::GuardedPicture dst(4, 3, 3, 7, /*bottomUp=*/true);
  dst.Fill(0);
  const BackgroundColor grey = 0x00808080;
  ResizeRequest r{};
  r.dst = {dst.bits(), 4, 3, dst.pitch(), 3};
  r.src = {src.bits(), 12, 8, src.pitch(), 3};
  r.stepX = 3.0;
  r.stepY = 8.0 / 3.0;
  r.background = &grey;
  for (int32_t method : {3, 4}) {
    gRecorder = Recorder();
    r.method = method;
    RunResizeRoutine<AreaPair3>(r);
    ASSERT_EQ(gRecorder.areaCalls, 1);
    const AreaShrinkRequest& a = gRecorder.area;
    const int32_t p = src.pitch();
    EXPECT_EQ(a.dst, dst.bits());
    EXPECT_EQ(a.srcBits, src.bits());
    EXPECT_EQ(gRecorder.xCounts, (std::vector<uint32_t>{3, 3, 3, 3}));
    EXPECT_EQ(gRecorder.xOffsets, (std::vector<uint32_t>{0, 9, 18, 27}));
    EXPECT_EQ(gRecorder.yCounts, (std::vector<uint32_t>{2, 3, 3}));
    EXPECT_EQ(gRecorder.yOffsets, (std::vector<uint32_t>{0, static_cast<uint32_t>(2 * p),
                                                         static_cast<uint32_t>(5 * p)}));
    EXPECT_EQ(a.dstWidth, 4u);
    EXPECT_EQ(a.dstHeight, 3u);
    EXPECT_EQ(a.dstPitch, dst.pitch());
    EXPECT_EQ(a.maxBox, 3);
    EXPECT_EQ(a.unused11, 0u);
    EXPECT_EQ(a.xRightStart, 3u);
    EXPECT_EQ(a.yBottomStart, 2u);
    EXPECT_EQ(a.xLeftWidth, 0u);
    EXPECT_EQ(a.yTopRows, 0u);
    EXPECT_EQ(a.middleWidth, 3u);
    EXPECT_EQ(a.rightWidth, 1u);
    EXPECT_EQ(a.middleByteOffset, 0u);
    EXPECT_EQ(a.rightByteOffset, 9u);
    EXPECT_EQ(a.srcPitch, p);
    EXPECT_EQ(a.unused21, 0u);
    EXPECT_EQ(a.background, 0u);  // black, whatever the request's background
    EXPECT_EQ(a.edgeBlend, method == 4 ? 1u : 0u);
  }
  EXPECT_TRUE(dst.GuardsIntact());
}

}  // namespace
}  // namespace korvalis
