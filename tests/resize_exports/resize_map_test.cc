// ResizeMap through the host header: equal sizes convert whatever the method, other sizes
// resize with the caller's method, and views that cannot be built fail.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "korvalis.h"
#include "map/export_frame.h"
#include "tests/resize_exports/checks.h"
#include "tests/resize_exports/test_maps.h"
#include "tests/support/pictures.h"

namespace korvalis::test {
namespace {

struct ConvertCase {
  Container dst;
  Container src;
  int method;
};

void PrintTo(const ConvertCase& c, std::ostream* out) {
  *out << ContainerName(c.src) << " into " << ContainerName(c.dst) << ", method " << c.method;
}

const ConvertCase kConvertCases[] = {
    {Container::kPackedBitmap, Container::kRawRecord, ResizeNearest},
    {Container::kRawRecord, Container::kPackedBitmap, ResizeBilinear},
    {Container::kSurface, Container::kRawRecord, ResizeBilinearFade},
    {Container::kRawRecord, Container::kSurface, ResizeAreaAverage},
    {Container::kPackedBitmap, Container::kPackedBitmap, ResizeAreaAverageBlend},
    {Container::kSurface, Container::kPackedBitmap, ResizeFieldBilinear},
    {Container::kRawRecord, Container::kRawRecord, 6},
    {Container::kRawRecord, Container::kRawRecord, 1000},
};

class ResizeMapConvertTest : public ::testing::TestWithParam<ConvertCase> {};

// 24-bit into 32-bit of the same size: B, G, R, FF per pixel, upright whatever the row
// order of the two containers, and the method plays no part.
TEST_P(ResizeMapConvertTest, EqualSizesConvertAndIgnoreTheMethod) {
  const ConvertCase& c = GetParam();
  TestMap dst(c.dst, 7, 5, PixelFormat32);
  TestMap src(c.src, 7, 5, PixelFormat24);
  ASSERT_TRUE(dst.ok() && src.ok());
  src.FillDisplay([](uint32_t x, uint32_t y, uint8_t* p) {
    p[0] = static_cast<uint8_t>(x * 30 + y);
    p[1] = static_cast<uint8_t>(y * 40 + 1);
    p[2] = static_cast<uint8_t>(x * y + 7);
  });
  const std::vector<uint8_t> before = dst.Memory();

  EXPECT_EQ(
      ResizeMap(dst.map(), dst.kind(), 1, nullptr, src.map(), src.kind(), 2, nullptr, c.method), 1);

  for (uint32_t y = 0; y < 5; ++y) {
    for (uint32_t x = 0; x < 7; ++x) {
      const std::vector<uint8_t> expected = {static_cast<uint8_t>(x * 30 + y),
                                             static_cast<uint8_t>(y * 40 + 1),
                                             static_cast<uint8_t>(x * y + 7), 0xFF};
      ASSERT_EQ(dst.PixelAt(x, y), expected) << "pixel " << x << ", " << y;
    }
  }
  EXPECT_TRUE(OutsideUntouched(dst, before, dst.Memory(), RECT{0, 0, 7, 5}));
}

INSTANTIATE_TEST_SUITE_P(Containers, ResizeMapConvertTest, ::testing::ValuesIn(kConvertCases));

TEST(ResizeMapTest, RectanglesOfEqualSizeConvertOnlyTheirPixels) {
  // Memory coordinates: {1, 2, 4, 4} of a packed bitmap is memory rows 2 and 3.
  TestMap dst(Container::kPackedBitmap, 6, 5, PixelFormat24);
  TestMap src(Container::kRawRecord, 8, 4, PixelFormat565);
  std::vector<uint8_t> srcBytes = src.Memory();
  FillSeeded(srcBytes.data(), srcBytes.size(), 11);
  src.SetMemory(srcBytes);
  const std::vector<uint8_t> before = dst.Memory();
  RECT dstRect{1, 2, 4, 4};
  RECT srcRect{4, 1, 7, 3};

  EXPECT_EQ(ResizeMap(dst.map(), dst.kind(), 0, &dstRect, src.map(), src.kind(), 0, &srcRect,
                      ResizeBilinear),
            1);

  const std::vector<uint8_t> after = dst.Memory();
  EXPECT_TRUE(OutsideUntouched(dst, before, after, dstRect));
  // A packed-bitmap destination and a raw source: the destination is turned, so the
  // first source row of the rectangle lands in the upper destination memory row.
  for (uint32_t k = 0; k < 2; ++k) {
    const uint32_t srcRow = 1 + k, dstRow = 3 - k;
    for (uint32_t i = 0; i < 3; ++i) {
      const size_t s = size_t{srcRow} * src.memoryPitch() + (4 + i) * 2;
      const uint32_t v = srcBytes[s] | (srcBytes[s + 1] << 8);
      const uint8_t* d = after.data() + size_t{dstRow} * dst.memoryPitch() + (1 + i) * 3;
      EXPECT_EQ(d[0], (v & 0x1F) << 3) << k << ", " << i;
      EXPECT_EQ(d[1], ((v >> 5) & 0x3F) << 2) << k << ", " << i;
      EXPECT_EQ(d[2], (v >> 11) << 3) << k << ", " << i;
    }
  }
}

TEST(ResizeMapTest, OtherSizesResizeWithTheCallersMethod) {
  // 4 x 4 into 2 x 2 (step 2), each 2 x 2 block holding base + 0, 4, 8, 12 (left to right,
  // top to bottom) with base 0, 40, 80, 120. Nearest samples position 1 and 3 on each axis,
  // the block's last pixel: base + 12 everywhere. Bilinear samples position 0.5 at weight
  // 128: the first pixel is lerp(lerp(0, 4), lerp(8, 12)) = lerp(2, 10) = 6. Area average
  // takes each block's mean, base + 6, where bilinear's clamped last column would not.
  struct Case {
    int method;
    uint32_t x, y;
    uint8_t expected;
  };
  const Case cases[] = {
      {ResizeNearest, 0, 0, 12},     {ResizeNearest, 1, 0, 52},     {ResizeNearest, 0, 1, 92},
      {ResizeNearest, 1, 1, 132},    {ResizeBilinear, 0, 0, 6},     {ResizeAreaAverage, 0, 0, 6},
      {ResizeAreaAverage, 1, 0, 46}, {ResizeAreaAverage, 0, 1, 86}, {ResizeAreaAverage, 1, 1, 126},
  };
  for (const Case& c : cases) {
    TestMap dst(Container::kRawRecord, 2, 2, PixelFormat24);
    TestMap src(Container::kRawRecord, 4, 4, PixelFormat24);
    src.FillDisplay([](uint32_t x, uint32_t y, uint8_t* p) {
      const uint32_t base = 40 * (2 * (y / 2) + x / 2);
      p[0] = p[1] = p[2] = static_cast<uint8_t>(base + 4 * (2 * (y % 2) + x % 2));
    });

    EXPECT_EQ(
        ResizeMap(dst.map(), dst.kind(), 0, nullptr, src.map(), src.kind(), 0, nullptr, c.method),
        1);

    EXPECT_EQ(dst.PixelAt(c.x, c.y), (std::vector<uint8_t>{c.expected, c.expected, c.expected}))
        << "method " << c.method << " pixel " << c.x << ", " << c.y;
  }
}

TEST(ResizeMapTest, UnsupportedPairLeavesTheDestinationAndSucceeds) {
  TestMap dst(Container::kRawRecord, 3, 3, PixelFormat24);
  TestMap src(Container::kPackedBitmap, 3, 3, PixelFormat8);
  const std::vector<uint8_t> before = dst.Memory();
  EXPECT_EQ(ResizeMap(dst.map(), dst.kind(), 0, nullptr, src.map(), src.kind(), 0, nullptr,
                      ResizeBilinear),
            1);
  EXPECT_EQ(dst.Memory(), before);
}

TEST(ResizeMapTest, InvalidViewsFailTouchNothingAndReleaseTheirLocks) {
  TestMap dst(Container::kPackedBitmap, 4, 4, PixelFormat24);
  TestMap src(Container::kPackedBitmap, 4, 4, PixelFormat32);
  const std::vector<uint8_t> before = dst.Memory();
  RECT empty{1, 1, 1, 3};
  struct Case {
    const char* what;
    void* dstMap;
    int dstKind;
    RECT* dstRect;
    void* srcMap;
    int srcKind;
    RECT* srcRect;
  };
  const Case cases[] = {
      {"unknown source kind", dst.map(), dst.kind(), nullptr, src.map(),
       static_cast<int>(0xABCDEF05u), nullptr},
      {"unknown destination kind", dst.map(), MapKindNone, nullptr, src.map(), src.kind(), nullptr},
      {"no source", dst.map(), dst.kind(), nullptr, nullptr, src.kind(), nullptr},
      {"empty destination rectangle", dst.map(), dst.kind(), &empty, src.map(), src.kind(),
       nullptr},
      {"empty source rectangle", dst.map(), dst.kind(), nullptr, src.map(), src.kind(), &empty},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResizeMap(c.dstMap, c.dstKind, 0, c.dstRect, c.srcMap, c.srcKind, 0, c.srcRect,
                        ResizeBilinear),
              0)
        << c.what;
#ifndef _WIN32
    EXPECT_EQ(portable::GlobalLockCountForTesting(static_cast<HGLOBAL>(dst.map())), 0) << c.what;
    EXPECT_EQ(portable::GlobalLockCountForTesting(static_cast<HGLOBAL>(src.map())), 0) << c.what;
#endif
  }
  for (const int successes : {0, 1}) {
    FailViewAllocationForTesting(successes);
    EXPECT_EQ(ResizeMap(dst.map(), dst.kind(), 0, nullptr, src.map(), src.kind(), 0, nullptr,
                        ResizeBilinear),
              0)
        << "allocation " << successes << " fails";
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
