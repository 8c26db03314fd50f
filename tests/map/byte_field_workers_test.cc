// The byte-order and field workers on raw pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "map/byte_field_ops.h"
#include "tests/map/map_test_util.h"
#include "tests/support/pictures.h"

namespace korvalis {
namespace {

using test::GuardedPicture;

// Collects the picture rows through RowPtr, so results compare the same for either memory
// direction. Padding is left out; GuardsIntact covers that part.
std::vector<std::vector<uint8_t>> RowsOf(GuardedPicture& picture) {
  std::vector<std::vector<uint8_t>> rows;
  for (uint32_t y = 0; y < picture.height(); ++y) {
    rows.emplace_back(picture.RowPtr(y), picture.RowPtr(y) + picture.rowBytes());
  }
  return rows;
}

TEST(BGRAtoARGBBufferTest, ReordersEveryPixel) {
  uint8_t pixel[4] = {0x11, 0x22, 0x33, 0x44};
  BGRAtoARGBBuffer(pixel, 1, 1, 4);
  // Bytes 3, 2 and 1 come first and the last is 0xFF whatever byte 0 held. The 0x11 is lost, so a
  // second call would not restore the pixel but give FF 22 33 FF.
  const uint8_t expected[4] = {0x44, 0x33, 0x22, 0xFF};
  EXPECT_EQ(0, std::memcmp(pixel, expected, 4));

  for (bool bottomUp : {false, true}) {
    GuardedPicture picture(7, 5, 4, 13, bottomUp);
    picture.FillSeeded(3);
    const std::vector<uint8_t> before = picture.Pixels();
    // When `bottomUp` is set the pitch is negative and the worker has to step backwards from the
    // top row.
    BGRAtoARGBBuffer(picture.bits(), picture.width(), picture.height(), picture.pitch());
    const std::vector<uint8_t> after = picture.Pixels();
    std::vector<uint8_t> expect(before.size());
    for (size_t i = 0; i < before.size(); i += 4) test::ExpectedReorder(&before[i], &expect[i]);
    EXPECT_EQ(after, expect);
    EXPECT_TRUE(picture.GuardsIntact());
  }
}

TEST(BGRAtoARGBBufferTest, EmptySizesDoNothing) {
  GuardedPicture picture(3, 3, 4);
  picture.FillSeeded(9);
  const std::vector<uint8_t> before = picture.Pixels();
  // Width and height are zeroed one at a time, as either alone must stop the work.
  BGRAtoARGBBuffer(picture.bits(), 0, 3, picture.pitch());
  BGRAtoARGBBuffer(picture.bits(), 3, 0, picture.pitch());
  EXPECT_EQ(picture.Pixels(), before);
}

TEST(BGRAtoARGBCopyTest, SmallerWidthAndHeightOfTheTwo) {
  struct Case {
    uint32_t dstWidth, dstHeight, srcWidth, srcHeight;
  };
  // The copied areas are 80 x 50, 60 x 60, 5 x 5 and nothing. In the first case each side is the
  // smaller one in one direction.
  const Case kCases[] = {{100, 50, 80, 60}, {60, 70, 80, 60}, {5, 5, 5, 5}, {0, 5, 5, 5}};
  for (const Case& c : kCases) {
    GuardedPicture dst(c.dstWidth, c.dstHeight, 4, 7);
    // The source runs bottom-up and the destination top-down, so the pitches have opposite signs.
    // Row y still means the same picture row on both sides.
    GuardedPicture src(c.srcWidth, c.srcHeight, 4, 11, true);
    dst.FillSeeded(1);
    src.FillSeeded(2);
    const std::vector<uint8_t> dstBefore = dst.Pixels();
    const std::vector<uint8_t> srcBefore = src.Pixels();
    BGRAtoARGBCopy(dst.bits(), dst.width(), dst.height(), dst.pitch(), src.bits(), src.width(),
                   src.height(), src.pitch());
    const uint32_t w = std::min(c.dstWidth, c.srcWidth), h = std::min(c.dstHeight, c.srcHeight);
    for (uint32_t y = 0; y < c.dstHeight; ++y) {
      for (uint32_t x = 0; x < c.dstWidth; ++x) {
        uint8_t expect[4];
        // Pixels() holds the rows without padding, so the index uses the width and not the pitch.
        const size_t at = (size_t{y} * c.dstWidth + x) * 4;
        if (x < w && y < h) {
          test::ExpectedReorder(&srcBefore[(size_t{y} * c.srcWidth + x) * 4], expect);
        } else {
          std::memcpy(expect, &dstBefore[at], 4);
        }
        ASSERT_EQ(0, std::memcmp(dst.Pixel(x, y), expect, 4)) << x << "," << y;
      }
    }
    EXPECT_EQ(src.Pixels(), srcBefore);
    EXPECT_TRUE(dst.GuardsIntact());
    EXPECT_TRUE(src.GuardsIntact());
  }
}

// Rows after InterLaceBuffer, from the rows before: mode 1 copies row 2k over 2k+1,
// mode 2 row 2k+1 over 2k, for the height / 2 pairs.
std::vector<std::vector<uint8_t>> InterLaced(std::vector<std::vector<uint8_t>> rows, int mode) {
  // Integer division leaves the last row of an odd height out: 7 rows give 3 pairs and row 6
  // stays, and a single row gives none. Modes other than 1 and 2 fall through both tests and
  // return the rows unchanged.
  const size_t pairs = rows.size() / 2;
  for (size_t k = 0; k < pairs; ++k) {
    if (mode == 1) rows[2 * k + 1] = rows[2 * k];
    if (mode == 2) rows[2 * k] = rows[2 * k + 1];
  }
  return rows;
}

TEST(InterLaceBufferTest, ModesHeightsAndRowOrders) {
  for (int mode : {1, 2, 0, 3, -1}) {
    for (uint32_t height : {1u, 2u, 3u, 4u, 7u}) {
      for (bool bottomUp : {false, true}) {
        GuardedPicture picture(5, height, 3, 9, bottomUp);
        picture.FillSeeded(height * 10 + mode);
        const auto expect = InterLaced(RowsOf(picture), mode);
        // The last argument is the number of bytes to move per row. Passing the pixel bytes alone
        // keeps the padding untouched, which the guard check relies on.
        InterLaceBuffer(picture.bits(), picture.width(), height, picture.pitch(), mode,
                        picture.rowBytes());
        EXPECT_EQ(RowsOf(picture), expect) << "mode " << mode << " height " << height;
        EXPECT_TRUE(picture.GuardsIntact());
      }
    }
  }
}

TEST(InterLaceBufferTest, WholeMemoryRowsMovePaddingToo) {
  // Two rows of 6 bytes, 2 of them padding past the pixels.
  std::vector<uint8_t> rows = {1, 2, 3, 4, 0xE1, 0xE2, 5, 6, 7, 8, 0xE3, 0xE4};
  // The width is 1 here, yet six bytes move: the byte count decides, not the width.
  InterLaceBuffer(rows.data(), 1, 2, 6, 2, 6);
  const std::vector<uint8_t> expect = {5, 6, 7, 8, 0xE3, 0xE4, 5, 6, 7, 8, 0xE3, 0xE4};
  EXPECT_EQ(rows, expect);
}

TEST(FieldChangeBufferTest, MovesUpOneAndRefillsTheLastRow) {
  struct Case {
    uint32_t height;
    std::vector<int> result;  // which row before the call each row holds after it
  };
  // The refill uses a row as it was before the call. With four rows, row 3 gets old row 2, which
  // the upward move has by then placed in row 1.
  const Case kCases[] = {
      {5, {1, 2, 3, 4, 3}}, {3, {1, 2, 1}}, {2, {1, 1}}, {1, {0}}, {4, {1, 2, 3, 2}},
  };
  for (const Case& c : kCases) {
    for (bool bottomUp : {false, true}) {
      GuardedPicture picture(6, c.height, 4, 5, bottomUp);
      picture.FillSeeded(c.height);
      const auto before = RowsOf(picture);
      FieldChangeBuffer(picture.bits(), picture.width(), c.height, picture.pitch(),
                        picture.rowBytes());
      const auto after = RowsOf(picture);
      for (uint32_t r = 0; r < c.height; ++r) {
        EXPECT_EQ(after[r], before[c.result[r]]) << "height " << c.height << " row " << r;
      }
      EXPECT_TRUE(picture.GuardsIntact());
    }
  }
}

TEST(FieldChangeBufferTest, WholeMemoryRowsMovePaddingToo) {
  std::vector<uint8_t> rows = {1, 2, 0xE1, 3, 4, 0xE2, 5, 6, 0xE3};
  // Old row 1, with its padding byte 0xE2, ends up both first and last.
  FieldChangeBuffer(rows.data(), 2, 3, 3, 3);
  const std::vector<uint8_t> expect = {3, 4, 0xE2, 5, 6, 0xE3, 3, 4, 0xE2};
  EXPECT_EQ(rows, expect);
}

}  // namespace
}  // namespace korvalis
