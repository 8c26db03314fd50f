// The export frame: view allocation failures, validity, orientation and the result.
#include "map/export_frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/map/map_test_util.h"
#include "tests/support/dib_builder.h"

namespace korvalis {
namespace {

using test::ScopedGlobal;
using test::SeededBytes;
using test::SurfacePtr;

test::DibParams Dib32(int32_t width, int32_t height) {
  test::DibParams params;
  params.width = width;
  params.height = height;
  return params;
}

class ExportFrameTest : public ::testing::Test {
 protected:
  // The failure count belongs to no object, so one that a test armed and did not use up would
  // carry over into the next test's first view. Passing -1 puts it back after each test.
  void TearDown() override { FailViewAllocationForTesting(-1); }
};

TEST_F(ExportFrameTest, FailedAllocationOfTheOnlyViewReturnsZero) {
  std::vector<uint8_t> raw = SeededBytes(2 * 8, 1);
  const std::vector<uint8_t> before = raw;
  RawMapRecord record = test::MakeRawRecord(raw.data(), 2, 2, 8, PixelFormat32);
  // The argument is how many view allocations succeed before one fails, so 0 fails the very next
  // one.
  FailViewAllocationForTesting(0);
  EXPECT_EQ(BGRAtoARGBMap(&record, MapKindRawRecord, 0, nullptr), 0);
  EXPECT_EQ(raw, before);
  // The failure was used up: the next call works.
  EXPECT_EQ(BGRAtoARGBMap(&record, MapKindRawRecord, 0, nullptr), 1);
  // With a single map argument the record is both source and destination, so changed bytes in its
  // own buffer show that the conversion ran.
  EXPECT_NE(raw, before);
}

TEST_F(ExportFrameTest, FailedSourceAllocationDestroysTheDestinationView) {
  SurfacePtr surface(test::CreateTestSurface(2, 2, 32));
  ASSERT_TRUE(surface);
  const std::vector<uint8_t> pixels = SeededBytes(2 * 8, 2);
  test::WriteSurfaceRows(surface.get(), pixels, 8, 2);
  ScopedGlobal dib(test::BuildPackedBitmap(Dib32(2, 2), SeededBytes(16, 3)));
  // The first allocation succeeds and the second fails. The destination view is built first, so by
  // then the surface is locked, and giving up has to unlock it.
  FailViewAllocationForTesting(1);
  EXPECT_EQ(BGRAtoARGBMap(surface.get(), MapKindDDSurface, 0, nullptr, dib.get(), MapKindDibGlobal,
                          0, nullptr),
            0);
  // ReadSurfaceRows locks the surface itself and returns an empty vector when that fails, so this
  // also catches a lock left behind.
  EXPECT_EQ(test::ReadSurfaceRows(surface.get(), 8, 2), pixels);
  EXPECT_TRUE(test::SurfaceIsUnlocked(surface.get()));
#ifndef _WIN32
  // The write, the destination view, the read and the probe: one unlock each.
  EXPECT_EQ(portable::LockCountsForTesting(surface.get()).locks, 4);
  EXPECT_EQ(portable::LockCountsForTesting(surface.get()).unlocks, 4);
  EXPECT_EQ(portable::GlobalLockCountForTesting(dib.get()), 0);
#endif
}

TEST_F(ExportFrameTest, FailedDestinationAllocationBuildsNoSource) {
  ScopedGlobal dst(test::BuildPackedBitmap(Dib32(2, 2), {}));
  SurfacePtr src(test::CreateTestSurface(2, 2, 32));
  ASSERT_TRUE(src);
  // The destination takes the first allocation, so a count of 0 stops the call before the source
  // is reached.
  FailViewAllocationForTesting(0);
  EXPECT_EQ(BGRAtoARGBMap(dst.get(), MapKindDibGlobal, 0, nullptr, src.get(), MapKindDDSurface, 0,
                          nullptr),
            0);
#ifndef _WIN32
  // Nothing in this test writes to or probes the source surface, so its count must be exactly
  // zero. Adding a helper that locks it would change the number.
  EXPECT_EQ(portable::LockCountsForTesting(src.get()).locks, 0);
  EXPECT_EQ(portable::GlobalLockCountForTesting(dst.get()), 0);
#endif
}

TEST_F(ExportFrameTest, BodyResultAndOrientation) {
  std::vector<uint8_t> a(3 * 8), b(3 * 8);
  RawMapRecord plain = test::MakeRawRecord(a.data(), 2, 3, 8, PixelFormat32);
  // The inner kind makes this raw record behave as a bottom-up bitmap, which gives orientation
  // cases without global memory or locks.
  RawMapRecord bitmap = test::MakeRawRecord(b.data(), 2, 3, 8, PixelFormat32, MapKindDibGlobal);
  const MapArgument plainArg{&plain, MapKindRawRecord, 0, nullptr};
  const MapArgument bitmapArg{&bitmap, MapKindRawRecord, 0, nullptr};

  struct Case {
    ViewOrientation orientation;
    const MapArgument* dst;
    const MapArgument* src;
    int32_t dstPitch, srcPitch;  // working pitches the body sees
  };
  // A pitch of -8 means the view was turned to start at its last memory row. kMemoryOrder turns
  // neither view. kMatchSource turns the destination when just one of the pair is a bitmap and
  // leaves the source at 8. kTopDown turns whichever view is a bitmap, whatever the other one is.
  const Case kCases[] = {
      {ViewOrientation::kMemoryOrder, &bitmapArg, &plainArg, 8, 8},
      {ViewOrientation::kMatchSource, &plainArg, &bitmapArg, -8, 8},
      {ViewOrientation::kMatchSource, &bitmapArg, &bitmapArg, 8, 8},
      {ViewOrientation::kMatchSource, &bitmapArg, &plainArg, -8, 8},
      {ViewOrientation::kTopDown, &bitmapArg, &plainArg, -8, 8},
      {ViewOrientation::kTopDown, &plainArg, &bitmapArg, 8, -8},
  };
  for (const Case& c : kCases) {
    // Zero is not a pitch in the table, so a body that was skipped fails the comparisons below.
    int32_t seenDst = 0, seenSrc = 0;
    // This body returns nothing, and the frame then reports 1. A body that returns an int, as
    // further down, supplies the result itself.
    const int result = RunMapExport(*c.dst, *c.src, c.orientation, [&](MapView& d, MapView& s) {
      seenDst = d.Work().pitch;
      seenSrc = s.Work().pitch;
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(seenDst, c.dstPitch);
    EXPECT_EQ(seenSrc, c.srcPitch);
  }

  int32_t seen = 0;
  EXPECT_EQ(RunMapExport(bitmapArg, ViewOrientation::kTopDown,
                         [&](MapView& view) { seen = view.Work().pitch; }),
            1);
  EXPECT_EQ(seen, -8);
  EXPECT_EQ(RunMapExport(bitmapArg, ViewOrientation::kMemoryOrder,
                         [&](MapView& view) { seen = view.Work().pitch; }),
            1);
  EXPECT_EQ(seen, 8);

  // An export's own check can refuse the work; the views are still released.
  ScopedGlobal dib(test::BuildPackedBitmap(Dib32(2, 2), {}));
  EXPECT_EQ(RunMapExport({dib.get(), MapKindDibGlobal, 0, nullptr}, ViewOrientation::kMemoryOrder,
                         [](MapView&) { return 0; }),
            0);
#ifndef _WIN32
  EXPECT_EQ(portable::GlobalLockCountForTesting(dib.get()), 0);
#endif

  bool ran = false;
  // A width of 0 makes the view invalid, so the frame returns 0 without calling the body.
  RawMapRecord empty = test::MakeRawRecord(a.data(), 0, 3, 8, PixelFormat32);
  EXPECT_EQ(RunMapExport({&empty, MapKindRawRecord, 0, nullptr}, ViewOrientation::kMemoryOrder,
                         [&](MapView&) { ran = true; }),
            0);
  EXPECT_FALSE(ran);
}

TEST_F(ExportFrameTest, WorkGivesTheWorkingPicture) {
  std::vector<uint8_t> pixels(4 * 12);
  RawMapRecord record =
      test::MakeRawRecord(pixels.data(), 3, 4, 12, PixelFormat24, MapKindDibGlobal);
  RECT rect = {1, 1, 3, 3};
  EXPECT_EQ(RunMapExport({&record, MapKindRawRecord, 2, &rect}, ViewOrientation::kTopDown,
                         [&](MapView& view) {
                           const RawBuffer work = view.Work();
                           // The rectangle covers memory rows 1 and 2 from column 1. Top-down work
                           // on a bitmap starts at the last of them, row 2, so the offset is 2 *
                           // 12 bytes plus one 3-byte pixel, 27 in total, and the pitch runs
                           // backwards.
                           EXPECT_EQ(work.bits, pixels.data() + 2 * 12 + 3);
                           EXPECT_EQ(work.width, 2u);
                           EXPECT_EQ(work.height, 2u);
                           EXPECT_EQ(work.pitch, -12);
                           EXPECT_EQ(work.format, PixelFormat24);
                           EXPECT_EQ(view.fieldOrder, 2);
                         }),
            1);
}

}  // namespace
}  // namespace korvalis
