// ResizeMapDib and ResizeMapDibWithRect through the host header: the aspect fit, the
// per-field method and the field change afterwards, over packed bitmaps, surfaces and
// raw records.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

#include "korvalis.h"
#include "map/export_frame.h"
#include "tests/resize_exports/checks.h"
#include "tests/resize_exports/test_maps.h"
#include "tests/support/pictures.h"

namespace korvalis::test {
namespace {

constexpr Bgr kTopLeft{0x10, 0x20, 0x30};
constexpr Bgr kTopRight{0x40, 0x50, 0x60};
constexpr Bgr kBottomLeft{0x70, 0x80, 0x90};
constexpr Bgr kBottomRight{0xA0, 0xB0, 0xC0};

// A 24-bit picture in four flat quadrants (display order), split at (w / 2, h / 2).
void FillQuadrants(TestMap& map) {
  const uint32_t halfW = map.width() / 2, halfH = map.height() / 2;
  map.FillDisplay([&](uint32_t x, uint32_t y, uint8_t* p) {
    const bool right = x >= halfW, bottom = y >= halfH;
    PutBgr(p, bottom ? (right ? kBottomRight : kBottomLeft) : (right ? kTopRight : kTopLeft));
  });
}

// Every pixel of the display rectangle [x0, x1) x [y0, y1) of a 24-bit picture is the
// quadrant colour of the source, except within `margin` pixels of the quadrant split,
// where bilinear sampling mixes neighbours. The clamped bilinear path repeats edge
// pixels, so the rectangle's own edges carry the plain colours too.
::testing::AssertionResult QuadrantsDrawn(const TestMap& map, uint32_t x0, uint32_t x1, uint32_t y0,
                                          uint32_t y1, uint32_t margin) {
  const std::vector<uint8_t> pixels = map.DisplayPixels();
  const uint32_t splitX = x0 + (x1 - x0) / 2, splitY = y0 + (y1 - y0) / 2;
  for (uint32_t y = y0; y < y1; ++y) {
    if (y + margin > splitY && y < splitY + margin) continue;
    for (uint32_t x = x0; x < x1; ++x) {
      if (x + margin > splitX && x < splitX + margin) continue;
      const bool right = x >= splitX, bottom = y >= splitY;
      const Bgr c = bottom ? (right ? kBottomRight : kBottomLeft) : (right ? kTopRight : kTopLeft);
      const uint8_t* p = pixels.data() + (size_t{y} * map.width() + x) * 3;
      if (p[0] != c.b || p[1] != c.g || p[2] != c.r) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << HexBytes(p, 3);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

struct KindPair {
  Container dst;
  Container src;
};

void PrintTo(const KindPair& pair, std::ostream* out) {
  *out << ContainerName(pair.src) << " into " << ContainerName(pair.dst);
}

const KindPair kKindPairs[] = {
    {Container::kPackedBitmap, Container::kRawRecord},
    {Container::kSurface, Container::kPackedBitmap},
    {Container::kRawRecord, Container::kSurface},
    {Container::kPackedBitmap, Container::kPackedBitmap},
};

class AspectFitTest : public ::testing::TestWithParam<KindPair> {};

TEST_P(AspectFitTest, FourByThreeIntoSixteenByNineDrawsThePillarboxAndLeavesTheBars) {
  TestMap dst(GetParam().dst, 1920, 1080, PixelFormat24);
  TestMap src(GetParam().src, 720, 480, PixelFormat24);
  ASSERT_TRUE(dst.ok() && src.ok());
  FillQuadrants(src);
  const std::vector<uint8_t> before = dst.Memory();

  EXPECT_EQ(ResizeMapDib(dst.Record(0, 16, 9), src.Record(0, 4, 3)), 1);

  const std::vector<uint8_t> after = dst.Memory();
  EXPECT_TRUE(OutsideUntouched(dst, before, after, RECT{240, 0, 1680, 1080}));
  EXPECT_TRUE(QuadrantsDrawn(dst, 240, 1680, 0, 1080, 4));
}

TEST_P(AspectFitTest, DestinationWithoutRatioTakesTheWholeContainer) {
  TestMap dst(GetParam().dst, 1920, 1080, PixelFormat24);
  TestMap src(GetParam().src, 720, 480, PixelFormat24);
  ASSERT_TRUE(dst.ok() && src.ok());
  FillQuadrants(src);
  const std::vector<uint8_t> before = dst.Memory();

  EXPECT_EQ(ResizeMapDib(dst.Record(0, 0, 0), src.Record(0, 4, 3)), 1);

  // Only the padding of each row (none for these pitches but the raw record's) stays.
  EXPECT_TRUE(OutsideUntouched(dst, before, dst.Memory(), RECT{0, 0, 1920, 1080}));
  EXPECT_TRUE(QuadrantsDrawn(dst, 0, 1920, 0, 1080, 4));
}

INSTANTIATE_TEST_SUITE_P(Containers, AspectFitTest, ::testing::ValuesIn(kKindPairs));

TEST(ResizeMapDibTest, LetterboxCentresTheRowsAndLeavesTheBandsAboveAndBelow) {
  // 16:9 into a 4:3 record: 640 x 480 becomes {0, 60, 640, 420}.
  TestMap dst(Container::kRawRecord, 640, 480, PixelFormat24);
  TestMap src(Container::kRawRecord, 320, 180, PixelFormat24);
  FillQuadrants(src);
  const std::vector<uint8_t> before = dst.Memory();

  EXPECT_EQ(ResizeMapDib(dst.Record(0, 4, 3), src.Record(0, 16, 9)), 1);

  EXPECT_TRUE(OutsideUntouched(dst, before, dst.Memory(), RECT{0, 60, 640, 420}));
  EXPECT_TRUE(QuadrantsDrawn(dst, 0, 640, 60, 420, 4));
}

TEST(ResizeMapDibTest, SourceWithoutRatioIsShownAtTheShapeOfItsContainer) {
  // 720 x 480 without a ratio into a 4:3 record of 640 x 480: 3:2, {0, 27, 640, 453}.
  TestMap dst(Container::kSurface, 640, 480, PixelFormat24);
  TestMap src(Container::kRawRecord, 720, 480, PixelFormat24);
  FillQuadrants(src);
  const std::vector<uint8_t> before = dst.Memory();

  EXPECT_EQ(ResizeMapDib(dst.Record(0, 4, 3), src.Record(0, 0, 0)), 1);

  EXPECT_TRUE(OutsideUntouched(dst, before, dst.Memory(), RECT{0, 27, 640, 453}));
  EXPECT_TRUE(QuadrantsDrawn(dst, 0, 640, 27, 453, 4));
}

// ---- Field orders -----------------------------------------------------------------

// Display row y of a picture whose rows all differ: every byte of row y is 7y + 3
// plus its byte index within the row.
uint8_t RowByte(uint32_t y, size_t i) {
  return static_cast<uint8_t>(7 * y + 3 + i);
}

void FillDistinctRows(TestMap& map) {
  map.FillDisplay([&](uint32_t x, uint32_t y, uint8_t* p) {
    for (uint32_t k = 0; k < map.bytesPerPixel(); ++k) p[k] = RowByte(y, size_t{x} * 3 + k);
  });
}

struct FieldCase {
  Container dst;
  Container src;
  uint32_t height;
};

void PrintTo(const FieldCase& c, std::ostream* out) {
  *out << ContainerName(c.src) << " into " << ContainerName(c.dst) << ", " << c.height << " rows";
}

const FieldCase kFieldCases[] = {
    {Container::kPackedBitmap, Container::kRawRecord, 5},
    {Container::kSurface, Container::kPackedBitmap, 6},
    {Container::kRawRecord, Container::kSurface, 3},
    {Container::kPackedBitmap, Container::kPackedBitmap, 7},
    {Container::kRawRecord, Container::kRawRecord, 2},
};

class FieldChangeTest : public ::testing::TestWithParam<FieldCase> {};

// Orders 1 and 2 of equal size: the 24-bit rows are converted to 32-bit, then the picture
// moves up one row and its last row repeats the row two above it.
TEST_P(FieldChangeTest, DifferentOrdersConvertThenMoveUpOneRow) {
  const FieldCase& c = GetParam();
  constexpr uint32_t kWidth = 5;
  TestMap dst(c.dst, kWidth, c.height, PixelFormat32);
  TestMap src(c.src, kWidth, c.height, PixelFormat24);
  ASSERT_TRUE(dst.ok() && src.ok());
  FillDistinctRows(src);

  EXPECT_EQ(ResizeMapDib(dst.Record(2), src.Record(1)), 1);

  const uint32_t h = c.height;
  for (uint32_t y = 0; y < h; ++y) {
    // After the move: rows 1 .. h-1 in rows 0 .. h-2; the last row from row h-3 after
    // the move, which holds row h-2.
    const uint32_t from = y + 1 < h ? y + 1 : (h >= 3 ? h - 2 : h - 1);
    for (uint32_t x = 0; x < kWidth; ++x) {
      const std::vector<uint8_t> p = dst.PixelAt(x, y);
      const std::vector<uint8_t> expected = {RowByte(from, x * 3), RowByte(from, x * 3 + 1),
                                             RowByte(from, x * 3 + 2), 0xFF};
      ASSERT_EQ(p, expected) << "display row " << y << " column " << x;
    }
  }
}

TEST_P(FieldChangeTest, EqualOrdersOfEqualSizeOnlyConvert) {
  const FieldCase& c = GetParam();
  TestMap dst(c.dst, 4, c.height, PixelFormat32);
  TestMap src(c.src, 4, c.height, PixelFormat24);
  ASSERT_TRUE(dst.ok() && src.ok());
  FillDistinctRows(src);

  EXPECT_EQ(ResizeMapDib(dst.Record(2), src.Record(2)), 1);

  for (uint32_t y = 0; y < c.height; ++y) {
    const std::vector<uint8_t> p = dst.PixelAt(1, y);
    const std::vector<uint8_t> expected = {RowByte(y, 3), RowByte(y, 4), RowByte(y, 5), 0xFF};
    EXPECT_EQ(p, expected) << "display row " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Containers, FieldChangeTest, ::testing::ValuesIn(kFieldCases));

// Equal orders of different heights resize field by field and change no field. With 16
// source rows of value 10k into 8 rows (step 2), the field table takes source pairs 0, 2,
// 4, 6 at weight 128: row 2j samples rows 4j and 4j + 1, row 2j + 1 rows 4j + 1 and
// 4j + 2, each with the next source row as neighbour, so lerp(10k, 10k + 10, 128) =
// 10k + 5 gives 40j + 5 and 40j + 15. Plain bilinear would give 20i + 5 in row i, and a
// field change would move every row up one.
TEST(ResizeMapDibTest, EqualFieldOrdersResizeFieldByFieldWithoutFieldChange) {
  for (const Container kind :
       {Container::kPackedBitmap, Container::kSurface, Container::kRawRecord}) {
    SCOPED_TRACE(ContainerName(kind));
    TestMap dst(kind, 6, 8, PixelFormat24);
    TestMap src(Container::kRawRecord, 6, 16, PixelFormat24);
    src.FillDisplay([](uint32_t, uint32_t y, uint8_t* p) {
      p[0] = p[1] = p[2] = static_cast<uint8_t>(10 * y);
    });

    EXPECT_EQ(ResizeMapDib(dst.Record(1), src.Record(1)), 1);

    for (uint32_t y = 0; y < 8; ++y) {
      const uint8_t expected = static_cast<uint8_t>(40 * (y / 2) + (y % 2 == 0 ? 5 : 15));
      for (uint32_t x = 0; x < 6; ++x) {
        const std::vector<uint8_t> p = dst.PixelAt(x, y);
        ASSERT_EQ(p, (std::vector<uint8_t>{expected, expected, expected}))
            << "row " << y << " column " << x;
      }
    }
  }
}

TEST(ResizeMapDibTest, OneProgressiveRecordResizesBilinearly) {
  // Same geometry as above with one record progressive: plain bilinear, 20i + 5.
  TestMap dst(Container::kRawRecord, 6, 8, PixelFormat24);
  TestMap src(Container::kRawRecord, 6, 16, PixelFormat24);
  src.FillDisplay(
      [](uint32_t, uint32_t y, uint8_t* p) { p[0] = p[1] = p[2] = static_cast<uint8_t>(10 * y); });

  EXPECT_EQ(ResizeMapDib(dst.Record(0), src.Record(2)), 1);

  for (uint32_t y = 0; y < 8; ++y) {
    const uint8_t expected = static_cast<uint8_t>(20 * y + 5);
    EXPECT_EQ(dst.PixelAt(3, y), (std::vector<uint8_t>{expected, expected, expected}))
        << "row " << y;
  }
}

// ---- The field change inside a fitted or caller rectangle ----------------------------

// A 12 x 9 source at 4:3 into a 16 x 9 record at 16:9 fits to {2, 0, 14, 9}: equal
// sizes inside the rectangle, so the rows are copied and then moved up one row. Only
// the rectangle's own pixels move: the two-column bars on either side keep their bytes.
TEST(FieldChangeInRectangleTest, PillarboxBarsStayUntouched) {
  for (const Container kind :
       {Container::kPackedBitmap, Container::kSurface, Container::kRawRecord}) {
    SCOPED_TRACE(ContainerName(kind));
    TestMap dst(kind, 16, 9, PixelFormat24);
    TestMap src(Container::kRawRecord, 12, 9, PixelFormat24);
    FillDistinctRows(src);
    std::vector<uint8_t> before = dst.Memory();
    FillSeeded(before.data(), before.size(), 17);
    dst.SetMemory(before);

    EXPECT_EQ(ResizeMapDib(dst.Record(1, 16, 9), src.Record(2, 4, 3)), 1);

    EXPECT_TRUE(OutsideUntouched(dst, before, dst.Memory(), RECT{2, 0, 14, 9}));
    for (uint32_t y = 0; y < 9; ++y) {
      const uint32_t from = y < 8 ? y + 1 : 7;
      for (uint32_t x = 0; x < 12; ++x) {
        const std::vector<uint8_t> expected = {RowByte(from, x * 3), RowByte(from, x * 3 + 1),
                                               RowByte(from, x * 3 + 2)};
        ASSERT_EQ(dst.PixelAt(x + 2, y), expected) << "row " << y << " column " << x;
      }
    }
  }
}

// A fit that keeps the rectangle's left edge at 0: 3 x 3 at 1:1 into a 4 x 3 record at
// 4:3 gives {0, 0, 3, 3}, and the one-column bar on the right must not move.
TEST(FieldChangeInRectangleTest, BarRightOfAFitAtTheLeftEdgeStaysUntouched) {
  for (const Container kind :
       {Container::kPackedBitmap, Container::kSurface, Container::kRawRecord}) {
    SCOPED_TRACE(ContainerName(kind));
    TestMap dst(kind, 4, 3, PixelFormat24);
    TestMap src(Container::kRawRecord, 3, 3, PixelFormat24);
    FillDistinctRows(src);
    std::vector<uint8_t> before = dst.Memory();
    FillSeeded(before.data(), before.size(), 5);
    dst.SetMemory(before);

    EXPECT_EQ(ResizeMapDib(dst.Record(2, 4, 3), src.Record(1, 1, 1)), 1);

    EXPECT_TRUE(OutsideUntouched(dst, before, dst.Memory(), RECT{0, 0, 3, 3}));
    // Rows r0 r1 r2 become r1 r2 r1.
    const uint32_t from[3] = {1, 2, 1};
    for (uint32_t y = 0; y < 3; ++y) {
      EXPECT_EQ(dst.PixelAt(0, y), (std::vector<uint8_t>{RowByte(from[y], 0), RowByte(from[y], 1),
                                                         RowByte(from[y], 2)}))
          << "row " << y;
    }
  }
}

TEST(FieldChangeInRectangleTest, CallerRectangleKeepsTheRestOfItsRows) {
  // No ratios: the caller's rectangle {0, 1, 6, 6} of a 10 x 7 container is used as
  // given; the columns right of it and the rows outside it keep their bytes.
  TestMap dst(Container::kRawRecord, 10, 7, PixelFormat24);
  TestMap src(Container::kRawRecord, 6, 5, PixelFormat24);
  FillDistinctRows(src);
  std::vector<uint8_t> before = dst.Memory();
  FillSeeded(before.data(), before.size(), 9);
  dst.SetMemory(before);
  RECT dstRect{0, 1, 6, 6};

  EXPECT_EQ(ResizeMapDibWithRect(dst.Record(1), &dstRect, src.Record(2), nullptr), 1);

  EXPECT_TRUE(OutsideUntouched(dst, before, dst.Memory(), RECT{0, 1, 6, 6}));
  const uint32_t from[5] = {1, 2, 3, 4, 3};
  for (uint32_t y = 0; y < 5; ++y) {
    EXPECT_EQ(
        dst.PixelAt(5, y + 1),
        (std::vector<uint8_t>{RowByte(from[y], 15), RowByte(from[y], 16), RowByte(from[y], 17)}))
        << "row " << y;
  }
}

// A rectangle right of the row start whose rows run to the last byte of the
// container: a whole-pitch row copy would read and write past the block's end.
TEST(FieldChangeInRectangleTest, NoRowCopyReachesPastTheContainer) {
  constexpr uint32_t kWidth = 8, kHeight = 6, kPitch = kWidth * 3;
  PageEndBuffer memory(size_t{kPitch} * kHeight);
  FillSeeded(memory.data(), memory.size(), 3);
  const std::vector<uint8_t> before(memory.data(), memory.data() + memory.size());
  RawMapRecord dstRecord{static_cast<uint32_t>(MapKindRawRecord),
                         kPitch,
                         memory.data(),
                         kWidth,
                         kHeight,
                         0,
                         PixelFormat24};
  MapDib dst{};
  dst.mapKind = static_cast<uint32_t>(MapKindRawRecord);
  dst.fieldOrder = 2;
  dst.map = &dstRecord;
  TestMap src(Container::kRawRecord, 6, kHeight, PixelFormat24);
  FillDistinctRows(src);
  RECT dstRect{2, 0, 8, 6};

  EXPECT_EQ(ResizeMapDibWithRect(dst, &dstRect, src.Record(1), nullptr), 1);

  for (uint32_t y = 0; y < kHeight; ++y) {
    const uint8_t* row = memory.data() + size_t{y} * kPitch;
    for (size_t i = 0; i < 6; ++i) {
      ASSERT_EQ(row[i], before[size_t{y} * kPitch + i]) << "row " << y << " byte " << i;
    }
    const uint32_t from = y < 5 ? y + 1 : 4;
    ASSERT_EQ(row[6], RowByte(from, 0)) << "row " << y;
    ASSERT_EQ(row[kPitch - 1], RowByte(from, 17)) << "row " << y;
  }
}

// ---- Caller rectangles -------------------------------------------------------------

TEST(ResizeMapDibWithRectTest, FitIsCentredInsideTheCallerRectangle) {
  // {10, 20, 110, 120} at 1:1 with a 200 x 100 source without a ratio: {10, 45, 110, 95}.
  TestMap dst(Container::kSurface, 130, 140, PixelFormat24);
  TestMap src(Container::kPackedBitmap, 200, 100, PixelFormat24);
  FillQuadrants(src);
  const std::vector<uint8_t> before = dst.Memory();
  RECT dstRect{10, 20, 110, 120};
  const RECT dstRectBefore = dstRect;

  EXPECT_EQ(ResizeMapDibWithRect(dst.Record(0, 1, 1), &dstRect, src.Record(), nullptr), 1);

  EXPECT_EQ(std::memcmp(&dstRect, &dstRectBefore, sizeof dstRect), 0);
  EXPECT_TRUE(OutsideUntouched(dst, before, dst.Memory(), RECT{10, 45, 110, 95}));
  EXPECT_TRUE(QuadrantsDrawn(dst, 10, 110, 45, 95, 3));
}

TEST(ResizeMapDibWithRectTest, SourceRectangleGivesThePixelsAndTheShape) {
  // The source rectangle {50, 0, 250, 100} of a 300 x 100 raw record, 2:1 without a
  // ratio, into {0, 0, 100, 100} at 1:1: {0, 25, 100, 75}, drawn from the rectangle only.
  TestMap dst(Container::kRawRecord, 100, 100, PixelFormat24);
  TestMap src(Container::kRawRecord, 300, 100, PixelFormat24);
  src.FillDisplay([](uint32_t x, uint32_t, uint8_t* p) {
    PutBgr(p, x >= 50 && x < 250 ? kTopRight : kBottomLeft);
  });
  const std::vector<uint8_t> before = dst.Memory();
  RECT srcRect{50, 0, 250, 100};
  const RECT srcRectBefore = srcRect;

  EXPECT_EQ(ResizeMapDibWithRect(dst.Record(0, 1, 1), nullptr, src.Record(), &srcRect), 1);

  EXPECT_EQ(std::memcmp(&srcRect, &srcRectBefore, sizeof srcRect), 0);
  EXPECT_TRUE(OutsideUntouched(dst, before, dst.Memory(), RECT{0, 25, 100, 75}));
  const std::vector<uint8_t> pixels = dst.DisplayPixels();
  for (uint32_t y = 25; y < 75; ++y) {
    for (uint32_t x = 0; x < 100; ++x) {
      const uint8_t* p = pixels.data() + (size_t{y} * 100 + x) * 3;
      ASSERT_EQ(p[0], kTopRight.b) << x << ", " << y;
      ASSERT_EQ(p[2], kTopRight.r) << x << ", " << y;
    }
  }
}

TEST(ResizeMapDibWithRectTest, RectangleOfAPackedBitmapCountsRowsFromTheBottom) {
  // {2, 1, 6, 4} of a 10 x 8 bitmap is memory rows 1 to 3, display rows 6 to 4. The
  // destination is turned to the raw source's order, so source row 0 lands in display
  // row 4.
  TestMap dst(Container::kPackedBitmap, 10, 8, PixelFormat24);
  TestMap src(Container::kRawRecord, 4, 3, PixelFormat24);
  FillDistinctRows(src);
  const std::vector<uint8_t> before = dst.Memory();
  RECT dstRect{2, 1, 6, 4};

  EXPECT_EQ(ResizeMapDibWithRect(dst.Record(), &dstRect, src.Record(), nullptr), 1);

  EXPECT_TRUE(OutsideUntouched(dst, before, dst.Memory(), dstRect));
  for (uint32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(dst.PixelAt(2, 4 + k),
              (std::vector<uint8_t>{RowByte(k, 0), RowByte(k, 1), RowByte(k, 2)}))
        << "source row " << k;
  }
}

TEST(ResizeMapDibWithRectTest, NoRectanglesActAsResizeMapDib) {
  TestMap dst(Container::kRawRecord, 64, 36, PixelFormat24);
  TestMap src(Container::kRawRecord, 24, 18, PixelFormat24);
  FillQuadrants(src);
  const std::vector<uint8_t> before = dst.Memory();

  EXPECT_EQ(ResizeMapDibWithRect(dst.Record(0, 16, 9), nullptr, src.Record(0, 4, 3), nullptr), 1);

  // 64 x 36 at 16:9 shows 4:3 in {8, 0, 56, 36}.
  EXPECT_TRUE(OutsideUntouched(dst, before, dst.Memory(), RECT{8, 0, 56, 36}));
  EXPECT_TRUE(QuadrantsDrawn(dst, 8, 56, 0, 36, 3));
}

// ---- Failures ------------------------------------------------------------------------

TEST(ResizeRecordsFailureTest, RecordsThatCannotBeViewedFailAndTouchNothing) {
  TestMap good(Container::kRawRecord, 8, 6, PixelFormat24);
  TestMap other(Container::kRawRecord, 4, 3, PixelFormat24);
  MapDib empty{};
  MapDib unknownKind = good.Record();
  unknownKind.mapKind = 0xABCDEF07u;
  MapDib nullContainer = good.Record();
  nullContainer.map = nullptr;
  RawMapRecord zeroWide{
      static_cast<uint32_t>(MapKindRawRecord), 24, nullptr, 0, 6, 0, PixelFormat24};
  MapDib zeroWideRecord = good.Record();
  zeroWideRecord.map = &zeroWide;

  const MapDib bad[] = {empty, unknownKind, nullContainer, zeroWideRecord};
  const std::vector<uint8_t> before = good.Memory();
  for (const MapDib& record : bad) {
    EXPECT_EQ(ResizeMapDib(record, other.Record()), 0);
    EXPECT_EQ(ResizeMapDib(good.Record(), record), 0);
    EXPECT_EQ(ResizeMapDibWithRect(record, nullptr, other.Record(), nullptr), 0);
    RECT rect{0, 0, 2, 2};
    EXPECT_EQ(ResizeMapDibWithRect(good.Record(), &rect, record, nullptr), 0);
  }
  EXPECT_EQ(good.Memory(), before);
}

TEST(ResizeRecordsFailureTest, EmptyCallerRectangleFails) {
  TestMap dst(Container::kRawRecord, 8, 6, PixelFormat24);
  TestMap src(Container::kRawRecord, 4, 3, PixelFormat24);
  const std::vector<uint8_t> before = dst.Memory();
  RECT empty{3, 2, 3, 5};
  EXPECT_EQ(ResizeMapDibWithRect(dst.Record(), &empty, src.Record(), nullptr), 0);
  EXPECT_EQ(ResizeMapDibWithRect(dst.Record(), nullptr, src.Record(), &empty), 0);
  EXPECT_EQ(dst.Memory(), before);
}

TEST(ResizeRecordsFailureTest, FailedViewAllocationReturnsZeroAndReleasesEverything) {
  TestMap dst(Container::kPackedBitmap, 8, 6, PixelFormat24);
  TestMap src(Container::kPackedBitmap, 4, 3, PixelFormat24);
  FillQuadrants(src);
  const std::vector<uint8_t> before = dst.Memory();
  // The destination view's allocation fails, then the source view's.
  for (const int successes : {0, 1}) {
    FailViewAllocationForTesting(successes);
    EXPECT_EQ(ResizeMapDib(dst.Record(), src.Record()), 0) << successes;
    FailViewAllocationForTesting(-1);
#ifndef _WIN32
    EXPECT_EQ(portable::GlobalLockCountForTesting(static_cast<HGLOBAL>(dst.map())), 0);
    EXPECT_EQ(portable::GlobalLockCountForTesting(static_cast<HGLOBAL>(src.map())), 0);
#endif
  }
  EXPECT_EQ(dst.Memory(), before);
}

}  // namespace
}  // namespace korvalis::test
