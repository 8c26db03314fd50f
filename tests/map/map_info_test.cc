// GetMapInfo on every map kind: the whole container's size, pitch and format, and no
// lock left behind.
#include <gtest/gtest.h>

#include <vector>

#include "map/map_view.h"
#include "tests/map/map_test_util.h"
#include "tests/support/dib_builder.h"

namespace korvalis {
namespace {

using test::ScopedGlobal;
using test::SurfacePtr;

struct Info {
  // No case expects -7, so a field that still holds it was not written by the call.
  int width = -7, height = -7, pitch = -7, format = -7;
};

// Passes the fields of info as the out parameters, so a test can check both the result and which
// values were touched.
BOOL Read(void* map, int kind, Info* info) {
  return GetMapInfo(map, kind, &info->width, &info->height, &info->pitch, &info->format);
}

TEST(GetMapInfoTest, RawRecord) {
  std::vector<uint8_t> pixels(16);
  // The values are deliberately odd: a negative pitch, a format code of 77 and an inner kind of
  // packed bitmap. They must come back as stored, with no validation and no turning.
  RawMapRecord record = test::MakeRawRecord(pixels.data(), 9, 4, -36, 77, MapKindDibGlobal);
  Info info;
  ASSERT_TRUE(Read(&record, MapKindRawRecord, &info));
  EXPECT_EQ(info.width, 9);
  EXPECT_EQ(info.height, 4);
  EXPECT_EQ(info.pitch, -36);
  EXPECT_EQ(info.format, 77);
}

TEST(GetMapInfoTest, MvxImageIgnoresTheLayoutTag) {
  struct Case {
    uint32_t bytesPerPixel;
    uint32_t layoutTag;
    int format;
  };
  // The tags differ from case to case while the format follows the bytes per pixel alone. MapView
  // is stricter and refuses an image whose tag is 7.
  const Case kCases[] = {{2, 8, PixelFormat565}, {3, 3, PixelFormat24}, {4, 0, PixelFormat32}};
  std::vector<uint8_t> pixels(16);
  for (const Case& c : kCases) {
    MvxImage image = test::MakeMvxImage(pixels.data(), 11, 6, 48, c.bytesPerPixel, c.layoutTag);
    Info info;
    ASSERT_TRUE(Read(&image, MapKindMvxImage, &info));
    EXPECT_EQ(info.width, 11);
    EXPECT_EQ(info.height, 6);
    EXPECT_EQ(info.pitch, 48);
    EXPECT_EQ(info.format, c.format);
  }
}

TEST(GetMapInfoTest, PixMap) {
  std::vector<uint8_t> pixels(16);
  // The bounds are given as top 5, left 7, bottom 9, right 17, so the size is 17 - 7 = 10 by 9 - 5
  // = 4. The row bytes carry two flag bits that must be masked off to leave a pitch of 40.
  test::PixMapFixture pixMap(pixels.data(), test::PixMapRowBytes(40), 5, 7, 9, 17, 16);
  Info info;
#ifndef _WIN32
  // The counter is shared by the whole process and earlier tests may have raised it, so the test
  // compares it with its value before the call.
  const int before = portable::PixMapUnlockCountForTesting();
#endif
  ASSERT_TRUE(Read(pixMap.handle(), MapKindPixMap, &info));
  EXPECT_EQ(info.width, 10);
  EXPECT_EQ(info.height, 4);
  EXPECT_EQ(info.pitch, 40);
  EXPECT_EQ(info.format, PixelFormat565);
#ifndef _WIN32
  EXPECT_EQ(portable::PixMapUnlockCountForTesting(), before);  // nothing to release
#endif
}

TEST(GetMapInfoTest, SurfaceIsLockedAndUnlockedAgain) {
  struct Case {
    uint32_t bitCount;
    test::SurfaceMasks masks;
    BOOL result;
    int format;
  };
  // The last entry has 16 bits but masks that match neither 5-6-5 nor 5-5-5. The format is known
  // to be unsupported only after the lock, so this failure path must unlock as well.
  const Case kCases[] = {
      {16, test::kMasks565, TRUE, PixelFormat565}, {16, test::kMasks555, TRUE, PixelFormat555},
      {24, test::kMasksRgb, TRUE, PixelFormat24},  {32, test::kMasksRgb, TRUE, PixelFormat32},
      {16, {0x0F00, 0x00F0, 0x000F}, FALSE, 0},
  };
  for (const Case& c : kCases) {
    SurfacePtr surface(test::CreateTestSurface(37, 19, c.bitCount, c.masks));
    ASSERT_TRUE(surface);
    // This helper locks and unlocks the surface once. It is one of the two probes in the counts
    // below, and it has to run while nothing else holds the lock.
    const int32_t pitch = test::SurfacePitch(surface.get());
    Info info;
    EXPECT_EQ(Read(surface.get(), MapKindDDSurface, &info), c.result) << c.bitCount;
    if (c.result) {
      EXPECT_EQ(info.width, 37);
      EXPECT_EQ(info.height, 19);
      EXPECT_EQ(info.pitch, pitch);
      EXPECT_EQ(info.format, c.format);
    }
    EXPECT_TRUE(test::SurfaceIsUnlocked(surface.get()));
#ifndef _WIN32
    // GetMapInfo's lock and the two of the probes.
    EXPECT_EQ(portable::LockCountsForTesting(surface.get()).locks, 3);
    EXPECT_EQ(portable::LockCountsForTesting(surface.get()).unlocks, 3);
#endif
  }
}

TEST(GetMapInfoTest, LockedSurfaceFails) {
  SurfacePtr surface(test::CreateTestSurface(8, 8, 32));
  ASSERT_TRUE(surface);
  test::SurfaceBytes bytes;
  // The test holds the lock during the call, so the lock GetMapInfo needs is refused. It must then
  // fail with the outputs untouched.
  ASSERT_TRUE(test::LockTestSurface(surface.get(), &bytes));
  Info info;
  EXPECT_FALSE(Read(surface.get(), MapKindDDSurface, &info));
  EXPECT_EQ(info.width, -7);
  test::UnlockTestSurface(surface.get());
}

TEST(GetMapInfoTest, PackedBitmap) {
  struct Case {
    const char* what;
    int32_t width, height;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t masks[3];
    BOOL result;
    int pitch, format;
  };
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 3 bytes take 15 and become 16, 3 pixels
  // of 2 bytes take 6 and become 8, and 6 pixels of 1 byte also become 8. A 16-bit bitmap without
  // masks counts as 5-5-5.
  const Case kCases[] = {
      {"24-bit", 5, 3, 24, 0, {}, TRUE, 16, PixelFormat24},
      {"top-down 32-bit", 4, -3, 32, 0, {}, TRUE, 16, PixelFormat32},
      {"16-bit", 3, 2, 16, 0, {}, TRUE, 8, PixelFormat555},
      {"5-6-5", 3, 2, 16, 3, {0xF800, 0x07E0, 0x001F}, TRUE, 8, PixelFormat565},
      {"x4-4-4", 3, 2, 16, 3, {0x0F00, 0x00F0, 0x000F}, FALSE, 0, 0},
      {"8-bit", 6, 2, 8, 0, {}, TRUE, 8, PixelFormat8},
  };
  for (const Case& c : kCases) {
    test::DibParams params;
    params.width = c.width;
    params.height = c.height;
    params.bitCount = c.bitCount;
    params.compression = c.compression;
    // Compression 3 is the bit-field form, the one case in this table where three masks follow the
    // 40-byte header.
    params.writeMasks = c.compression == 3;
    for (int i = 0; i < 3; ++i) params.masks[i] = c.masks[i];
    ScopedGlobal dib(test::BuildPackedBitmap(params, {}));
    Info info;
    EXPECT_EQ(Read(dib.get(), MapKindDibGlobal, &info), c.result) << c.what;
    if (c.result) {
      EXPECT_EQ(info.width, c.width) << c.what;
      // A top-down bitmap reports -3 here, so a caller must expect a negative height. MapView
      // refuses the same kind of bitmap.
      EXPECT_EQ(info.height, c.height) << c.what;  // as stored
      EXPECT_EQ(info.pitch, c.pitch) << c.what;
      EXPECT_EQ(info.format, c.format) << c.what;
    } else {
      EXPECT_EQ(info.width, -7) << c.what;
    }
#ifndef _WIN32
    EXPECT_EQ(portable::GlobalLockCountForTesting(dib.get()), 0) << c.what;
#endif
  }
}

TEST(GetMapInfoTest, PackedBitmapThatDoesNotFitItsBlockFails) {
  struct Case {
    const char* what;
    int32_t width, height;
    uint16_t bitCount;
    uint32_t clrUsed;
    size_t blockSize;
  };
  // Three rows of 4 pixels at 32 bits need 48 bytes after the 40-byte header, and one byte less
  // must fail. With clrUsed at 0 an 8-bit bitmap has a full table of 256 * 4 = 1024 bytes. The
  // wrapping cases multiply 0x40000000 by 4, which is 2^32 and becomes 0 in 32 bits, so a narrow
  // sum would appear to fit in 64 bytes.
  const Case kCases[] = {
      {"one row byte short", 4, 3, 32, 0, 40 + 48 - 1},
      {"top-down, one row byte short", 4, -3, 32, 0, 40 + 48 - 1},
      {"colour table past the block", 4, 3, 8, 0, 40 + 1024 - 4},
      {"2^31 - 1 rows", 1, 0x7FFFFFFF, 32, 0, 64},
      {"rows that wrap in 32 bits", 1, 0x40000000, 32, 0, 64},
      {"table that wraps in 32 bits", 1, 1, 32, 0x40000000, 64},
      {"header cut short", 4, 3, 32, 0, 20},
  };
  for (const Case& c : kCases) {
    test::DibParams params;
    params.width = c.width;
    params.height = c.height;
    params.bitCount = c.bitCount;
    params.clrUsed = c.clrUsed;
    // The explicit block size keeps the allocation tiny while the header claims gigabytes.
    params.blockSize = c.blockSize;
    ScopedGlobal dib(test::BuildPackedBitmap(params, {}));
    // A null handle would also make Read fail, so the test first makes sure the block exists.
    ASSERT_NE(dib.get(), nullptr);
    Info info;
    EXPECT_FALSE(Read(dib.get(), MapKindDibGlobal, &info)) << c.what;
    EXPECT_EQ(info.width, -7) << c.what;
#ifndef _WIN32
    EXPECT_EQ(portable::GlobalLockCountForTesting(dib.get()), 0) << c.what;
#endif
  }
  // A movable block of zero bytes has a handle but no memory, so GlobalLock returns null and there
  // is no header to read.
  ScopedGlobal unlockable(GlobalAlloc(GMEM_MOVEABLE, 0));
  Info info;
  EXPECT_FALSE(Read(unlockable.get(), MapKindDibGlobal, &info));
}

TEST(GetMapInfoTest, UnknownKindSucceedsWithoutWriting) {
  uint8_t anything[64] = {};
  // For a kind it does not know, GetMapInfo returns TRUE and leaves the outputs alone, even with a
  // null container. Success alone therefore does not mean that the values are set.
  const int kKinds[] = {MapKindNone, static_cast<int>(0xABCDEF05), static_cast<int>(0xABCDEF0D),
                        42};
  for (int kind : kKinds) {
    Info info;
    EXPECT_TRUE(Read(anything, kind, &info));
    EXPECT_TRUE(Read(nullptr, kind, &info));
    EXPECT_EQ(info.width, -7);
    EXPECT_EQ(info.height, -7);
    EXPECT_EQ(info.pitch, -7);
    EXPECT_EQ(info.format, -7);
  }
}

TEST(GetMapInfoTest, NullContainerOfAKnownKindFails) {
  // For these kinds the null test has to come before the container is read or locked, and the
  // result is FALSE, unlike for unknown kinds.
  const int kKinds[] = {MapKindMvxImage, MapKindDDSurface, MapKindDibGlobal, MapKindPixMap,
                        MapKindRawRecord};
  for (int kind : kKinds) {
    Info info;
    EXPECT_FALSE(Read(nullptr, kind, &info));
    EXPECT_EQ(info.width, -7);
  }
}

}  // namespace
}  // namespace korvalis
