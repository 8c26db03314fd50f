// Surfaces made by the DirectDraw exports, filled by colour and read back through the
// map view, the way the map exports see them.
#include <gtest/gtest.h>

#include <cstdint>

#include "korvalis.h"
#include "map/map_view.h"

namespace korvalis {
namespace {

constexpr COLORREF kColor = 0x00FF8040;  // red 0x40, green 0x80, blue 0xFF

class DirectDrawViews : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(DDrawInit(nullptr, FALSE), S_OK); }
  void TearDown() override { DDrawEnd(); }
};

uint32_t PixelAt(const MapView& view, uint32_t x, uint32_t y, int bytesPerPixel) {
  const uint8_t* p = view.bits + static_cast<ptrdiff_t>(y) * view.pitch + x * bytesPerPixel;
  uint32_t value = 0;
  for (int b = 0; b < bytesPerPixel; ++b) value |= uint32_t{p[b]} << (8 * b);
  return value;
}

TEST_F(DirectDrawViews, FilledRectangleReadsBackThroughTheView) {
  struct Case {
    int bitCount;
    int format;
    uint32_t fillValue;
  };
  // The display is 32 bits, so a 16-bit request stays 5-6-5.
  const Case kCases[] = {
      {16, PixelFormat565, 0x441F}, {24, PixelFormat24, 0x4080FF}, {32, PixelFormat32, 0x004080FF}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bitCount);
    IDirectDrawSurface* surface = nullptr;
    ASSERT_EQ(DDCreateSurface(37, 19, c.bitCount, 1, &surface), 0);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(DDFillSurfaceByColor(surface, 0, nullptr), S_OK);
    RECT rect = {5, 3, 20, 11};
    ASSERT_EQ(DDFillSurfaceByColor(surface, kColor, &rect), S_OK);
    {
      MapView view(surface, MapKindDDSurface, 0, nullptr, FALSE);
      ASSERT_TRUE(view.IsValid());
      EXPECT_EQ(view.width, 37u);
      EXPECT_EQ(view.height, 19u);
      ASSERT_EQ(view.format, c.format);
      const int bytes = FormatBytesPerPixel(view.format);
      for (uint32_t y = 0; y < view.height; ++y) {
        for (uint32_t x = 0; x < view.width; ++x) {
          const bool inside = x >= 5 && x < 20 && y >= 3 && y < 11;
          ASSERT_EQ(PixelAt(view, x, y, bytes), inside ? c.fillValue : 0u) << x << "," << y;
        }
      }
    }
    {
      // A view of the filled rectangle starts at its first pixel.
      MapView view(surface, MapKindDDSurface, 0, &rect, FALSE);
      ASSERT_TRUE(view.IsValid());
      EXPECT_EQ(view.width, 15u);
      EXPECT_EQ(view.height, 8u);
      EXPECT_EQ(PixelAt(view, 0, 0, FormatBytesPerPixel(view.format)), c.fillValue);
    }
    surface->Release();
  }
}

TEST_F(DirectDrawViews, Yv12ContainerIsAWholeLocked24BitSurface) {
  IDirectDrawSurface* surface = DDCreateYv12Surface(64, 33, 0);
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(DDFillSurfaceByColor(surface, kColor, nullptr), S_OK);
  RECT planeRect = {0, 0, 64, 33};  // the picture's own size, checked by the YV12 exports
  {
    MapView view(surface, MapKindDDSurface, 0, &planeRect, TRUE);
    ASSERT_TRUE(view.IsValid());
    EXPECT_EQ(view.format, PixelFormat24);
    EXPECT_EQ(view.width, 64u);
    EXPECT_EQ(view.height, 33u);
    DWORD width = 0, height = 0, bitCount = 0;
    ASSERT_EQ(DDGetSurfaceDimension(surface, &width, &height, &bitCount), S_OK);
    EXPECT_EQ(width, 64u);
    EXPECT_EQ(height, 17u);  // (33 + 1) / 2 rows of the container
    EXPECT_EQ(bitCount, 24u);
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) ASSERT_EQ(PixelAt(view, x, y, 3), 0x4080FFu);
    }
  }
  surface->Release();
}

}  // namespace
}  // namespace korvalis
