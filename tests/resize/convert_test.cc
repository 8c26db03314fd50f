/*
 * Checks the line converters and the whole-picture ConvertBuffer against a second, slower
 * statement of the same bit rules. Decode widens a source pixel to 8-bit channels and Encode
 * narrows these into the destination format, so chaining the two gives the expected bytes for a
 * pair. kPairs drives the line tests and the converter lookup, while kFormats drives the picture
 * test and so also covers equal formats. The CPU mask outlives a single call, so the test that
 * sets it to 0 must set it back to ~0u before it looks up anything else.
 */
#include "resize/convert.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "base/cpu.h"
#include "korvalis.h"
#include "tests/support/pictures.h"

namespace korvalis {
namespace {

// Independent statement of the bit mappings: channels of a stored pixel widened to
// 8 bits (low bits 0), and 8-bit channels narrowed into a stored pixel (top bits kept).
struct Channels {
  // The order matches the bytes of a 24-bit pixel in memory, and Decode's brace initialisers rely
  // on it.
  uint32_t b, g, r;
};

// Any other format gives 0, so callers pass only the four formats listed here.
uint32_t BytesOf(int32_t format) {
  switch (format) {
    case PixelFormat555:
    case PixelFormat565:
      return 2;
    case PixelFormat24:
      return 3;
    case PixelFormat32:
      return 4;
  }
  return 0;
}

Channels Decode(int32_t format, const uint8_t* p) {
  // Read before the format is known, low byte first. This stays inside the pixel because each
  // supported format has at least two bytes.
  const uint32_t v = p[0] | (p[1] << 8);
  switch (format) {
    case PixelFormat555:
      // The masks drop bit 15: 0x8000 >> 10 is 32, and 32 & 31 is 0. A full channel becomes 31 * 8
      // = 248, not 255.
      return {(v & 31) * 8, ((v >> 5) & 31) * 8, ((v >> 10) & 31) * 8};
    case PixelFormat565:
      // Green has six bits and steps of 4, so its maximum is 63 * 4 = 252 while blue and red stop
      // at 248.
      return {(v & 31) * 8, ((v >> 5) & 63) * 4, ((v >> 11) & 31) * 8};
    default:
      // The fourth byte of a 32-bit pixel is dropped here and so cannot reach the expected result.
      return {p[0], p[1], p[2]};
  }
}

std::vector<uint8_t> Encode(int32_t format, Channels c) {
  switch (format) {
    case PixelFormat555: {
      // For b, g, r = 0x12, 0x34, 0x56 the fields are 2, 6 and 10, giving 0x28C2, stored as C2 28.
      // Bit 15 stays 0 because c.r / 8 is at most 31.
      const uint32_t v = (c.r / 8) << 10 | (c.g / 8) << 5 | c.b / 8;
      return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    }
    case PixelFormat565: {
      // The same colour keeps one more green bit: 0x34 / 4 = 13, giving 0x51A2, stored as A2 51.
      const uint32_t v = (c.r / 8) << 11 | (c.g / 4) << 5 | c.b / 8;
      return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    }
    case PixelFormat24:
      return {static_cast<uint8_t>(c.b), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.r)};
    default:
      return {static_cast<uint8_t>(c.b), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.r),
              0xFF};
  }
}

struct Pair {
  int32_t src, dst;
  ConvertLineProc proc;
};

// Holds each ordered pair of two different formats, 4 * 3 = 12 entries. Equal formats are left out
// because they have no line converter.
const Pair kPairs[] = {
    {PixelFormat32, PixelFormat24, ConvertLine32To24},
    {PixelFormat24, PixelFormat32, ConvertLine24To32},
    {PixelFormat32, PixelFormat565, ConvertLine32To565},
    {PixelFormat24, PixelFormat565, ConvertLine24To565},
    {PixelFormat32, PixelFormat555, ConvertLine32To555},
    {PixelFormat24, PixelFormat555, ConvertLine24To555},
    {PixelFormat565, PixelFormat32, ConvertLine565To32},
    {PixelFormat565, PixelFormat24, ConvertLine565To24},
    {PixelFormat555, PixelFormat32, ConvertLine555To32},
    {PixelFormat555, PixelFormat24, ConvertLine555To24},
    {PixelFormat565, PixelFormat555, ConvertLine565To555},
    {PixelFormat555, PixelFormat565, ConvertLine555To565},
};

