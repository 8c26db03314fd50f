// The records that cross the boundary have the published 32-bit layouts.
#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

#include "korvalis.h"
#include "platform/platform.h"

namespace {

// The offsets below count a pointer as four bytes, as in MapDib, where map at 40 plus 4 gives the
// size of 44.
static_assert(sizeof(void*) == 4, "the Windows build is 32-bit");

// Eleven fields of four bytes each, with no padding between them or at the end.
static_assert(sizeof(MapDib) == 44);
// A copy of the bytes is a complete record, though both copies then point at the same map.
static_assert(std::is_trivially_copyable_v<MapDib>);
static_assert(offsetof(MapDib, reserved0) == 0);
static_assert(offsetof(MapDib, reserved1) == 4);
static_assert(offsetof(MapDib, mapKind) == 8);
static_assert(offsetof(MapDib, fieldOrder) == 12);
static_assert(offsetof(MapDib, ownsMap) == 16);
static_assert(offsetof(MapDib, colorFormat) == 20);
static_assert(offsetof(MapDib, width) == 24);
static_assert(offsetof(MapDib, height) == 28);
static_assert(offsetof(MapDib, aspectX) == 32);
static_assert(offsetof(MapDib, aspectY) == 36);
static_assert(offsetof(MapDib, map) == 40);

// Seven four-byte fields. The MSVC host fills this record by position, so a swap of two fields
// would keep the size but break that host.
static_assert(sizeof(RawMapRecord) == 28);
static_assert(offsetof(RawMapRecord, kind) == 0);
static_assert(offsetof(RawMapRecord, pitch) == 4);
static_assert(offsetof(RawMapRecord, bits) == 8);
static_assert(offsetof(RawMapRecord, width) == 12);
static_assert(offsetof(RawMapRecord, height) == 16);
static_assert(offsetof(RawMapRecord, unused) == 20);
static_assert(offsetof(RawMapRecord, format) == 24);

// Only these offsets are pinned here; neither the bytes between them nor the size of the whole
// record is checked.
static_assert(offsetof(MvxImage, bytesPerPixel) == 8);
static_assert(offsetof(MvxImage, layoutTag) == 16);
static_assert(offsetof(MvxImage, width) == 40);
static_assert(offsetof(MvxImage, height) == 44);
static_assert(offsetof(MvxImage, pixels) == 68);
static_assert(offsetof(MvxImage, pitch) == 72);

static_assert(offsetof(quickdraw::PixMap, baseAddr) == 0);
static_assert(offsetof(quickdraw::PixMap, rowBytes) == 4);
static_assert(offsetof(quickdraw::PixMap, bounds) == 6);
// The order is top, left, bottom, right in 16-bit steps, unlike RECT, which starts with left.
// Swapping two coordinates would leave bounds at 6, so each one is checked by itself.
static_assert(offsetof(quickdraw::PixMap, bounds) + offsetof(quickdraw::Rect, top) == 6);
static_assert(offsetof(quickdraw::PixMap, bounds) + offsetof(quickdraw::Rect, left) == 8);
static_assert(offsetof(quickdraw::PixMap, bounds) + offsetof(quickdraw::Rect, bottom) == 10);
static_assert(offsetof(quickdraw::PixMap, bounds) + offsetof(quickdraw::Rect, right) == 12);
static_assert(offsetof(quickdraw::PixMap, pixelSize) == 32);

// The platform records the map view reads are the toolchain's own.
static_assert(sizeof(DDSURFACEDESC) == 108);
static_assert(sizeof(DDSURFACEDESC2) == 124);
static_assert(sizeof(DDBLTFX) == 100);
static_assert(sizeof(DDPIXELFORMAT) == 32);
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(RECT) == 16);
static_assert(sizeof(GUID) == 16);

TEST(Records, HostHeaderAndPlatformAgreeOnTheWindowsTypes) {
  // The host header's exports use the platform's own RECT, GUID and HRESULT, so the
  // decorated names carry tagRECT, _GUID and long.
  EXPECT_TRUE((std::is_same_v<RECT, tagRECT>));
  // The inner parentheses keep the comma of the template arguments from splitting the macro's
  // argument in two.
  EXPECT_TRUE((std::is_same_v<GUID, _GUID>));
  EXPECT_TRUE((std::is_same_v<HRESULT, long>));
  EXPECT_EQ(sizeof(COLORREF), 4u);
}

}  // namespace
