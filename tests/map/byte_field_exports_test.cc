// InterLaceMap, FileldChangeMap and both BGRAtoARGBMap overloads through the host
// interface, over every map kind.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "korvalis.h"
#include "tests/map/map_test_util.h"
#include "tests/support/dib_builder.h"
#include "tests/support/pictures.h"

namespace korvalis {
namespace {

using test::DibLayout;
using test::DibParams;
using test::ScopedGlobal;
using test::SeededBytes;
using test::SurfacePtr;

using Rows = std::vector<std::vector<uint8_t>>;

// Cuts a buffer into rows of `rowBytes`, first in memory first. Bytes left over at the end that
// don't fill a row are dropped, so callers pass whole rows: 48 bytes at 12 give 4 rows.
Rows SplitRows(const std::vector<uint8_t>& bytes, size_t rowBytes) {
  Rows rows;
  for (size_t at = 0; at + rowBytes <= bytes.size(); at += rowBytes) {
    rows.emplace_back(bytes.begin() + at, bytes.begin() + at + rowBytes);
  }
  return rows;
}

// Builds the expected result in a second buffer, so each pixel is computed from bytes that no
// earlier step has changed. The size must be a multiple of 4, or the tail stays zero.
std::vector<uint8_t> Reordered(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out(bytes.size());
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4) test::ExpectedReorder(&bytes[i], &out[i]);
  return out;
}

// At 32 bits a row is width * 4 bytes, already a multiple of 4, so these bitmaps have no row
// padding and tests can use width * 4 as the full row size.
DibParams Dib32(int32_t width, int32_t height) {
  DibParams params;
  params.width = width;
  params.height = height;
  params.bitCount = 32;
  return params;
}

// The memory rows of a packed bitmap, `rowBytes` of each.
Rows DibMemoryRows(HGLOBAL dib, const DibLayout& layout, size_t rowBytes) {
  // Row 0 is the first in memory, which for a bottom-up bitmap is the bottom of the picture. Tests
  // that think in picture rows pass the result through Upright.
  Rows rows;
  for (uint32_t r = 0; r < layout.rows; ++r)
    rows.push_back(test::DibRowBytes(dib, layout, r, rowBytes));
  return rows;
}

// Picture rows top first from memory rows of a bottom-up bitmap.
Rows Upright(Rows memoryRows) {
  // Takes its argument by value and returns the reverse, so applying it twice gives the memory
  // order back.
  return Rows(memoryRows.rbegin(), memoryRows.rend());
}

// ---- InterLaceMap -------------------------------------------------------------------

TEST(InterLaceMapTest, PackedBitmapIsWorkedTopDown) {
  // The row pairs must be counted from the top of the picture, not from the start of memory. With
  // five rows the two differ: mode 1 counted from memory would give picture rows {0, 2, 2, 4, 4}
  // instead of the {0, 0, 2, 2, 4} expected here.
  struct Case {
    int mode;
    std::vector<int> picture;  // which picture row each picture row holds afterwards
  };
  // Row 4 has no partner and stays as it is in both modes. Modes 0 and 3 move nothing, yet the
  // call still returns 1.
  const Case kCases[] = {
      {1, {0, 0, 2, 2, 4}}, {2, {1, 1, 3, 3, 4}}, {0, {0, 1, 2, 3, 4}}, {3, {0, 1, 2, 3, 4}}};
  for (const Case& c : kCases) {
    DibLayout layout;
    const std::vector<uint8_t> pixels = SeededBytes(5 * 16, 5);
    ScopedGlobal dib(test::BuildPackedBitmap(Dib32(4, 5), pixels, &layout));
    // Taken before the call because the bitmap is changed in place.
    const Rows before = Upright(DibMemoryRows(dib.get(), layout, 16));
    EXPECT_EQ(InterLaceMap(dib.get(), MapKindDibGlobal, c.mode), 1);
    const Rows after = Upright(DibMemoryRows(dib.get(), layout, 16));
    for (size_t r = 0; r < 5; ++r) {
      EXPECT_EQ(after[r], before[c.picture[r]]) << "mode " << c.mode << " row " << r;
    }
#ifndef _WIN32
    // The call must give back its lock on the global block. The count comes from the portable
    // layer, hence the platform guard.
    EXPECT_EQ(portable::GlobalLockCountForTesting(dib.get()), 0);
#endif
  }
}

TEST(InterLaceMapTest, RawRecordSurfaceAndImageInMemoryOrder) {
  // Mode 1 keeps memory rows 0, 2 and copies each over the row after it.
  std::vector<uint8_t> raw = SeededBytes(4 * 12, 8);
  // The record points at `raw` itself, so the result is read straight from that vector.
  RawMapRecord record = test::MakeRawRecord(raw.data(), 3, 4, 12, PixelFormat32);
  const Rows rawBefore = SplitRows(raw, 12);
  EXPECT_EQ(InterLaceMap(&record, MapKindRawRecord, 1), 1);
  EXPECT_EQ(SplitRows(raw, 12), (Rows{rawBefore[0], rawBefore[0], rawBefore[2], rawBefore[2]}));

  std::vector<uint8_t> pixels = SeededBytes(3 * 10, 9);
  // Five pixels of 2 bytes make the 10-byte row. Of the three rows only 0 and 1 form a pair: mode
  // 2 copies row 1 over row 0 and leaves row 2.
  MvxImage image = test::MakeMvxImage(pixels.data(), 5, 3, 10, 2);
  const Rows imageBefore = SplitRows(pixels, 10);
  EXPECT_EQ(InterLaceMap(&image, MapKindMvxImage, 2), 1);
  EXPECT_EQ(SplitRows(pixels, 10), (Rows{imageBefore[1], imageBefore[1], imageBefore[2]}));

  SurfacePtr surface(test::CreateTestSurface(5, 4, 24));
  ASSERT_TRUE(surface);
  // Five 24-bit pixels take 15 bytes. The helpers are told to move just those, so whatever pitch
  // the surface has stays out of the comparison.
  const std::vector<uint8_t> surfacePixels = SeededBytes(4 * 15, 10);
  test::WriteSurfaceRows(surface.get(), surfacePixels, 15, 4);
  const Rows surfaceBefore = SplitRows(surfacePixels, 15);
  EXPECT_EQ(InterLaceMap(surface.get(), MapKindDDSurface, 2), 1);
  EXPECT_EQ(SplitRows(test::ReadSurfaceRows(surface.get(), 15, 4), 15),
            (Rows{surfaceBefore[1], surfaceBefore[1], surfaceBefore[3], surfaceBefore[3]}));
  // A surface left locked would make later calls on it fail, so the tests probe for this after
  // successful and failed calls alike.
  EXPECT_TRUE(test::SurfaceIsUnlocked(surface.get()));
}

TEST(InterLaceMapTest, InvalidViewsReturnZeroAndTouchNothing) {
  std::vector<uint8_t> raw = SeededBytes(4 * 12, 8);
  const std::vector<uint8_t> before = raw;
  RawMapRecord record = test::MakeRawRecord(raw.data(), 3, 4, 12, PixelFormat32);
  // The record is valid here and only the kind is not, so the 0 comes from the kind alone.
  EXPECT_EQ(InterLaceMap(&record, static_cast<int>(0xABCDEF05), 1), 0);
  EXPECT_EQ(InterLaceMap(nullptr, MapKindRawRecord, 1), 0);
  // A width of zero makes the view invalid even though the pointer, height and pitch are good.
  // This is an error for the map call, whereas the buffer workers simply do nothing for an empty
  // size.
  RawMapRecord empty = test::MakeRawRecord(raw.data(), 0, 4, 12, PixelFormat32);
  EXPECT_EQ(InterLaceMap(&empty, MapKindRawRecord, 1), 0);
  EXPECT_EQ(raw, before);

  SurfacePtr surface(test::CreateTestSurface(4, 4, 32));
  ASSERT_TRUE(surface);
  test::SurfaceBytes locked;
  ASSERT_TRUE(test::LockTestSurface(surface.get(), &locked));
  // The test holds the lock itself at this point, so the call cannot get its own and has to return
  // 0.
  EXPECT_EQ(InterLaceMap(surface.get(), MapKindDDSurface, 1), 0);
  test::UnlockTestSurface(surface.get());
}

// A pixel map whose bounds start right of 0: baseAddr lies inside its memory row, and
// the view's last row ends where the memory ends.
struct OffsetPixMap {
  static constexpr uint32_t kPitch = 16;  // 4 pixels of 4 bytes per memory row
  // Must stay declared before `pixMap`, whose initializer takes an address inside it; members are
  // initialized in declaration order.
  test::PageEndBuffer memory{3 * kPitch};
  std::vector<uint8_t> before;
  // The bounds are top 0, left 1, bottom 3, right 4: three rows of three pixels, 12 bytes each.
  // The last row starts at byte 2 * 16 + 4 = 36 and ends at 48, the end of the memory. Moving a
  // full 16-byte pitch from there would run to byte 52 and fault.
  test::PixMapFixture pixMap{memory.data() + 4, test::PixMapRowBytes(kPitch), 0, 1, 3, 4, 32};

