// Map views over the real platform: they hold a surface's lock and a global block's
// lock exactly while they live, and end every pixel-map view through the QuickTime
// client's dispatcher (a stand-in client that counts the calls).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "map/map_view.h"
#include "platform/platform.h"
#include "platform/win32/quicktime_client.h"
#include "tests/support/dib_builder.h"
#include "tests/support/test_surfaces.h"

namespace korvalis {
namespace {

// GlobalFlags returns the lock count in its low byte together with other flags, hence the mask. An
// invalid handle would also read as 0, so callers check the handle first.
UINT LockCount(HGLOBAL handle) {
  return GlobalFlags(handle) & GMEM_LOCKCOUNT;
}

TEST(Win32MapView, APackedBitmapViewHoldsOneGlobalLockWhileItLives) {
  test::DibParams params;
  params.width = 6;
  params.height = 3;
  params.bitCount = 32;
  // Three rows of 6 pixels at 4 bytes are 72 bytes; a 32-bit row needs no padding.
  test::ScopedGlobal bitmap(test::BuildPackedBitmap(params, std::vector<uint8_t>(6 * 4 * 3, 7)));
  ASSERT_NE(bitmap.get(), nullptr);
  ASSERT_EQ(LockCount(bitmap.get()), 0u);
  {
    MapView view(bitmap.get(), MapKindDibGlobal, 0, nullptr, FALSE);
    ASSERT_TRUE(view.IsValid());
    EXPECT_EQ(LockCount(bitmap.get()), 1u);
    EXPECT_EQ(view.width, 6u);
    EXPECT_EQ(view.height, 3u);
  }
  EXPECT_EQ(LockCount(bitmap.get()), 0u);
  {
    // Left and right are both 2, so the rectangle is 3 rows high but has no width.
    RECT empty = {2, 0, 2, 3};
    MapView view(bitmap.get(), MapKindDibGlobal, 0, &empty, FALSE);
    EXPECT_FALSE(view.IsValid());
  }
  EXPECT_EQ(LockCount(bitmap.get()), 0u) << "an invalid view releases what it locked";
}

TEST(Win32MapView, ABlockThatCannotBeLockedGivesAnInvalidView) {
  // A movable block of 0 bytes is discarded: GlobalLock fails.
  HGLOBAL discarded = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(discarded, nullptr);
  // Confirms the premise apart from the view: the handle is not null, yet locking it yields no
  // memory.
  ASSERT_EQ(GlobalLock(discarded), nullptr);
  {
    MapView view(discarded, MapKindDibGlobal, 0, nullptr, FALSE);
    EXPECT_FALSE(view.IsValid());
  }
  GlobalFree(discarded);
}

TEST(Win32MapView, ASurfaceViewHoldsTheSurfaceLockedWhileItLives) {
  test::SurfacePtr surface(test::CreateTestSurface(37, 19, 16, test::kMasks555));
  ASSERT_TRUE(surface);
  DDSURFACEDESC desc = {};
  // DirectDraw rejects a descriptor whose dwSize is not set, which would hide the result the test
  // looks for.
  desc.dwSize = sizeof desc;
  {
    RECT rect = {5, 3, 20, 11};
    MapView view(surface.get(), MapKindDDSurface, 0, &rect, FALSE);
    ASSERT_TRUE(view.IsValid());
    EXPECT_EQ(view.format, PixelFormat555);
    // DDLOCK_WAIT waits out a busy blitter, not another lock, so this returns at once with an
    // error while the view holds the surface.
    EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  }
  // This succeeds only if the view's destructor gave its lock back. The first Unlock below ends
  // this lock, and the second must then find none left.
  ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(surface->Unlock(nullptr), DD_OK);
  EXPECT_EQ(surface->Unlock(nullptr), DDERR_NOTLOCKED) << "the view unlocked once";
}

typedef int(__cdecl* CallsProc)(uint32_t*, void**);

// The stand-in QuickTime client, loaded for one test.
class LoadedQuickTimeClient {
 public:
  LoadedQuickTimeClient() : module_(LoadLibraryA(win32::kQuickTimeClientModule)) {}
  ~LoadedQuickTimeClient() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  // Must be checked before Count, which calls through the looked-up pointer without testing it.
  bool ok() const { return Calls() != nullptr; }
  // Releases counted so far; the argument of the last one.
  int Count(void** lastArgument = nullptr) const {
    // The client writes through both pointers unconditionally, so the selector needs a place even
    // though it is not used.
    uint32_t selector = 0;
    void* argument = nullptr;
    const int count = Calls()(&selector, &argument);
    if (lastArgument != nullptr) *lastArgument = argument;
    return count;
  }

 private:
  CallsProc Calls() const {
    return module_ == nullptr ? nullptr
                              : reinterpret_cast<CallsProc>(reinterpret_cast<void*>(
                                    GetProcAddress(module_, "FakeClientCalls")));
  }
  HMODULE module_;
};

TEST(Win32MapView, EveryPixMapViewThatPassedTheNullTestEndsThroughTheClient) {
  LoadedQuickTimeClient client;
  ASSERT_TRUE(client.ok());
  std::vector<uint8_t> pixels(4 * 16);
  quickdraw::PixMap record = {};
  record.baseAddr = pixels.data();
  // The high bit of rowBytes marks a PixMap as opposed to a plain BitMap; the stride is the
  // remaining 16 bytes. A row is 3 pixels, or 12 bytes, followed by 4 spare ones.
  record.rowBytes = static_cast<int16_t>(0x8000 | 16);
  record.bounds = {0, 0, 4, 3};  // top, left, bottom, right
  record.pixelSize = 32;
  quickdraw::PixMap* pointer = &record;
  quickdraw::PixMapHandle handle = &pointer;

  // An all-zero rect cannot stand for "no rectangle", so useRect decides whether a null pointer is
  // passed.
  struct Case {
    const char* what;
    RECT rect;
    bool useRect;
    bool valid;
  };
  const Case kCases[] = {
      {"whole", {}, false, true},
      {"rectangle", {0, 1, 2, 3}, true, true},
      {"empty rectangle", {2, 0, 2, 3}, true, false},
  };
  for (const Case& c : kCases) {
    const int before = client.Count();
    RECT rect = c.rect;
    {
      MapView view(handle, MapKindPixMap, 0, c.useRect ? &rect : nullptr, FALSE);
      EXPECT_EQ(view.IsValid(), c.valid) << c.what;
      // A valid view has not called the client yet, while an invalid one has already done so in
      // its constructor.
      EXPECT_EQ(client.Count() - before, c.valid ? 0 : 1) << c.what;
    }
    void* argument = nullptr;
    // The total is one call in both cases: the destructor makes it for a valid view and must not
    // repeat it for an invalid one.
    EXPECT_EQ(client.Count(&argument) - before, 1) << c.what;
    EXPECT_EQ(argument, static_cast<void*>(handle)) << c.what;
  }
  const int before = client.Count();
  { MapView none(nullptr, MapKindPixMap, 0, nullptr, FALSE); }
  // With a null handle there is nothing to unlock, so neither constructor nor destructor may reach
  // the client.
  EXPECT_EQ(client.Count(), before);
}

}  // namespace
}  // namespace korvalis
