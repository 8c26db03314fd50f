// The SIMD 24/32-bit line converters against the scalar ones: the same bytes for every
// count up to two steps of sixteen pixels and three more, for longer rows, every fill
// and unaligned starts, with both rows ending at an inaccessible page.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/cpu.h"
#include "korvalis.h"
#include "resize/convert.h"
#include "tests/support/pictures.h"

namespace korvalis {
namespace {

using test::PageEndBuffer;

struct Converter {
  const char* name;
  ConvertLineProc simd;
  ConvertLineProc scalar;
  uint32_t srcBytes, dstBytes;
  uint32_t needs;  // CpuFeature bits
};

std::vector<Converter> Converters() {
  return {
      {"24To32_SSE2", ConvertLine24To32_SSE2, ConvertLine24To32, 3, 4, kCpuSse2},
      {"32To24_SSE2", ConvertLine32To24_SSE2, ConvertLine32To24, 4, 3, kCpuSse2},
      {"24To32_SSSE3", ConvertLine24To32_SSSE3, ConvertLine24To32, 3, 4, kCpuSsse3},
      {"32To24_SSSE3", ConvertLine32To24_SSSE3, ConvertLine32To24, 4, 3, kCpuSsse3},
      {"24To32_AVX2", ConvertLine24To32_AVX2, ConvertLine24To32, 3, 4, kCpuAvx2},
      {"32To24_AVX2", ConvertLine32To24_AVX2, ConvertLine32To24, 4, 3, kCpuAvx2},
  };
}

using test::Fill;
using test::FillBytes;

// The source row starts `skew` bytes into its block and ends at the page end; the
// destination rows end at the page end too, so a byte read or written past the row faults.
void ExpectSameBytes(const Converter& c, uint32_t count, uint32_t skew, Fill fill) {
  const size_t srcBytes = static_cast<size_t>(count) * c.srcBytes;
  const size_t dstBytes = static_cast<size_t>(count) * c.dstBytes;
  PageEndBuffer source(srcBytes + skew), expected(dstBytes + skew), actual(dstBytes + skew);
  FillBytes(source.data(), srcBytes + skew, fill, count * 3 + skew);
  std::memset(expected.data(), 0x5C, dstBytes + skew);
  std::memset(actual.data(), 0x5C, dstBytes + skew);
  c.scalar(expected.data() + skew, source.data() + skew, count);
  c.simd(actual.data() + skew, source.data() + skew, count);
  ASSERT_EQ(0, std::memcmp(expected.data(), actual.data(), dstBytes + skew))
      << c.name << " count " << count << " skew " << skew << " fill " << static_cast<int>(fill);
}

TEST(ConvertSimd, EveryCountAndStartMatchesScalar) {
  SetCpuMaskForTesting(~0u);
  const uint32_t features = CpuFeatures();
  std::vector<uint32_t> counts;
  for (uint32_t n = 0; n <= 2 * 16 + 3; ++n) counts.push_back(n);
  for (uint32_t n : {47u, 48u, 49u, 64u, 100u, 1920u}) counts.push_back(n);
  for (const Converter& c : Converters()) {
    if ((features & c.needs) != c.needs) continue;
    for (uint32_t count : counts) {
      for (uint32_t skew = 0; skew < 4; ++skew) {
        for (Fill fill : {Fill::kZero, Fill::kFull, Fill::kAlternating, Fill::kRandom}) {
          ExpectSameBytes(c, count, skew, fill);
        }
      }
    }
  }
}

// A 32-to-24 row converted in place (the destination over its own source) gets the
// bytes of the scalar converter, which goes pixel by pixel from the left.
TEST(ConvertSimd, InPlace32To24MatchesScalar) {
  SetCpuMaskForTesting(~0u);
  const uint32_t features = CpuFeatures();
  for (const Converter& c : Converters()) {
    if (c.srcBytes != 4 || (features & c.needs) != c.needs) continue;
    std::vector<uint32_t> counts;
    for (uint32_t n = 1; n <= 2 * 16 + 3; ++n) counts.push_back(n);
    for (uint32_t n : {64u, 67u, 100u}) counts.push_back(n);
    for (uint32_t count : counts) {
      std::vector<uint8_t> expected(static_cast<size_t>(count) * 4), actual;
      test::FillSeeded(expected.data(), expected.size(), count);
      actual = expected;
      c.scalar(expected.data(), expected.data(), count);
      c.simd(actual.data(), actual.data(), count);
      ASSERT_EQ(expected, actual) << c.name << " count " << count;
    }
  }
}

// ConvertBuffer picks the best level the CPU mask allows, and every level gives the same
// picture, walked top-down or bottom-up with padded rows.
TEST(ConvertSimd, ConvertBufferLevelsAgree) {
  const uint32_t width = 37, height = 5, padding = 7;
  for (int32_t srcFormat : {PixelFormat24, PixelFormat32}) {
    const int32_t dstFormat = srcFormat == PixelFormat24 ? PixelFormat32 : PixelFormat24;
    const uint32_t srcBpp = srcFormat == PixelFormat24 ? 3 : 4;
    const uint32_t dstBpp = 7 - srcBpp;
    const int32_t srcPitch = static_cast<int32_t>(width * srcBpp + padding);
    const int32_t dstPitch = static_cast<int32_t>(width * dstBpp + padding);
    std::vector<uint8_t> source(static_cast<size_t>(srcPitch) * height);
    test::FillSeeded(source.data(), source.size(), 99);
    std::vector<uint8_t> reference;
    for (uint32_t mask :
         {0u, static_cast<uint32_t>(kCpuSse2), static_cast<uint32_t>(kCpuSse2 | kCpuSsse3), ~0u}) {
      SetCpuMaskForTesting(mask);
      std::vector<uint8_t> picture(static_cast<size_t>(dstPitch) * height, 0x5C);
      ConvertBuffer(picture.data() + static_cast<size_t>(dstPitch) * (height - 1), -dstPitch,
                    dstFormat, source.data(), srcPitch, srcFormat, width, height);
      if (reference.empty()) {
        reference = picture;
      } else {
        EXPECT_EQ(reference, picture) << "mask " << mask;
      }
    }
    SetCpuMaskForTesting(~0u);
  }
}

}  // namespace
}  // namespace korvalis