  // The pixel map already holds its address when the body runs, so filling the memory now is
  // enough. The snapshot is what the row helpers compare against.
  OffsetPixMap() {
    test::FillSeeded(memory.data(), memory.size(), 77);
    before.assign(memory.data(), memory.data() + memory.size());
  }
  // The view's own 12 bytes of memory row r, as they were and as they are.
  std::vector<uint8_t> ViewRowBefore(int r) const {
    // For r = 1 this is bytes 20 to 31: the pixel at 16 to 19 belongs to the memory row but not to
    // the view.
    return std::vector<uint8_t>(before.begin() + r * kPitch + 4, before.begin() + (r + 1) * kPitch);
  }
  std::vector<uint8_t> ViewRow(int r) const {
    return std::vector<uint8_t>(memory.data() + r * kPitch + 4, memory.data() + (r + 1) * kPitch);
  }
  // Catches copies that are too long without faulting. Sixteen bytes written from the base address
  // would spill out of view row 0 into the first pixel of memory row 1.
  bool FirstColumnUnchanged() const {
    for (uint32_t r = 0; r < 3; ++r) {
      if (std::memcmp(memory.data() + r * kPitch, before.data() + r * kPitch, 4) != 0) return false;
    }
    return true;
  }
};

TEST(InterLaceMapTest, MovesOnlyTheViewsPixelsWhenItStartsInsideARow) {
  for (int mode : {1, 2}) {
    // A new fixture for each mode, since the first call changes the pixels.
    OffsetPixMap fixture;
    EXPECT_EQ(InterLaceMap(fixture.pixMap.handle(), MapKindPixMap, mode), 1);
    // Rows 0 and 1 are the only pair, and both end up holding the kept one. Row 2 has no partner.
    const int kept = mode == 1 ? 0 : 1;
    EXPECT_EQ(fixture.ViewRow(0), fixture.ViewRowBefore(kept));
    EXPECT_EQ(fixture.ViewRow(1), fixture.ViewRowBefore(kept));
    EXPECT_EQ(fixture.ViewRow(2), fixture.ViewRowBefore(2));
    EXPECT_TRUE(fixture.FirstColumnUnchanged()) << "mode " << mode;
  }
}

// ---- FileldChangeMap ----------------------------------------------------------------

TEST(FileldChangeMapTest, RawRecordRows) {
  struct Case {
    uint32_t height;
    std::vector<int> result;
  };
  // Each row takes the one below it. From three rows up, the last then gets the old next-to-last
  // row, so with five rows row 4 holds old row 3. With two rows the last keeps its own content,
  // and a single row is unchanged.
  const Case kCases[] = {{5, {1, 2, 3, 4, 3}}, {3, {1, 2, 1}}, {2, {1, 1}}, {1, {0}}};
  for (const Case& c : kCases) {
    // Four pixels fill 16 of the 20 bytes in a row. All 20 are compared, so for a raw record the
    // padding has to travel with its row, unlike the pixel map that starts inside a row.
    std::vector<uint8_t> raw = SeededBytes(c.height * 20, c.height);
    const Rows before = SplitRows(raw, 20);
    RawMapRecord record = test::MakeRawRecord(raw.data(), 4, c.height, 20, PixelFormat32);
    EXPECT_EQ(FileldChangeMap(&record, MapKindRawRecord), 1);
    const Rows after = SplitRows(raw, 20);
    for (uint32_t r = 0; r < c.height; ++r) EXPECT_EQ(after[r], before[c.result[r]]);
  }
}

TEST(FileldChangeMapTest, PackedBitmapIsWorkedTopDown) {
  DibLayout layout;
  ScopedGlobal dib(test::BuildPackedBitmap(Dib32(3, 5), SeededBytes(5 * 12, 12), &layout));
  const Rows before = Upright(DibMemoryRows(dib.get(), layout, 12));
  EXPECT_EQ(FileldChangeMap(dib.get(), MapKindDibGlobal), 1);
  const Rows after = Upright(DibMemoryRows(dib.get(), layout, 12));
  // In picture order the top row is the one lost. Working from the start of memory would instead
  // lose the bottom row and give {1, 0, 1, 2, 3}.
  EXPECT_EQ(after, (Rows{before[1], before[2], before[3], before[4], before[3]}));
#ifndef _WIN32
  EXPECT_EQ(portable::GlobalLockCountForTesting(dib.get()), 0);
#endif
}

TEST(FileldChangeMapTest, SurfaceAndPixMap) {
  SurfacePtr surface(test::CreateTestSurface(3, 4, 16, test::kMasks555));
  ASSERT_TRUE(surface);
  // Three 16-bit pixels make 6 bytes per row.
  const std::vector<uint8_t> pixels = SeededBytes(4 * 6, 13);
  test::WriteSurfaceRows(surface.get(), pixels, 6, 4);
  const Rows before = SplitRows(pixels, 6);
  EXPECT_EQ(FileldChangeMap(surface.get(), MapKindDDSurface), 1);
  EXPECT_EQ(SplitRows(test::ReadSurfaceRows(surface.get(), 6, 4), 6),
            (Rows{before[1], before[2], before[3], before[2]}));
  EXPECT_TRUE(test::SurfaceIsUnlocked(surface.get()));

  std::vector<uint8_t> memory = SeededBytes(3 * 8, 14);
  const Rows memoryBefore = SplitRows(memory, 8);
  // These bounds start at 0 and span three rows of two 4-byte pixels, so the view covers its
  // memory rows completely.
  test::PixMapFixture pixMap(memory.data(), test::PixMapRowBytes(8), 0, 0, 3, 2, 32);
  EXPECT_EQ(FileldChangeMap(pixMap.handle(), MapKindPixMap), 1);
  EXPECT_EQ(SplitRows(memory, 8), (Rows{memoryBefore[1], memoryBefore[2], memoryBefore[1]}));
}

TEST(FileldChangeMapTest, MovesOnlyTheViewsPixelsWhenItStartsInsideARow) {
  // The same limits as for InterLaceMap hold here: 12 bytes move per row, the first column stays,
  // and nothing is touched past the last row.
  OffsetPixMap fixture;
  EXPECT_EQ(FileldChangeMap(fixture.pixMap.handle(), MapKindPixMap), 1);
  EXPECT_EQ(fixture.ViewRow(0), fixture.ViewRowBefore(1));
  EXPECT_EQ(fixture.ViewRow(1), fixture.ViewRowBefore(2));
  EXPECT_EQ(fixture.ViewRow(2), fixture.ViewRowBefore(1));
  EXPECT_TRUE(fixture.FirstColumnUnchanged());
}

TEST(FileldChangeMapTest, InvalidViewsReturnZeroAndTouchNothing) {
  std::vector<uint8_t> raw = SeededBytes(3 * 8, 15);
  const std::vector<uint8_t> before = raw;
  RawMapRecord record = test::MakeRawRecord(raw.data(), 2, 3, 8, PixelFormat32);
  EXPECT_EQ(FileldChangeMap(&record, MapKindNone), 0);
  // Size, pitch and pixel size fit the buffer; the extra last argument is what gets this image
  // refused.
  MvxImage otherLayout = test::MakeMvxImage(raw.data(), 2, 3, 8, 4, 9);
  EXPECT_EQ(FileldChangeMap(&otherLayout, MapKindMvxImage), 0);
  EXPECT_EQ(raw, before);

  DibParams bad = Dib32(2, 3);
  // Three rows of 8 bytes after the 40-byte header need 64 bytes and the block claims 56. The call
  // has to compare the sizes before it moves a row, which the unchanged bytes below confirm.
  bad.blockSize = 40 + 2 * 8;  // one row short
  ScopedGlobal dib(test::BuildPackedBitmap(bad, SeededBytes(16, 1)));
  const std::vector<uint8_t> dibBefore = test::GlobalBytes(dib.get());
  EXPECT_EQ(FileldChangeMap(dib.get(), MapKindDibGlobal), 0);
  EXPECT_EQ(test::GlobalBytes(dib.get()), dibBefore);
}

// ---- BGRAtoARGBMap, one map ----------------------------------------------------------

TEST(BGRAtoARGBMapTest, RectangleOfARawRecord) {
  std::vector<uint8_t> raw = SeededBytes(4 * 24, 20);
  const std::vector<uint8_t> before = raw;
  RawMapRecord record = test::MakeRawRecord(raw.data(), 5, 4, 24, PixelFormat32);
  // Right and bottom are exclusive, so this covers columns 1 to 3 of rows 1 and 2, six pixels in
  // all.
  RECT rect = {1, 1, 4, 3};
  EXPECT_EQ(BGRAtoARGBMap(&record, MapKindRawRecord, 0, &rect), 1);
  for (size_t y = 0; y < 4; ++y) {
    for (size_t x = 0; x < 6; ++x) {  // the sixth "pixel" is the row's padding
      uint8_t expect[4];
      const size_t at = y * 24 + x * 4;
      if (x >= 1 && x < 4 && y >= 1 && y < 3) {
        // Expected bytes come from the snapshot, because `raw` has already been reordered in
        // place.
        test::ExpectedReorder(&before[at], expect);
      } else {
        std::memcpy(expect, &before[at], 4);
      }
      EXPECT_EQ(0, std::memcmp(&raw[at], expect, 4)) << x << "," << y;
    }
  }
}

TEST(BGRAtoARGBMapTest, PackedBitmapInMemoryRowOrder) {
  DibLayout layout;
  // Rectangle rows count from the start of memory, while the two field operations above count from
  // the top of the picture. Were this rectangle counted from the top, the change would show up in
  // memory row 2.
  ScopedGlobal dib(test::BuildPackedBitmap(Dib32(2, 3), SeededBytes(3 * 8, 21), &layout));
  const Rows before = DibMemoryRows(dib.get(), layout, 8);
  RECT rect = {0, 0, 1, 1};  // memory row 0, the picture's bottom row
  EXPECT_EQ(BGRAtoARGBMap(dib.get(), MapKindDibGlobal, 0, &rect), 1);
  const Rows after = DibMemoryRows(dib.get(), layout, 8);
  // Starts as a copy of the old row so that the second pixel, outside the rectangle, is expected
  // unchanged.
  std::vector<uint8_t> row0 = before[0];
  test::ExpectedReorder(&before[0][0], &row0[0]);
  EXPECT_EQ(after, (Rows{row0, before[1], before[2]}));
}

TEST(BGRAtoARGBMapTest, WholeSurfaceAndImage) {
  SurfacePtr surface(test::CreateTestSurface(3, 2, 32));
  ASSERT_TRUE(surface);
  const std::vector<uint8_t> pixels = SeededBytes(2 * 12, 22);
  test::WriteSurfaceRows(surface.get(), pixels, 12, 2);
  // A null rectangle selects the whole map.
  EXPECT_EQ(BGRAtoARGBMap(surface.get(), MapKindDDSurface, 0, nullptr), 1);
  EXPECT_EQ(test::ReadSurfaceRows(surface.get(), 12, 2), Reordered(pixels));
  EXPECT_TRUE(test::SurfaceIsUnlocked(surface.get()));

  std::vector<uint8_t> image = SeededBytes(2 * 8, 23);
  const std::vector<uint8_t> imageBefore = image;
  MvxImage record = test::MakeMvxImage(image.data(), 2, 2, 8, 4);
  EXPECT_EQ(BGRAtoARGBMap(&record, MapKindMvxImage, 0, nullptr), 1);
  EXPECT_EQ(image, Reordered(imageBefore));
}

TEST(BGRAtoARGBMapTest, OtherFormatsAreLeftAloneAndSucceed) {
  // Three rows of three 3-byte pixels end at an inaccessible page: four-byte steps
  // over them would run past the memory.
  struct Case {
    int32_t format;
    uint32_t bytesPerPixel;
  };
  const Case kCases[] = {
      {PixelFormat24, 3}, {PixelFormat565, 2}, {PixelFormat555, 2}, {PixelFormat8, 1}, {0, 1}};
  for (const Case& c : kCases) {
    // For 3-byte pixels the pitch is 9 and the memory 27 bytes. Three steps of four bytes in the
    // last row would go from byte 18 to byte 30, past the end. The rows carry no padding that
    // could hide this.
    const uint32_t pitch = 3 * c.bytesPerPixel;
    test::PageEndBuffer memory(3 * pitch);
    test::FillSeeded(memory.data(), memory.size(), 24);
    const std::vector<uint8_t> before(memory.data(), memory.data() + memory.size());
    RawMapRecord record =
        test::MakeRawRecord(memory.data(), 3, 3, static_cast<int32_t>(pitch), c.format);
    // A format that is not 32-bit counts as nothing to do, not as an error: the result is 1 and
    // the bytes are the same.
    EXPECT_EQ(BGRAtoARGBMap(&record, MapKindRawRecord, 0, nullptr), 1) << c.format;
    EXPECT_EQ(std::vector<uint8_t>(memory.data(), memory.data() + memory.size()), before);
  }

  SurfacePtr surface(test::CreateTestSurface(3, 2, 16, test::kMasks565));
  ASSERT_TRUE(surface);
  const std::vector<uint8_t> pixels = SeededBytes(2 * 6, 25);
  test::WriteSurfaceRows(surface.get(), pixels, 6, 2);
  EXPECT_EQ(BGRAtoARGBMap(surface.get(), MapKindDDSurface, 0, nullptr), 1);
  EXPECT_EQ(test::ReadSurfaceRows(surface.get(), 6, 2), pixels);
}

TEST(BGRAtoARGBMapTest, InvalidViewsReturnZeroAndTouchNothing) {
  std::vector<uint8_t> raw = SeededBytes(3 * 8, 26);
  const std::vector<uint8_t> before = raw;
  RawMapRecord record = test::MakeRawRecord(raw.data(), 2, 3, 8, PixelFormat32);
  // On a map 2 wide and 3 high these are, in order, one column too wide, one row too high,
  // starting left of the map, and of zero width. An empty rectangle is refused like one that
  // sticks out.
  const RECT kRects[] = {{0, 0, 3, 3}, {0, 0, 2, 4}, {-1, 0, 1, 1}, {1, 1, 1, 2}};
  for (RECT rect : kRects) EXPECT_EQ(BGRAtoARGBMap(&record, MapKindRawRecord, 0, &rect), 0);
  EXPECT_EQ(BGRAtoARGBMap(&record, static_cast<int>(0xABCDEF0D), 0, nullptr), 0);
  EXPECT_EQ(raw, before);

  SurfacePtr surface(test::CreateTestSurface(4, 4, 32));
  ASSERT_TRUE(surface);
  RECT pastEdge = {0, 0, 5, 4};
  EXPECT_EQ(BGRAtoARGBMap(surface.get(), MapKindDDSurface, 0, &pastEdge), 0);
  // The refusal must not leave the surface locked.
  EXPECT_TRUE(test::SurfaceIsUnlocked(surface.get()));
}

// ---- BGRAtoARGBMap, two maps --------------------------------------------------------

TEST(BGRAtoARGBCopyMapTest, SmallerOfTheTwoSizes) {
  // The two maps differ both ways: the destination is 100 x 50, the source 80 x 60. The copy
  // covers 80 x 50, so destination columns 80 to 99 keep their bytes and source rows 50 to 59 go
  // unused. The pitches differ as well, 400 and 320, so each side must step by its own.
  std::vector<uint8_t> dst = SeededBytes(50 * 400, 30);
  std::vector<uint8_t> src = SeededBytes(60 * 320, 31);
  const std::vector<uint8_t> dstBefore = dst, srcBefore = src;
  RawMapRecord dstRecord = test::MakeRawRecord(dst.data(), 100, 50, 400, PixelFormat32);
  RawMapRecord srcRecord = test::MakeRawRecord(src.data(), 80, 60, 320, PixelFormat32);
  EXPECT_EQ(BGRAtoARGBMap(&dstRecord, MapKindRawRecord, 0, nullptr, &srcRecord, MapKindRawRecord, 0,
                          nullptr),
            1);
  for (size_t y = 0; y < 50; ++y) {
    for (size_t x = 0; x < 100; ++x) {
      uint8_t expect[4];
      if (x < 80) {
        test::ExpectedReorder(&srcBefore[y * 320 + x * 4], expect);
      } else {
        std::memcpy(expect, &dstBefore[y * 400 + x * 4], 4);
      }
      // Stops at the first wrong pixel, since one wrong pitch would otherwise report thousands.
      ASSERT_EQ(0, std::memcmp(&dst[y * 400 + x * 4], expect, 4)) << x << "," << y;
    }
  }
  EXPECT_EQ(src, srcBefore);
}

TEST(BGRAtoARGBCopyMapTest, PackedBitmapIntoSurfaceComesOutUpright) {
  DibLayout layout;
  ScopedGlobal dib(test::BuildPackedBitmap(Dib32(3, 4), SeededBytes(4 * 12, 32), &layout));
  // A bottom-up source and a top-down target need the row order reversed: surface row 0 must come
  // from memory row 3 of the bitmap.
  const Rows picture = Upright(DibMemoryRows(dib.get(), layout, 12));
  SurfacePtr surface(test::CreateTestSurface(3, 4, 32));
  ASSERT_TRUE(surface);
  EXPECT_EQ(BGRAtoARGBMap(surface.get(), MapKindDDSurface, 0, nullptr, dib.get(), MapKindDibGlobal,
                          0, nullptr),
            1);
  const Rows out = SplitRows(test::ReadSurfaceRows(surface.get(), 12, 4), 12);
  for (size_t r = 0; r < 4; ++r) EXPECT_EQ(out[r], Reordered(picture[r])) << r;
  EXPECT_TRUE(test::SurfaceIsUnlocked(surface.get()));
#ifndef _WIN32
  EXPECT_EQ(portable::GlobalLockCountForTesting(dib.get()), 0);
#endif
}

TEST(BGRAtoARGBCopyMapTest, SurfaceIntoPackedBitmapComesOutUpright) {
  SurfacePtr surface(test::CreateTestSurface(3, 4, 32));
  ASSERT_TRUE(surface);
  const std::vector<uint8_t> pixels = SeededBytes(4 * 12, 33);
  test::WriteSurfaceRows(surface.get(), pixels, 12, 4);
  DibLayout layout;
  // Built without pixel data, so the expected picture can only come from the call.
  ScopedGlobal dib(test::BuildPackedBitmap(Dib32(3, 4), {}, &layout));
  EXPECT_EQ(BGRAtoARGBMap(dib.get(), MapKindDibGlobal, 0, nullptr, surface.get(), MapKindDDSurface,
                          0, nullptr),
            1);
  const Rows picture = Upright(DibMemoryRows(dib.get(), layout, 12));
  const Rows source = SplitRows(pixels, 12);
  for (size_t r = 0; r < 4; ++r) EXPECT_EQ(picture[r], Reordered(source[r])) << r;
}

// Both sides are bottom-up, so memory row r goes to memory row r. Reversing for one side only
// would leave the picture upside down.
TEST(BGRAtoARGBCopyMapTest, TwoPackedBitmapsAreNotTurned) {
  DibLayout srcLayout, dstLayout;
  ScopedGlobal src(test::BuildPackedBitmap(Dib32(2, 3), SeededBytes(3 * 8, 34), &srcLayout));
  ScopedGlobal dst(test::BuildPackedBitmap(Dib32(2, 3), {}, &dstLayout));
  const Rows source = DibMemoryRows(src.get(), srcLayout, 8);
  EXPECT_EQ(BGRAtoARGBMap(dst.get(), MapKindDibGlobal, 0, nullptr, src.get(), MapKindDibGlobal, 0,
                          nullptr),
            1);
  const Rows out = DibMemoryRows(dst.get(), dstLayout, 8);
  for (size_t r = 0; r < 3; ++r) EXPECT_EQ(out[r], Reordered(source[r])) << r;
}

TEST(BGRAtoARGBCopyMapTest, RecordThatSaysPackedBitmapIsTurned) {
  std::vector<uint8_t> src = SeededBytes(3 * 8, 35);
  std::vector<uint8_t> dst(3 * 8);
  // Both maps are passed as raw records, and only the source record names a packed bitmap inside.
  // The row order therefore has to follow the record's own field: output row 0 is source row 2.
  RawMapRecord srcRecord =
      test::MakeRawRecord(src.data(), 2, 3, 8, PixelFormat32, MapKindDibGlobal);
  RawMapRecord dstRecord = test::MakeRawRecord(dst.data(), 2, 3, 8, PixelFormat32);
  EXPECT_EQ(BGRAtoARGBMap(&dstRecord, MapKindRawRecord, 0, nullptr, &srcRecord, MapKindRawRecord, 0,
                          nullptr),
            1);
  const Rows source = SplitRows(src, 8);
  const Rows out = SplitRows(dst, 8);
  for (size_t r = 0; r < 3; ++r) EXPECT_EQ(out[r], Reordered(source[2 - r])) << r;
}

TEST(BGRAtoARGBCopyMapTest, RectanglesOfImageAndPixMap) {
  // Source: a sibling image 4 x 3; its rectangle {1, 1, 3, 3} goes to the pixel map's
  // rectangle {0, 0, 2, 2}.
  std::vector<uint8_t> image = SeededBytes(3 * 16, 36);
  MvxImage source = test::MakeMvxImage(image.data(), 4, 3, 16, 4);
  std::vector<uint8_t> memory = SeededBytes(2 * 12, 37);
  const std::vector<uint8_t> memoryBefore = memory;
  test::PixMapFixture pixMap(memory.data(), test::PixMapRowBytes(12), 0, 0, 2, 3, 32);
  // The two rectangles have the same size but different origins. Source pixel (1, 1), at byte 1 *
  // 16 + 1 * 4 = 20, lands on destination pixel (0, 0), and destination column 2 is outside and
  // keeps its bytes.
  RECT dstRect = {0, 0, 2, 2}, srcRect = {1, 1, 3, 3};
  EXPECT_EQ(BGRAtoARGBMap(pixMap.handle(), MapKindPixMap, 0, &dstRect, &source, MapKindMvxImage, 0,
                          &srcRect),
            1);
  for (size_t y = 0; y < 2; ++y) {
    for (size_t x = 0; x < 3; ++x) {
      uint8_t expect[4];
      if (x < 2) {
        test::ExpectedReorder(&image[(y + 1) * 16 + (x + 1) * 4], expect);
      } else {
        std::memcpy(expect, &memoryBefore[y * 12 + x * 4], 4);
      }
      EXPECT_EQ(0, std::memcmp(&memory[y * 12 + x * 4], expect, 4)) << x << "," << y;
    }
  }
}

TEST(BGRAtoARGBCopyMapTest, OtherFormatsAreLeftAloneAndSucceed) {
  // One side with another format is enough to make the copy a successful no-op. This half has the
  // 24-bit map as source, the next has the 16-bit map as destination.
  std::vector<uint8_t> dst32 = SeededBytes(2 * 8, 38), src24 = SeededBytes(2 * 6, 39);
  const std::vector<uint8_t> dstBefore = dst32;
  RawMapRecord dstRecord = test::MakeRawRecord(dst32.data(), 2, 2, 8, PixelFormat32);
  RawMapRecord srcRecord = test::MakeRawRecord(src24.data(), 2, 2, 6, PixelFormat24);
  EXPECT_EQ(BGRAtoARGBMap(&dstRecord, MapKindRawRecord, 0, nullptr, &srcRecord, MapKindRawRecord, 0,
                          nullptr),
            1);
  EXPECT_EQ(dst32, dstBefore);

  std::vector<uint8_t> dst16 = SeededBytes(2 * 4, 40), src32 = SeededBytes(2 * 8, 41);
  const std::vector<uint8_t> dst16Before = dst16;
  RawMapRecord dst16Record = test::MakeRawRecord(dst16.data(), 2, 2, 4, PixelFormat565);
  RawMapRecord src32Record = test::MakeRawRecord(src32.data(), 2, 2, 8, PixelFormat32);
  EXPECT_EQ(BGRAtoARGBMap(&dst16Record, MapKindRawRecord, 0, nullptr, &src32Record,
                          MapKindRawRecord, 0, nullptr),
            1);
  EXPECT_EQ(dst16, dst16Before);
}

TEST(BGRAtoARGBCopyMapTest, InvalidSourceReleasesTheDestination) {
  SurfacePtr surface(test::CreateTestSurface(2, 2, 32));
  ASSERT_TRUE(surface);
  const std::vector<uint8_t> pixels = SeededBytes(2 * 8, 42);
  test::WriteSurfaceRows(surface.get(), pixels, 8, 2);
  std::vector<uint8_t> src = SeededBytes(2 * 8, 43);
  RawMapRecord srcRecord = test::MakeRawRecord(src.data(), 2, 2, 8, PixelFormat32);
  // The source has two rows, so a bottom of 3 is refused. The destination surface is already
  // locked by then, and the failing call has to release it.
  RECT outside = {0, 0, 2, 3};
  EXPECT_EQ(BGRAtoARGBMap(surface.get(), MapKindDDSurface, 0, nullptr, &srcRecord, MapKindRawRecord,
                          0, &outside),
            0);
  // Here the source fails on its kind instead, and the destination must be released on this path
  // too.
  EXPECT_EQ(BGRAtoARGBMap(surface.get(), MapKindDDSurface, 0, nullptr, &srcRecord, 7, 0, nullptr),
            0);
  EXPECT_EQ(test::ReadSurfaceRows(surface.get(), 8, 2), pixels);
  EXPECT_TRUE(test::SurfaceIsUnlocked(surface.get()));
#ifndef _WIN32
  // The test's write, read and probe, and the two destination views: each locked and
  // unlocked once.
  EXPECT_EQ(portable::LockCountsForTesting(surface.get()).locks, 5);
  // The totals include the helpers' own locks, so another read, write or probe in this test raises
  // both numbers.
  EXPECT_EQ(portable::LockCountsForTesting(surface.get()).unlocks, 5);
#endif
}

TEST(BGRAtoARGBCopyMapTest, SameSurfaceTwiceIsRefused) {
  SurfacePtr surface(test::CreateTestSurface(2, 2, 32));
  ASSERT_TRUE(surface);
  const std::vector<uint8_t> pixels = SeededBytes(2 * 8, 44);
  test::WriteSurfaceRows(surface.get(), pixels, 8, 2);
  // The source view cannot lock a surface the destination view holds.
  EXPECT_EQ(BGRAtoARGBMap(surface.get(), MapKindDDSurface, 0, nullptr, surface.get(),
                          MapKindDDSurface, 0, nullptr),
            0);
  // The failed second lock must neither change pixels nor leave the first lock in place.
  EXPECT_EQ(test::ReadSurfaceRows(surface.get(), 8, 2), pixels);
  EXPECT_TRUE(test::SurfaceIsUnlocked(surface.get()));
}

}  // namespace
}  // namespace korvalis