// Source pixels for a pair: every 16-bit value, or seeded 24/32-bit pixels with the
// extremes of each channel.
std::vector<uint8_t> SourcePixels(int32_t format, uint32_t* count) {
  std::vector<uint8_t> bytes;
  if (BytesOf(format) == 2) {
    *count = 65536;
    // Covers 555 values with bit 15 set too, which must convert as if the bit were clear.
    for (uint32_t v = 0; v < 65536; ++v) {
      bytes.push_back(static_cast<uint8_t>(v));
      bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    return bytes;
  }
  *count = 4096;
  bytes.resize(*count * BytesOf(format));
  test::FillSeeded(bytes.data(), bytes.size(), 5);
  // Overwrites the first two pixels with all ones and the third with zeros, after seeding so that
  // the extremes survive.
  std::memset(bytes.data(), 0xFF, 2 * BytesOf(format));
  std::memset(bytes.data() + 2 * BytesOf(format), 0x00, BytesOf(format));
  return bytes;
}

TEST(ConvertLine, EveryConverterMapsEveryPixelByItsBitRules) {
  for (const Pair& pair : kPairs) {
    SCOPED_TRACE(testing::Message() << pair.src << " -> " << pair.dst);
    uint32_t count = 0;
    const std::vector<uint8_t> src = SourcePixels(pair.src, &count);
    const uint32_t dstBytes = BytesOf(pair.dst);
    // The byte after the last pixel exposes a converter that stores a whole 4-byte word for a
    // final 3-byte pixel.
    std::vector<uint8_t> dst(count * dstBytes + 4, 0x5A);
    pair.proc(dst.data(), src.data(), count);
    for (uint32_t i = 0; i < count; ++i) {
      // Between the 16-bit formats green also passes through 8 bits: 555 green 31 becomes 248,
      // then 62 in 565, so its lowest bit is 0 and not a copy of a higher bit.
      const std::vector<uint8_t> expected =
          Encode(pair.dst, Decode(pair.src, src.data() + i * BytesOf(pair.src)));
      const std::vector<uint8_t> got(dst.begin() + i * dstBytes, dst.begin() + (i + 1) * dstBytes);
      ASSERT_EQ(got, expected) << "pixel " << i;
    }
    EXPECT_EQ(dst[count * dstBytes], 0x5A);
  }
}

TEST(ConvertLine, DocumentedValues) {
  struct Case {
    ConvertLineProc proc;
    std::vector<uint8_t> src, expected;
  };
  // The expected bytes are written out by hand, so a mistake in Decode or Encode cannot hide here.
  const Case cases[] = {
      {ConvertLine565To32, {0xFF, 0xFF}, {0xF8, 0xFC, 0xF8, 0xFF}},
      {ConvertLine555To24, {0xFF, 0x7F}, {0xF8, 0xF8, 0xF8}},
      {ConvertLine24To565, {0x12, 0x34, 0x56}, {0xA2, 0x51}},
      {ConvertLine24To555, {0x12, 0x34, 0x56}, {0xC2, 0x28}},
      {ConvertLine565To555, {0xFF, 0xFF}, {0xFF, 0x7F}},
      {ConvertLine555To565, {0xFF, 0x7F}, {0xDF, 0xFF}},
      {ConvertLine555To24, {0x00, 0x80}, {0, 0, 0}},  // bit 15 is not colour
      {ConvertLine32To24, {1, 2, 3, 4}, {1, 2, 3}},
      {ConvertLine24To32, {1, 2, 3}, {1, 2, 3, 0xFF}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> dst(c.expected.size());
    c.proc(dst.data(), c.src.data(), 1);
    EXPECT_EQ(dst, c.expected);
  }
}

// Short rows read exactly their source pixels (placed at a page end) and write exactly
// their destination pixels.
TEST(ConvertLine, ShortRowsTouchOnlyTheirPixels) {
  for (const Pair& pair : kPairs) {
    for (uint32_t count : {0u, 1u, 2u, 3u, 5u, 8u}) {
      SCOPED_TRACE(testing::Message() << pair.src << " -> " << pair.dst << " count " << count);
      const uint32_t srcBytes = BytesOf(pair.src), dstBytes = BytesOf(pair.dst);
      // The extra leading byte keeps the buffer non-empty for count 0. `first` then points at its
      // end, where a converter must read nothing.
      test::PageEndBuffer src(count * srcBytes + 1);
      test::FillSeeded(src.data(), src.size(), count);
      const uint8_t* first = src.data() + 1;
      std::vector<uint8_t> dst(count * dstBytes + 8, 0x5A);
      pair.proc(dst.data() + 4, first, count);
      // Four bytes on each side of the row must keep their fill; for count 0 the two groups are
      // adjacent.
      for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(dst[i], 0x5A);
        EXPECT_EQ(dst[4 + count * dstBytes + i], 0x5A);
      }
      for (uint32_t i = 0; i < count; ++i) {
        const std::vector<uint8_t> expected =
            Encode(pair.dst, Decode(pair.src, first + i * srcBytes));
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), dst.begin() + 4 + i * dstBytes));
      }
    }
  }
}

TEST(ConvertLineFor, NamesTheConverterOfEachPair) {
  SetCpuMaskForTesting(0);  // the scalar table; SIMD levels have their own tests
  for (const Pair& pair : kPairs) EXPECT_EQ(ConvertLineFor(pair.src, pair.dst), pair.proc);
  SetCpuMaskForTesting(~0u);
  // The full mask is back, so these null results must hold with the SIMD levels allowed as well.
  for (int32_t format : {1, 2, 3, 4, 102, 7}) {
    EXPECT_EQ(ConvertLineFor(format, format), nullptr);
    EXPECT_EQ(ConvertLineFor(1, format), nullptr);
    EXPECT_EQ(ConvertLineFor(format, 1), nullptr);
    EXPECT_EQ(ConvertLineFor(7, format), nullptr);
  }
}

