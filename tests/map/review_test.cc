// Map views and field exports: sizes taken as signed values against the rectangle,
// empty sides of sibling images, and field exports over containers that cannot be
// locked.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "korvalis.h"
#include "map/map_view.h"
#include "tests/map/map_test_util.h"
#include "tests/support/dib_builder.h"

namespace korvalis {
namespace {

using test::MakeMvxImage;
using test::MakeRawRecord;
using test::SeededBytes;
using test::SurfacePtr;

// A record's width and height are unsigned fields that count as signed values: one of
// 2^31 or more is negative, so no rectangle lies inside the record.
TEST(MapViewRawRecordSizeTest, SidesNegativeAsSignedValuesRefuseEveryRectangle) {
  struct Case {
    uint32_t width, height;
  };
  const Case kCases[] = {{0xFFFFFFFFu, 4}, {0x80000000u, 4}, {4, 0xFFFFFFFFu}, {4, 0x80000000u}};
  std::vector<uint8_t> pixels = SeededBytes(4 * 16, 50);
  const std::vector<uint8_t> before = pixels;
  for (const Case& c : kCases) {
    RawMapRecord record = MakeRawRecord(pixels.data(), c.width, c.height, 16, PixelFormat32);
    RECT rect = {0, 0, 2, 2};
    MapView view(&record, MapKindRawRecord, 0, &rect, FALSE);
    EXPECT_FALSE(view.IsValid()) << std::hex << c.width << "x" << c.height;
    EXPECT_EQ(BGRAtoARGBMap(&record, MapKindRawRecord, 0, &rect), 0)
        << std::hex << c.width << "x" << c.height;
  }
  EXPECT_EQ(pixels, before);
}

TEST(MapViewMvxImageSizeTest, EmptyOrNegativeSidesAreInvalid) {
  struct Case {
    const char* what;
    int32_t width, height;
    RECT rect;
    bool useRect;
  };
  const Case kCases[] = {
      {"zero width", 0, 3, {}, false},
      {"negative height", 4, -3, {}, false},
      {"right equal to left", 4, 3, {2, 0, 2, 3}, true},
      {"bottom equal to top", 4, 3, {0, 1, 4, 1}, true},
  };
  std::vector<uint8_t> pixels(3 * 16);
  for (const Case& c : kCases) {
    MvxImage image = MakeMvxImage(pixels.data(), c.width, c.height, 16, 4);
    RECT rect = c.rect;
    MapView view(&image, MapKindMvxImage, 0, c.useRect ? &rect : nullptr, FALSE);
    EXPECT_FALSE(view.IsValid()) << c.what;
    EXPECT_EQ(view.GetMapKind(), static_cast<uint32_t>(MapKindNone)) << c.what;
  }
}

// Both field exports over a surface that is already locked elsewhere and over a block
// that cannot be locked: 0, and the pixels stay as they were.
TEST(FieldExportsTest, AFailedLockReturnsZeroAndTouchesNothing) {
  struct Export {
    const char* name;
    int (*call)(void* map, int kind);
  };
  const Export kExports[] = {
      {"InterLaceMap mode 1", [](void* map, int kind) { return InterLaceMap(map, kind, 1); }},
      {"InterLaceMap mode 2", [](void* map, int kind) { return InterLaceMap(map, kind, 2); }},
      {"FileldChangeMap", [](void* map, int kind) { return FileldChangeMap(map, kind); }},
  };
  for (const Export& e : kExports) {
    SurfacePtr surface(test::CreateTestSurface(4, 4, 32));
    ASSERT_TRUE(surface) << e.name;
    const std::vector<uint8_t> pixels = SeededBytes(4 * 16, 51);
    test::WriteSurfaceRows(surface.get(), pixels, 16, 4);
    test::SurfaceBytes locked;
    ASSERT_TRUE(test::LockTestSurface(surface.get(), &locked)) << e.name;
    EXPECT_EQ(e.call(surface.get(), MapKindDDSurface), 0) << e.name;
    for (uint32_t y = 0; y < 4; ++y) {
      EXPECT_EQ(0, std::memcmp(locked.bits + static_cast<ptrdiff_t>(y) * locked.pitch,
                               &pixels[y * 16], 16))
          << e.name << " row " << y;
    }
    test::UnlockTestSurface(surface.get());
    EXPECT_TRUE(test::SurfaceIsUnlocked(surface.get())) << e.name;

    test::ScopedGlobal unlockable(GlobalAlloc(GMEM_MOVEABLE, 0));
    ASSERT_NE(unlockable.get(), nullptr);
    EXPECT_EQ(e.call(unlockable.get(), MapKindDibGlobal), 0) << e.name;
  }
}

}  // namespace
}  // namespace korvalis
