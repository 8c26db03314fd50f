// MapView over every map kind: fields, formats, rectangles in memory coordinates,
// orientation, and every invalid path releasing exactly what it took.
#include "map/map_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/map/map_test_util.h"
#include "tests/support/dib_builder.h"

namespace korvalis {
namespace {

using test::DibLayout;
using test::DibParams;
using test::MakeMvxImage;
using test::MakeRawRecord;
using test::PixMapFixture;
using test::ScopedGlobal;
using test::SurfacePtr;

TEST(FormatBytesPerPixelTest, KnownAndUnknownCodes) {
  struct Case {
    int format;
    int bytes;
  };
  // Code 102 is a two-byte format while its neighbour 101 is unknown, so a range check would not
  // do. Unknown codes give 0, which callers can multiply by without moving a pointer.
  const Case kCases[] = {{1, 1}, {2, 2}, {3, 3},   {4, 4}, {102, 2},
                         {0, 0}, {5, 0}, {101, 0}, {-1, 0}};
  for (const Case& c : kCases) EXPECT_EQ(FormatBytesPerPixel(c.format), c.bytes) << c.format;
}

TEST(MapViewTest, UnknownKindsAndNullContainerGiveInvalidViews) {
  uint8_t pixels[64] = {};
  // The record itself is usable, so the kind passed to the constructor is the one reason these
  // views are invalid.
  RawMapRecord record = MakeRawRecord(pixels, 4, 4, 16, PixelFormat32);
  const int kKinds[] = {MapKindNone, static_cast<int>(0xABCDEF05), static_cast<int>(0xABCDEF0D),
                        static_cast<int>(0xABCDEF0F), 0};
  for (int kind : kKinds) {
    MapView view(&record, kind, 0, nullptr, FALSE);
    EXPECT_FALSE(view.IsValid()) << std::hex << kind;
    // An invalid view reports MapKindNone and null bits whatever kind was asked for. GetMapInfo
    // treats unknown kinds differently and returns TRUE.
    EXPECT_EQ(view.GetMapKind(), static_cast<uint32_t>(MapKindNone));
    EXPECT_EQ(view.bits, nullptr);
  }
  const int kContainerKinds[] = {MapKindMvxImage, MapKindDDSurface, MapKindDibGlobal, MapKindPixMap,
                                 MapKindRawRecord};
  // Each of these kinds would read or lock its container, so the constructor has to stop at null
  // first.
  for (int kind : kContainerKinds) {
    MapView view(nullptr, kind, 0, nullptr, FALSE);
    EXPECT_FALSE(view.IsValid()) << std::hex << kind;
    EXPECT_EQ(view.kind, static_cast<uint32_t>(MapKindNone));
  }
}

// ---- Raw records ------------------------------------------------------------------

TEST(MapViewRawRecordTest, WholeRecord) {
  std::vector<uint8_t> pixels(6 * 40);
  // A row of 8 pixels takes 32 bytes, yet the pitch is 40. The view must take the pitch from the
  // record and not work it out from the width.
  RawMapRecord record = MakeRawRecord(pixels.data(), 8, 6, 40, PixelFormat32);
  MapView view(&record, MapKindRawRecord, 2, nullptr, FALSE);
  ASSERT_TRUE(view.IsValid());
  EXPECT_EQ(view.kind, static_cast<uint32_t>(MapKindRawRecord));
  EXPECT_EQ(view.GetMapKind(), static_cast<uint32_t>(MapKindRawRecord));
  EXPECT_EQ(view.map, &record);
  EXPECT_EQ(view.bits, pixels.data());
  EXPECT_EQ(view.pitch, 40);
  EXPECT_EQ(view.width, 8u);
  EXPECT_EQ(view.height, 6u);
  EXPECT_EQ(view.fieldOrder, 2);
  EXPECT_EQ(view.format, PixelFormat32);
  // A new view starts in memory order: the working pointer and pitch equal the stored ones until
  // an orientation call changes them.
  EXPECT_EQ(view.workBits, view.bits);
  EXPECT_EQ(view.workPitch, 40);
}

TEST(MapViewRawRecordTest, RectangleMovesTheFirstPixelByFormat) {
  struct Case {
    int32_t format;
    int32_t bytesPerPixel;  // worked out from the format table
  };
  // Format 77 has no known pixel size, so its column offset is 0 bytes. The view stays valid and
  // the rectangle moves it by whole rows only.
  const Case kCases[] = {{PixelFormat8, 1},  {PixelFormat555, 2}, {PixelFormat24, 3},
                         {PixelFormat32, 4}, {PixelFormat565, 2}, {77, 0}};
  std::vector<uint8_t> pixels(6 * 40);
  for (const Case& c : kCases) {
    RawMapRecord record = MakeRawRecord(pixels.data(), 8, 6, 40, c.format);
    RECT rect = {1, 2, 4, 5};
    MapView view(&record, MapKindRawRecord, 0, &rect, FALSE);
    ASSERT_TRUE(view.IsValid()) << c.format;
    // The rectangle starts at column 1, row 2. For PixelFormat24 that is 2 * 40 + 3 = 83 bytes
    // into the buffer.
    EXPECT_EQ(view.bits, pixels.data() + 2 * 40 + 1 * c.bytesPerPixel) << c.format;
    EXPECT_EQ(view.width, 3u);
    EXPECT_EQ(view.height, 3u);
    EXPECT_EQ(view.format, c.format);
  }
}

TEST(MapViewRawRecordTest, NegativePitchRecordKeepsItsPitch) {
  std::vector<uint8_t> pixels(4 * 12);
  // With a negative pitch the record points at the highest row in memory, and later rows lie below
  // it.
  uint8_t* lastRow = pixels.data() + 3 * 12;
  RawMapRecord record = MakeRawRecord(lastRow, 3, 4, -12, PixelFormat32);
  RECT rect = {1, 1, 3, 3};
  MapView view(&record, MapKindRawRecord, 0, &rect, FALSE);
  ASSERT_TRUE(view.IsValid());
  // Row 1 is one pitch step of -12 from the start, and column 1 adds 4 bytes, so the first pixel
  // is at offset 36 - 12 + 4 = 28 in the buffer. Using the absolute pitch would run past the end.
  EXPECT_EQ(view.bits, lastRow - 12 + 4);
  EXPECT_EQ(view.pitch, -12);
}

TEST(MapViewRawRecordTest, RecordKindBecomesTheEffectiveKind) {
  std::vector<uint8_t> pixels(5 * 16);
  RawMapRecord record = MakeRawRecord(pixels.data(), 4, 5, 16, PixelFormat32, MapKindDibGlobal);
  MapView view(&record, MapKindRawRecord, 0, nullptr, FALSE);
  ASSERT_TRUE(view.IsValid());
  // The kind field keeps what the caller passed, while GetMapKind returns the kind stored in the
  // record. Orientation follows the second one.
  EXPECT_EQ(view.kind, static_cast<uint32_t>(MapKindRawRecord));
  EXPECT_EQ(view.GetMapKind(), static_cast<uint32_t>(MapKindDibGlobal));
  // Turned like a packed bitmap although nothing is locked.
  view.MatchOrientation(nullptr);
  // Five rows put the last one at 4 * 16. The working pitch becomes negative, while bits and pitch
  // stay as they were.
  EXPECT_EQ(view.workBits, pixels.data() + 4 * 16);
  EXPECT_EQ(view.workPitch, -16);
}

TEST(MapViewRawRecordTest, SizesBelowOneAreInvalid) {
  struct Case {
    uint32_t width, height;
    RECT rect;
    bool useRect;
  };
  // The sizes are stored unsigned but tested as signed, so 0x80000000 and 0xFFFFFFFF count as
  // negative. For rectangles the size is right minus left and bottom minus top: {3, 0, 1, 4} gives
  // a width of -2.
  const Case kCases[] = {
      {0, 4, {}, false},           {4, 0, {}, false},
      {0x80000000u, 4, {}, false},                              // negative taken as signed
      {4, 0xFFFFFFFFu, {}, false}, {4, 4, {2, 0, 2, 4}, true},  // right equal to left
      {4, 4, {0, 3, 4, 3}, true},  {4, 4, {3, 0, 1, 4}, true},  // right below left
  };
  std::vector<uint8_t> pixels(4 * 16);
  for (const Case& c : kCases) {
    RawMapRecord record = MakeRawRecord(pixels.data(), c.width, c.height, 16, PixelFormat32);
    RECT rect = c.rect;
    MapView view(&record, MapKindRawRecord, 0, c.useRect ? &rect : nullptr, FALSE);
    EXPECT_FALSE(view.IsValid()) << c.width << "x" << c.height;
    EXPECT_EQ(view.GetMapKind(), static_cast<uint32_t>(MapKindNone));
  }
}

TEST(MapViewRawRecordTest, RectanglesOutsideTheContainerAreInvalid) {
  // The container is 4 by 5. The fifth rectangle starts exactly at the right edge, and the last
  // lies wholly outside although its size of 6 by 6 is positive, so checking the size alone is not
  // enough.
  const RECT kOutside[] = {
      {-1, 0, 3, 3}, {0, -1, 3, 3}, {0, 0, 5, 3}, {0, 0, 3, 6}, {4, 0, 5, 5}, {-8, -8, -2, -2},
  };
  std::vector<uint8_t> pixels(5 * 16);
  RawMapRecord record = MakeRawRecord(pixels.data(), 4, 5, 16, PixelFormat32);
  for (RECT rect : kOutside) {
    MapView view(&record, MapKindRawRecord, 0, &rect, FALSE);
    EXPECT_FALSE(view.IsValid()) << rect.left << "," << rect.top << "," << rect.right << ","
                                 << rect.bottom;
  }
  // Right and bottom are exclusive, so a rectangle that ends exactly at the width and height is
  // still inside.
  RECT whole = {0, 0, 4, 5};
  EXPECT_TRUE(MapView(&record, MapKindRawRecord, 0, &whole, FALSE).IsValid());
}

TEST(MapViewRawRecordTest, LockWholeViewsLeaveTheRectangleToTheCaller) {
  std::vector<uint8_t> pixels(4 * 16);
  RawMapRecord record = MakeRawRecord(pixels.data(), 2, 2, 16, PixelFormat8);
  RECT rect = {0, 0, 16, 4};  // the planes of a YV12 picture reach past its container
  // The last argument asks for the whole container. The bounds check is then skipped and the size
  // comes from the rectangle, here 16 by 4 over a record of 2 by 2. The caller must know that the
  // memory reaches that far.
  MapView view(&record, MapKindRawRecord, 0, &rect, TRUE);
  ASSERT_TRUE(view.IsValid());
  EXPECT_EQ(view.width, 16u);
  EXPECT_EQ(view.height, 4u);
}

TEST(MapViewTest, SetBottomUpAndMatchOrientation) {
  std::vector<uint8_t> a(3 * 20), b(3 * 20);
  RawMapRecord plain = MakeRawRecord(a.data(), 5, 3, 20, PixelFormat32);
  RawMapRecord bitmapLike = MakeRawRecord(b.data(), 5, 3, 20, PixelFormat32, MapKindDibGlobal);
  MapView p(&plain, MapKindRawRecord, 0, nullptr, FALSE);
  MapView q(&bitmapLike, MapKindRawRecord, 0, nullptr, FALSE);
  ASSERT_TRUE(p.IsValid() && q.IsValid());

  // Turning moves the working pointer to the last of the 3 rows, 2 * 20 bytes on, and negates the
  // pitch. Passing false restores memory order.
  p.SetBottomUp(true);
  EXPECT_EQ(p.workBits, a.data() + 2 * 20);
  EXPECT_EQ(p.workPitch, -20);
  p.SetBottomUp(false);
  EXPECT_EQ(p.workBits, a.data());
  EXPECT_EQ(p.workPitch, 20);

  struct Case {
    MapView* self;
    MapView* other;
    bool turned;
  };
  // With no other view, a view is turned when it is a bitmap. With another view, it is turned when
  // exactly one of the two is a bitmap, so two of the same sort keep memory order.
  const Case kCases[] = {
      {&p, nullptr, false}, {&q, nullptr, true}, {&p, &q, true},
      {&q, &p, true},       {&p, &p, false},     {&q, &q, false},
  };
  for (const Case& c : kCases) {
    // The same two views go through the whole table, so each call has to start again from bits and
    // pitch. If it flipped the previous working values, a repeated turn would cancel out.
    c.self->MatchOrientation(c.other);
    EXPECT_EQ(c.self->workPitch, c.turned ? -20 : 20);
    EXPECT_EQ(c.self->workBits, c.turned ? c.self->bits + 2 * 20 : c.self->bits);
  }
}

TEST(MapViewTest, FieldRowBytesIsTheMemoryRowOnlyFromARowStart) {
  std::vector<uint8_t> pixels(5 * 40);
  RawMapRecord record = MakeRawRecord(pixels.data(), 8, 5, 40, PixelFormat24);
  MapView whole(&record, MapKindRawRecord, 0, nullptr, FALSE);
  EXPECT_EQ(whole.FieldRowBytes(), 40u);
  // Five 3-byte pixels take 15 bytes, but the view starts at column 0, so the full memory row of
  // 40 is reported.
  RECT fromLeft = {0, 1, 5, 4};
  EXPECT_EQ(MapView(&record, MapKindRawRecord, 0, &fromLeft, FALSE).FieldRowBytes(), 40u);
  RECT inside = {2, 1, 5, 4};
  // This view starts at column 2, where a full row would run into the next one. The result is just
  // its own pixels, 3 * 3 = 9 bytes.
  EXPECT_EQ(MapView(&record, MapKindRawRecord, 0, &inside, FALSE).FieldRowBytes(), 9u);

  RawMapRecord upward = MakeRawRecord(pixels.data() + 4 * 40, 8, 5, -40, PixelFormat24);
  // The count is a size, so a pitch of -40 gives 40.
  EXPECT_EQ(MapView(&upward, MapKindRawRecord, 0, nullptr, FALSE).FieldRowBytes(), 40u);
}

// ---- Sibling-library images -------------------------------------------------------

TEST(MapViewMvxImageTest, FormatFromBytesPerPixel) {
  struct Case {
    uint32_t bytesPerPixel;
    int32_t format;
  };
  // Two bytes per pixel becomes 5-6-5. Other values are used as the format code unchanged, even 6,
  // so a valid view does not prove that the format is a known one.
  const Case kCases[] = {{1, 1}, {2, PixelFormat565}, {3, 3}, {4, 4}, {6, 6}};
  std::vector<uint8_t> pixels(4 * 24);
  for (const Case& c : kCases) {
    MvxImage image = MakeMvxImage(pixels.data(), 5, 4, 24, c.bytesPerPixel);
    MapView view(&image, MapKindMvxImage, 1, nullptr, FALSE);
    ASSERT_TRUE(view.IsValid());
    EXPECT_EQ(view.format, c.format);
    EXPECT_EQ(view.bits, pixels.data());
    EXPECT_EQ(view.pitch, 24);
    EXPECT_EQ(view.width, 5u);
    EXPECT_EQ(view.height, 4u);
    EXPECT_EQ(view.GetMapKind(), static_cast<uint32_t>(MapKindMvxImage));
  }
}

TEST(MapViewMvxImageTest, RectangleAndLayoutTag) {
  std::vector<uint8_t> pixels(4 * 24);
  MvxImage image = MakeMvxImage(pixels.data(), 5, 4, 24, 3);
  RECT rect = {2, 1, 5, 3};
  MapView view(&image, MapKindMvxImage, 0, &rect, FALSE);
  ASSERT_TRUE(view.IsValid());
  // One row of 24 bytes plus two 3-byte pixels puts the first pixel at offset 30.
  EXPECT_EQ(view.bits, pixels.data() + 24 + 2 * 3);
  EXPECT_EQ(view.width, 3u);
  EXPECT_EQ(view.height, 2u);

  // The image is 5 pixels wide, so a right edge of 6 is one too many.
  RECT outside = {2, 1, 6, 3};
  EXPECT_FALSE(MapView(&image, MapKindMvxImage, 0, &outside, FALSE).IsValid());

  // The helper uses tag 8 unless told otherwise. With tag 7 the view is refused, although size,
  // pitch and pixel size match the image that worked above.
  MvxImage otherLayout = MakeMvxImage(pixels.data(), 5, 4, 24, 3, 7);
  EXPECT_FALSE(MapView(&otherLayout, MapKindMvxImage, 0, nullptr, FALSE).IsValid());
}

// ---- DirectDraw surfaces ----------------------------------------------------------

TEST(MapViewSurfaceTest, FormatFromBitCountAndMasks) {
  struct Case {
    uint32_t bitCount;
    test::SurfaceMasks masks;
    int32_t format;
  };
  // A 4-bit surface gives a valid view with format 0. At 16 bits the masks decide between 5-6-5
  // and 5-5-5, so the bit count alone is not enough.
  const Case kCases[] = {
      {16, test::kMasks565, PixelFormat565}, {16, test::kMasks555, PixelFormat555},
      {24, test::kMasksRgb, PixelFormat24},  {32, test::kMasksRgb, PixelFormat32},
      {8, {0, 0, 0}, PixelFormat8},          {4, {0, 0, 0}, 0},
  };
  for (const Case& c : kCases) {
    SurfacePtr surface(test::CreateTestSurface(7, 5, c.bitCount, c.masks));
    ASSERT_TRUE(surface) << c.bitCount;
    // The pitch has to be read before the view exists. Once the view holds the lock, this helper
    // cannot lock the surface and would return 0.
    const int32_t pitch = test::SurfacePitch(surface.get());
    {
      MapView view(surface.get(), MapKindDDSurface, 0, nullptr, FALSE);
      ASSERT_TRUE(view.IsValid()) << c.bitCount;
      EXPECT_EQ(view.format, c.format);
      EXPECT_EQ(view.width, 7u);
      EXPECT_EQ(view.height, 5u);
      EXPECT_EQ(view.pitch, pitch);
      EXPECT_NE(view.bits, nullptr);
      // The view holds the lock until it is destroyed.
      EXPECT_FALSE(test::SurfaceIsUnlocked(surface.get()));
    }
    EXPECT_TRUE(test::SurfaceIsUnlocked(surface.get()));
  }
}

TEST(MapViewSurfaceTest, RectangleIsLockedAndGivesTheSize) {
  SurfacePtr surface(test::CreateTestSurface(37, 19, 24));
  ASSERT_TRUE(surface);
  // This lock serves to learn where the pixels start and what the pitch is. It is released at once
  // because the view needs the lock for itself.
  test::SurfaceBytes whole;
  ASSERT_TRUE(test::LockTestSurface(surface.get(), &whole));
  uint8_t* base = whole.bits;
  test::UnlockTestSurface(surface.get());

  RECT rect = {5, 3, 20, 11};
  MapView view(surface.get(), MapKindDDSurface, 0, &rect, FALSE);
  ASSERT_TRUE(view.IsValid());
  // The lock of the rectangle already points at its first pixel: 3 rows down and 5 pixels of 3
  // bytes across. Adding the offset again in the view would move it twice.
  EXPECT_EQ(view.bits, base + 3 * whole.pitch + 5 * 3);
  EXPECT_EQ(view.width, 15u);
  EXPECT_EQ(view.height, 8u);
  // The view starts inside a row, so this is 15 pixels of 3 bytes and not the surface pitch.
  EXPECT_EQ(view.FieldRowBytes(), 45u);
}

TEST(MapViewSurfaceTest, LockWholeStartsAtTheFirstByte) {
  SurfacePtr surface(test::CreateTestSurface(37, 19, 32));
  ASSERT_TRUE(surface);
  test::SurfaceBytes whole;
  ASSERT_TRUE(test::LockTestSurface(surface.get(), &whole));
  uint8_t* base = whole.bits;
  test::UnlockTestSurface(surface.get());

  RECT rect = {5, 3, 20, 11};
  // TRUE locks the entire surface, so bits stays at the first byte while width and height still
  // come from the rectangle. The caller has to apply the rectangle's offset.
  MapView view(surface.get(), MapKindDDSurface, 0, &rect, TRUE);
  ASSERT_TRUE(view.IsValid());
  EXPECT_EQ(view.bits, base);
  EXPECT_EQ(view.width, 15u);
  EXPECT_EQ(view.height, 8u);
  // Starting at the first byte of a row makes the whole memory row available, although the
  // rectangle is just 15 pixels wide.
  EXPECT_EQ(view.FieldRowBytes(), static_cast<uint32_t>(whole.pitch));
}

TEST(MapViewSurfaceTest, InvalidViewsLeaveTheSurfaceUnlocked) {
  struct Case {
    const char* what;
    uint32_t bitCount;
    test::SurfaceMasks masks;
    RECT rect;
    bool useRect;
    int locks;  // successful Lock calls the view makes
  };
  // The lock counts show where each case is stopped. Unsupported masks and an empty rectangle are
  // found after a successful lock, which must be undone. A rectangle that leaves the 37 by 19
  // surface is refused without one.
  const Case kCases[] = {
      {"x4-4-4 masks", 16, {0x0F00, 0x00F0, 0x000F}, {}, false, 1},
      {"empty rectangle", 32, test::kMasksRgb, {5, 3, 5, 11}, true, 1},
      {"rectangle past the edge", 32, test::kMasksRgb, {5, 3, 38, 11}, true, 0},
      {"negative left", 32, test::kMasksRgb, {-1, 3, 5, 11}, true, 0},
  };
  for (const Case& c : kCases) {
    SurfacePtr surface(test::CreateTestSurface(37, 19, c.bitCount, c.masks));
    ASSERT_TRUE(surface) << c.what;
    RECT rect = c.rect;
    {
      MapView view(surface.get(), MapKindDDSurface, 0, c.useRect ? &rect : nullptr, FALSE);
      EXPECT_FALSE(view.IsValid()) << c.what;
    }
    // The view's scope has ended here, so the check covers cleanup in the constructor and the
    // destructor together.
    EXPECT_TRUE(test::SurfaceIsUnlocked(surface.get())) << c.what;
#ifndef _WIN32
    // The two probes of SurfaceIsUnlocked add one lock and one unlock.
    const portable::SurfaceLockCounts counts = portable::LockCountsForTesting(surface.get());
    EXPECT_EQ(counts.locks, c.locks + 1) << c.what;
    EXPECT_EQ(counts.unlocks, c.locks + 1) << c.what;
#endif
  }
}

TEST(MapViewSurfaceTest, ALockedSurfaceGivesAnInvalidViewThatReleasesNothing) {
  SurfacePtr surface(test::CreateTestSurface(8, 8, 32));
  ASSERT_TRUE(surface);
  test::SurfaceBytes bytes;
  ASSERT_TRUE(test::LockTestSurface(surface.get(), &bytes));
  {
    // The failed lock must be remembered as not taken. Otherwise the destructor would release the
    // lock held by the test.
    MapView view(surface.get(), MapKindDDSurface, 0, nullptr, FALSE);
    EXPECT_FALSE(view.IsValid());
  }
  // Still locked by the test: the view did not unlock what it had not locked.
  EXPECT_FALSE(test::SurfaceIsUnlocked(surface.get()));
  test::UnlockTestSurface(surface.get());
  EXPECT_TRUE(test::SurfaceIsUnlocked(surface.get()));
}

#ifndef _WIN32
TEST(MapViewSurfaceTest, AValidViewUnlocksOnce) {
  SurfacePtr surface(test::CreateTestSurface(8, 8, 16, test::kMasks555));
  ASSERT_TRUE(surface);
  {
    RECT rect = {1, 1, 4, 4};
    MapView view(surface.get(), MapKindDDSurface, 0, &rect, FALSE);
    ASSERT_TRUE(view.IsValid());
    // Neither SurfaceIsUnlocked nor SurfacePitch is used in this test, since both lock the surface
    // and would add to the counts.
    EXPECT_EQ(portable::LockCountsForTesting(surface.get()).locks, 1);
    EXPECT_EQ(portable::LockCountsForTesting(surface.get()).unlocks, 0);
  }
  EXPECT_EQ(portable::LockCountsForTesting(surface.get()).locks, 1);
  EXPECT_EQ(portable::LockCountsForTesting(surface.get()).unlocks, 1);
}
#endif

// ---- Packed bitmaps in global memory ----------------------------------------------

struct DibCase {
  const char* what;
  DibParams params;
  size_t pixelOffset;  // worked out by hand
  int32_t pitch;
  int32_t format;
};

// The defaults describe a bitmap with a 40-byte header and no explicit colour count. Positive
// heights are bottom-up and negative ones top-down.
DibParams Dib(int32_t width, int32_t height, uint16_t bitCount, uint32_t compression = test::kBiRgb,
              uint32_t headerSize = 40, uint32_t clrUsed = 0) {
  DibParams params;
  params.width = width;
  params.height = height;
  params.bitCount = bitCount;
  params.compression = compression;
  params.headerSize = headerSize;
  params.clrUsed = clrUsed;
  return params;
}

// Works on its own copy of params, so the bitmap passed in is not changed. It does not set the
// compression: the caller passes 3 to Dib for the masks to count as bit fields.
DibParams WithMasks(DibParams params, uint32_t r, uint32_t g, uint32_t b) {
  params.writeMasks = true;
  params.masks[0] = r;
  params.masks[1] = g;
  params.masks[2] = b;
  return params;
}

// The offset is the header, then the masks, then the colour table. Three masks after a 40-byte
// header give 40 + 12 = 52. Table entries take 4 bytes, so 16 colours add 64, and a count of 0
// means the full table for the depth: 256, 16 or 2 entries. Pitches round up to 4 bytes: 9 pixels
// of 4 bits are 36 bits, or 5 bytes, and become 8.
const DibCase kDibCases[] = {
    {"32-bit", Dib(4, 3, 32), 40, 16, PixelFormat32},
    {"24-bit, padded rows", Dib(5, 3, 24), 40, 16, PixelFormat24},
    {"16-bit without masks", Dib(3, 2, 16), 40, 8, PixelFormat555},
    {"16-bit 5-6-5 masks", WithMasks(Dib(3, 2, 16, 3), 0xF800, 0x07E0, 0x001F), 52, 8,
     PixelFormat565},
    {"16-bit 5-5-5 masks", WithMasks(Dib(3, 2, 16, 3), 0x7C00, 0x03E0, 0x001F), 52, 8,
     PixelFormat555},
    {"8-bit, full table", Dib(6, 2, 8), 40 + 1024, 8, PixelFormat8},
    {"8-bit, 16 colours", Dib(6, 2, 8, 0, 40, 16), 40 + 64, 8, PixelFormat8},
    {"4-bit", Dib(9, 2, 4), 40 + 64, 8, 0},
    {"1-bit", Dib(40, 2, 1), 40 + 8, 8, 0},
    {"24-bit with a colour table", Dib(2, 2, 24, 0, 40, 3), 40 + 12, 8, PixelFormat24},
    // The pixels follow the header whatever its size, and a longer header holds the
    // masks itself.
    {"32-bit, 124-byte header", Dib(4, 3, 32, 0, 124), 124, 16, PixelFormat32},
    {"16-bit masks in a 108-byte header", WithMasks(Dib(3, 2, 16, 3, 108), 0xF800, 0x07E0, 0x001F),
     108, 8, PixelFormat565},
    {"32-bit bit fields", WithMasks(Dib(4, 3, 32, 3), 0xFF0000, 0xFF00, 0xFF), 52, 16,
     PixelFormat32},
};

TEST(MapViewDibTest, HeaderGivesPixelsPitchAndFormat) {
  for (const DibCase& c : kDibCases) {
    DibLayout layout;
    ScopedGlobal dib(test::BuildPackedBitmap(c.params, {}, &layout));
    ASSERT_NE(dib.get(), nullptr) << c.what;
    {
      MapView view(dib.get(), MapKindDibGlobal, 0, nullptr, FALSE);
      ASSERT_TRUE(view.IsValid()) << c.what;
      // The view already holds a lock, so this second one just yields the block's address. It is
      // undone at once to bring the count back to 1 for the check below.
      auto* block = static_cast<uint8_t*>(GlobalLock(dib.get()));
      GlobalUnlock(dib.get());
      EXPECT_EQ(view.bits, block + c.pixelOffset) << c.what;
      EXPECT_EQ(view.pitch, c.pitch) << c.what;
      // The 4-bit and 1-bit entries expect format 0 and a valid view, so code that reads pixels
      // cannot rely on IsValid alone.
      EXPECT_EQ(view.format, c.format) << c.what;
      EXPECT_EQ(view.width, static_cast<uint32_t>(c.params.width)) << c.what;
      EXPECT_EQ(view.height, static_cast<uint32_t>(c.params.height)) << c.what;
      EXPECT_EQ(view.GetMapKind(), static_cast<uint32_t>(MapKindDibGlobal));
#ifndef _WIN32
      // The one remaining lock is the view's own, and it keeps bits usable for as long as the view
      // lives.
      EXPECT_EQ(portable::GlobalLockCountForTesting(dib.get()), 1) << c.what;
#endif
    }
#ifndef _WIN32
    EXPECT_EQ(portable::GlobalLockCountForTesting(dib.get()), 0) << c.what;
#endif
  }
}

TEST(MapViewDibTest, RectangleCountsRowsFromTheBottomOfThePicture) {
  // Picture rows P0 (top) .. P3 (bottom); memory row 0 holds P3.
  ScopedGlobal dib(test::BuildPackedBitmap(Dib(4, 4, 32), {}));
  auto* block = static_cast<uint8_t*>(GlobalLock(dib.get()));
  GlobalUnlock(dib.get());
  RECT rect = {1, 0, 3, 1};
  MapView view(dib.get(), MapKindDibGlobal, 0, &rect, FALSE);
  ASSERT_TRUE(view.IsValid());
  EXPECT_EQ(view.bits, block + 40 + 4);  // memory row 0: the picture's bottom row
  EXPECT_EQ(view.width, 2u);
  EXPECT_EQ(view.height, 1u);
  // Turned upright, row 0 of the workers is the view's last memory row.
  view.MatchOrientation(nullptr);
  // The view has a single row, which is first and last at once, so turning it changes the sign of
  // the pitch and leaves the pointer alone.
  EXPECT_EQ(view.workBits, view.bits);
  EXPECT_EQ(view.workPitch, -16);

  // This rectangle covers memory rows 1 to 3. In memory order the view starts at row 1, and after
  // turning it starts at row 3.
  RECT upper = {0, 1, 4, 4};
  MapView tall(dib.get(), MapKindDibGlobal, 0, &upper, FALSE);
  ASSERT_TRUE(tall.IsValid());
  tall.MatchOrientation(nullptr);
  EXPECT_EQ(tall.workBits, block + 40 + 3 * 16);  // P0, the top row
}

TEST(MapViewDibTest, InvalidBitmapsAreUnlockedAgain) {
  struct Case {
    const char* what;
    DibParams params;
    RECT rect;
    bool useRect;
  };
  // Three rows of 16 bytes follow the header, so 88 bytes are needed and the block has 87.
  DibParams shortRows = Dib(4, 3, 32);
  shortRows.blockSize = 40 + 3 * 16 - 1;
  DibParams shortTable = Dib(4, 3, 8);
  // An 8-bit bitmap with no colour count needs a table of 1024 bytes, and this block has room for
  // half of it.
  shortTable.blockSize = 40 + 512;
  DibParams shortMasks = WithMasks(Dib(4, 3, 16, 3), 0xF800, 0x07E0, 0x001F);
  // The masks end at byte 52, so a block of 48 bytes cuts off the last one. They have to be
  // checked against the block before they are read.
  shortMasks.blockSize = 48;
  DibParams shortHeader = Dib(4, 3, 32);
  shortHeader.blockSize = 39;
  DibParams headerPastBlock = Dib(1, 1, 32, 0, 200);
  // The header size is read from the block itself, so it must be compared with the block size
  // before anything is located behind it.
  headerPastBlock.blockSize = 120;
  // Sizes that wrap in 32-bit arithmetic: 4 * 0x40000000 table bytes, and
  // 0x7FFFFFFF rows of 4 bytes.
  DibParams hugeTable = Dib(1, 1, 32, 0, 40, 0x40000000);
  hugeTable.blockSize = 64;
  DibParams hugeHeight = Dib(1, 0x7FFFFFFF, 32);
  hugeHeight.blockSize = 64;
  // Unlike the height above, this one gives exactly 0 row bytes when the product is cut to 32
  // bits, so the short block would look large enough.
  DibParams quarterHeight = Dib(1, 0x40000000, 32);  // 2^32 row bytes
  quarterHeight.blockSize = 64;
  // Here the row size overflows before any row count is applied: 0x7FFFFFFF * 32 bits does not fit
  // in 32 bits, so the pitch needs wider arithmetic too.
  DibParams hugeWidth = Dib(0x7FFFFFFF, 1, 32);
  hugeWidth.blockSize = 64;
  // Some of these bitmaps are sound and are refused for other reasons. The top-down one fits its
  // block, but a view does not accept a negative height. The last three have a bad rectangle: one
  // is empty, one ends at row 4 of 3, and one ends at column 5 of 4.
  const Case kCases[] = {
      {"x4-4-4 masks", WithMasks(Dib(4, 3, 16, 3), 0x0F00, 0x00F0, 0x000F), {}, false},
      {"rows past the block", shortRows, {}, false},
      {"colour table past the block", shortTable, {}, false},
      {"masks past the block", shortMasks, {}, false},
      {"block shorter than a header", shortHeader, {}, false},
      {"biSize past the block", headerPastBlock, {}, false},
      {"biSize below 40", Dib(4, 3, 32, 0, 12), {}, false},
      {"colour table of 2^30 entries", hugeTable, {}, false},
      {"2^31 - 1 rows", hugeHeight, {}, false},
      {"2^30 rows of 4 bytes", quarterHeight, {}, false},
      {"2^31 - 1 columns", hugeWidth, {}, false},
      {"top-down bitmap", Dib(4, -3, 32), {}, false},
      {"empty rectangle", Dib(4, 3, 32), {1, 1, 1, 2}, true},
      {"rectangle above the picture", Dib(4, 3, 32), {0, 1, 4, 4}, true},
      {"rectangle right of the picture", Dib(4, 3, 32), {1, 0, 5, 3}, true},
  };
  for (const Case& c : kCases) {
    ScopedGlobal dib(test::BuildPackedBitmap(c.params, {}));
    ASSERT_NE(dib.get(), nullptr) << c.what;
    RECT rect = c.rect;
    {
      MapView view(dib.get(), MapKindDibGlobal, 0, c.useRect ? &rect : nullptr, FALSE);
      EXPECT_FALSE(view.IsValid()) << c.what;
    }
#ifndef _WIN32
    // The header can be read only while the block is locked, so each of these failures happens
    // with a lock to give back.
    EXPECT_EQ(portable::GlobalLockCountForTesting(dib.get()), 0) << c.what;
#endif
  }
}

TEST(MapViewDibTest, ABlockThatCannotBeLockedGivesAnInvalidView) {
  // A movable block of zero bytes has a valid handle, but locking it returns null. The constructor
  // must test the pointer and not just the handle.
  ScopedGlobal empty(GlobalAlloc(GMEM_MOVEABLE, 0));
  ASSERT_NE(empty.get(), nullptr);
  MapView view(empty.get(), MapKindDibGlobal, 0, nullptr, FALSE);
  EXPECT_FALSE(view.IsValid());
}

// ---- QuickDraw pixel maps ---------------------------------------------------------

TEST(MapViewPixMapTest, FieldsAndFormats) {
  struct Case {
    int16_t pixelSize;
    int32_t format;
  };
  // A pixel size of 16 becomes 5-6-5. One bit per pixel has no format code and gives 0, yet the
  // view stays valid.
  const Case kCases[] = {{32, 4}, {24, 3}, {16, PixelFormat565}, {8, 1}, {1, 0}};
  std::vector<uint8_t> pixels(3 * 20);
  for (const Case& c : kCases) {
    PixMapFixture pixMap(pixels.data(), test::PixMapRowBytes(20), 0, 0, 3, 4, c.pixelSize);
    MapView view(pixMap.handle(), MapKindPixMap, 0, nullptr, FALSE);
    ASSERT_TRUE(view.IsValid());
    EXPECT_EQ(view.bits, pixels.data());
    EXPECT_EQ(view.pitch, 20);  // flag bits cleared
    EXPECT_EQ(view.width, 4u);
    EXPECT_EQ(view.height, 3u);
    EXPECT_EQ(view.format, c.format);
    // The view keeps the handle it was given, not the record behind it.
    EXPECT_EQ(view.map, pixMap.handle());
  }
}

TEST(MapViewPixMapTest, BaseAddressIsTheBoundsCorner) {
  // Bounds that do not start at 0, 0 over exactly 3 rows of 4 pixels: the view starts at
  // baseAddr and ends with the block.
  test::PageEndBuffer memory(3 * 16);
  // The bounds run from 10 to 13 and from 20 to 24, which gives 3 rows of 4 pixels, or 48 bytes.
  // Adding the bounds origin to the address would move it by 10 * 16 + 20 * 4 = 240 bytes, far
  // outside the block.
  PixMapFixture pixMap(memory.data(), test::PixMapRowBytes(16), 10, 20, 13, 24, 32);
  MapView view(pixMap.handle(), MapKindPixMap, 0, nullptr, FALSE);
  ASSERT_TRUE(view.IsValid());
  EXPECT_EQ(view.bits, memory.data());
  EXPECT_EQ(view.width, 4u);
  EXPECT_EQ(view.height, 3u);
  // baseAddr may lie inside its memory row: the field workers move only the view's pixels.
  EXPECT_EQ(view.FieldRowBytes(), 16u);
}

TEST(MapViewPixMapTest, RectangleIsRelativeToTheBaseAddress) {
  std::vector<uint8_t> pixels(3 * 16);
  PixMapFixture pixMap(pixels.data(), test::PixMapRowBytes(16), 10, 20, 13, 24, 32);
  RECT rect = {1, 1, 3, 3};
  MapView view(pixMap.handle(), MapKindPixMap, 0, &rect, FALSE);
  ASSERT_TRUE(view.IsValid());
  // Row 1, column 1 is 16 + 4 bytes from baseAddr. The bounds origin of 10, 20 plays no part in
  // the rectangle.
  EXPECT_EQ(view.bits, pixels.data() + 16 + 4);
  EXPECT_EQ(view.width, 2u);
  EXPECT_EQ(view.height, 2u);
  // The view starts inside the row, so this is 2 pixels of 4 bytes and not the 16-byte pitch.
  EXPECT_EQ(view.FieldRowBytes(), 8u);

  RECT outside = {1, 1, 5, 3};  // 4 pixels wide only
  EXPECT_FALSE(MapView(pixMap.handle(), MapKindPixMap, 0, &outside, FALSE).IsValid());
}

#ifndef _WIN32
TEST(MapViewPixMapTest, EveryViewThatPassedTheNullTestReleasesThePixMapOnce) {
  std::vector<uint8_t> pixels(3 * 16);
  PixMapFixture pixMap(pixels.data(), test::PixMapRowBytes(16), 0, 0, 3, 4, 32);
  // Top and bottom are both 0, so the height is 0 although the width and the memory are fine.
  PixMapFixture empty(pixels.data(), test::PixMapRowBytes(16), 0, 0, 0, 4, 32);
  struct Case {
    const char* what;
    quickdraw::PixMapHandle handle;
    RECT rect;
    bool useRect;
    bool valid;
  };
  const Case kCases[] = {
      {"whole", pixMap.handle(), {}, false, true},
      {"rectangle", pixMap.handle(), {0, 1, 2, 3}, true, true},
      {"empty bounds", empty.handle(), {}, false, false},
      {"empty rectangle", pixMap.handle(), {2, 0, 2, 3}, true, false},
      {"rectangle outside", pixMap.handle(), {0, 0, 4, 4}, true, false},
  };
  for (const Case& c : kCases) {
    // The counter covers the whole process, so each case looks at the difference from its own
    // starting value.
    const int before = portable::PixMapUnlockCountForTesting();
    RECT rect = c.rect;
    {
      MapView view(c.handle, MapKindPixMap, 0, c.useRect ? &rect : nullptr, FALSE);
      EXPECT_EQ(view.IsValid(), c.valid) << c.what;
      // The view is still alive here. An invalid one has already released the pixel map in its
      // constructor, while a valid one still holds it.
      EXPECT_EQ(portable::PixMapUnlockCountForTesting() - before, c.valid ? 0 : 1) << c.what;
    }
    // After destruction both sorts stand at one release, so the destructor must not release again
    // for a view that was invalid.
    EXPECT_EQ(portable::PixMapUnlockCountForTesting() - before, 1) << c.what;
  }
  // A null handle is refused before the pixel map is taken, so there is nothing to release and the
  // count must not move.
  const int before = portable::PixMapUnlockCountForTesting();
  { MapView none(nullptr, MapKindPixMap, 0, nullptr, FALSE); }
  EXPECT_EQ(portable::PixMapUnlockCountForTesting(), before);
}
#endif

}  // namespace
}  // namespace korvalis