const int32_t kFormats[] = {PixelFormat555, PixelFormat24, PixelFormat32, PixelFormat565};

// Every pair of the matrix, both pictures padded, the destination bottom-up.
TEST(ConvertBuffer, ConvertsOrCopiesEveryRowOfEveryPair) {
  for (int32_t srcFormat : kFormats) {
    for (int32_t dstFormat : kFormats) {
      SCOPED_TRACE(testing::Message() << srcFormat << " -> " << dstFormat);
      const uint32_t width = 5, height = 3;
      test::GuardedPicture src(width, height, BytesOf(srcFormat), 3);
      src.FillSeeded(11);
      test::GuardedPicture dst(width, height, BytesOf(dstFormat), 4, /*bottomUp=*/true);
      dst.Fill(0);
      ConvertBuffer(dst.bits(), dst.pitch(), dstFormat, src.bits(), src.pitch(), srcFormat, width,
                    height);
      EXPECT_TRUE(dst.GuardsIntact());
      for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
          const uint8_t* s = src.Pixel(x, y);
          std::vector<uint8_t> expected;
          if (srcFormat == dstFormat) {
            // Encode would not do here: it sets the fourth byte of a 32-bit pixel to 0xFF and
            // clears bit 15 of a 555 pixel.
            expected.assign(s, s + BytesOf(srcFormat));  // a copy keeps every bit
          } else {
            expected = Encode(dstFormat, Decode(srcFormat, s));
          }
          ASSERT_TRUE(std::equal(expected.begin(), expected.end(), dst.Pixel(x, y)))
              << x << "," << y;
        }
      }
    }
  }
}

TEST(ConvertBuffer, PlanesCopyAndOtherPairsDoNothing) {
  // The source has four bytes a pixel but is passed as PixelFormat8, so just the first 7 bytes of
  // each 28-byte row are copied. This also makes the two pitches differ.
  test::GuardedPicture src(7, 2, 4);
  src.FillSeeded(3);
  test::GuardedPicture plane(7, 2, 1);
  plane.Fill(0);
  ConvertBuffer(plane.bits(), plane.pitch(), PixelFormat8, src.bits(), src.pitch(), PixelFormat8, 7,
                2);
  for (uint32_t y = 0; y < 2; ++y) EXPECT_EQ(std::memcmp(plane.RowPtr(y), src.RowPtr(y), 7), 0);
  EXPECT_TRUE(plane.GuardsIntact());

  struct Case {
    int32_t src, dst;
    uint32_t width, height;
  };
  // Equal formats alone are not enough for a copy: 7 to 7 must leave the destination as it was. A
  // zero width or height must do the same even for a valid pair.
  const Case untouched[] = {{PixelFormat8, PixelFormat24, 2, 2},
                            {PixelFormat24, PixelFormat8, 2, 2},
                            {7, PixelFormat24, 2, 2},
                            {PixelFormat24, 7, 2, 2},
                            {7, 7, 2, 2},
                            {PixelFormat24, PixelFormat32, 0, 2},
                            {PixelFormat24, PixelFormat24, 2, 0}};
  for (const Case& c : untouched) {
    test::GuardedPicture dst(2, 2, 4);
    dst.Fill(0x33);
    ConvertBuffer(dst.bits(), dst.pitch(), c.dst, src.bits(), src.pitch(), c.src, c.width,
                  c.height);
    EXPECT_EQ(dst.Pixels(), std::vector<uint8_t>(16, 0x33));
    EXPECT_TRUE(dst.GuardsIntact());
  }
}

// A bottom-up 24-bit row whose bytes fill whole words: the byte after it, the first of
// the neighbouring memory row, keeps its value.
TEST(ConvertBuffer, UpwardRowsLeaveTheirNeighboursAlone) {
  const uint32_t width = 4, height = 3;  // 12 bytes a row
  std::vector<uint8_t> src(width * 4 * height);
  test::FillSeeded(src.data(), src.size(), 9);
  std::vector<uint8_t> memory(width * 3 * (height + 1), 0x77);  // one spare row on top
  // Picture row 0 starts at offset 24 of the 48 bytes, and the spare row at 36. The last pixel of
  // row 0 fills bytes 33 to 35, so a 4-byte store there would change byte 36.
  uint8_t* last = memory.data() + width * 3 * (height - 1);
  ConvertBuffer(last, -static_cast<int32_t>(width * 3), PixelFormat24, src.data(), width * 4,
                PixelFormat32, width, height);
  for (uint32_t i = 0; i < width * 3; ++i) EXPECT_EQ(memory[width * 3 * height + i], 0x77);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      for (uint32_t c = 0; c < 3; ++c) {
        // The cast comes before the minus because negating the unsigned product would wrap to a
        // large positive index.
        EXPECT_EQ(last[-static_cast<ptrdiff_t>(y * width * 3) + x * 3 + c],
                  src[y * width * 4 + x * 4 + c]);
      }
    }
  }
}

}  // namespace
}  // namespace korvalis
