// The row cache of the bilinear middle band: its SIMD helpers against their scalar
// references, and the 32/32 and 24/24 routines with the cache (SIMD levels) against
// the plain scalar rows (no SIMD level, no cache), byte for byte.
#include "resize/row_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <vector>

#include "base/cpu.h"
#include "resize/resize_32_32.h"
#include "resize/routines.h"
#include "tests/support/pictures.h"

namespace korvalis {
namespace {

using test::GuardedPicture;
using test::PageEndBuffer;

bool HasAvx2() {
  return (CpuFeatures() & kCpuAvx2) != 0;
}

// Weight words for pixel i: the edges 0 and 255, per-lane differences and seeded bytes.
uint32_t WeightWord(uint32_t i, uint32_t seed) {
  static const uint32_t kFixed[] = {0x00000000u, 0xFFFFFFFFu, 0x80808080u, 0x01FF00FEu,
                                    0xFF000000u, 0x00FF7F01u, 0x7F7F7F7Fu};
  if (i % 3 == 0) return kFixed[(i / 3 + seed) % (sizeof kFixed / sizeof kFixed[0])];
  uint32_t x = (i + 1) * 2654435761u ^ (seed * 40503u + 0x9E3779B9u);
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return x;
}

// ---- Helpers ------------------------------------------------------------------------

enum class Walk { kForward, kRepeat, kSkip, kBackward };

// Source column of pixel i: enlarging repeats columns, shrinking skips them.
uint32_t ColumnOf(Walk walk, uint32_t i, uint32_t count) {
  switch (walk) {
    case Walk::kForward:
      return i;
    case Walk::kRepeat:
      return (i * 2) / 3;
    case Walk::kSkip:
      return (i * 3) / 2 + (i % 2);
    case Walk::kBackward:
      return count - 1 - i;
  }
  return 0;
}

enum class FillHelper { kFill24Sse2, kFill24Avx2, kFill32Avx2 };

struct FillCase {
  FillHelper helper;
  Walk walk;
};

const FillCase kFillCases[] = {
    {FillHelper::kFill24Sse2, Walk::kForward}, {FillHelper::kFill24Sse2, Walk::kRepeat},
    {FillHelper::kFill24Sse2, Walk::kSkip},    {FillHelper::kFill24Sse2, Walk::kBackward},
    {FillHelper::kFill24Avx2, Walk::kForward}, {FillHelper::kFill24Avx2, Walk::kRepeat},
    {FillHelper::kFill24Avx2, Walk::kSkip},    {FillHelper::kFill24Avx2, Walk::kBackward},
    {FillHelper::kFill32Avx2, Walk::kForward}, {FillHelper::kFill32Avx2, Walk::kRepeat},
    {FillHelper::kFill32Avx2, Walk::kSkip},    {FillHelper::kFill32Avx2, Walk::kBackward},
};

void PrintTo(const FillCase& c, std::ostream* os) {
  *os << "helper " << static_cast<int>(c.helper) << " walk " << static_cast<int>(c.walk);
}

class RowCacheFill : public ::testing::TestWithParam<FillCase> {};

// Counts 0 to 2 x 8 + 3 around the eight pixels of an AVX2 step, and longer rows. The
// source row ends at an inaccessible page right after the last pair the row reads.
TEST_P(RowCacheFill, SameBytesAsTheScalarFill) {
  const FillCase& c = GetParam();
  if (c.helper != FillHelper::kFill24Sse2 && !HasAvx2()) GTEST_SKIP() << "no AVX2";
  const bool is24 = c.helper != FillHelper::kFill32Avx2;
  const uint32_t bytes = is24 ? 3 : 4;
  const ResizeRowHorizontalProc reference = is24 ? RowCacheFill24 : ResizeRowHorizontal32To32;
  const ResizeRowHorizontalProc simd = c.helper == FillHelper::kFill24Sse2   ? RowCacheFill24_SSE2
                                       : c.helper == FillHelper::kFill24Avx2 ? RowCacheFill24_AVX2
                                                                             : RowCacheFill32_AVX2;
  std::vector<uint32_t> counts;
  for (uint32_t n = 0; n <= 19; ++n) counts.push_back(n);
  counts.insert(counts.end(), {64, 101, 1280});
  for (uint32_t count : counts) {
    SCOPED_TRACE(count);
    std::vector<uint32_t> offsets(count), weights(count);
    uint32_t lastColumn = 0;
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t column = ColumnOf(c.walk, i, count);
      lastColumn = std::max(lastColumn, column);
      offsets[i] = column * bytes;
      weights[i] = WeightWord(i, count);
    }
    PageEndBuffer src((static_cast<size_t>(lastColumn) + 2) * bytes);
    test::FillSeeded(src.data(), src.size(), count + 5);
    // The expected row, then the SIMD row into room for the cache's slack and a guard.
    const size_t rowBytes = static_cast<size_t>(count) * bytes;
    std::vector<uint8_t> expected(rowBytes + 1, 0x5A);
    reference(expected.data(), src.data(), nullptr, offsets.data(), weights.data(), count);
    std::vector<uint8_t> got(rowBytes + kRowCacheSlack + 16, 0x5A);
    simd(got.data(), src.data(), nullptr, offsets.data(), weights.data(), count);
    EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + rowBytes, got.begin()));
    for (size_t j = rowBytes + kRowCacheSlack; j < got.size(); ++j) ASSERT_EQ(got[j], 0x5A) << j;
    if (!is24 && count > 0) {
      // The 32-bit fill writes its pixels only: a row ending at a page end.
      PageEndBuffer dst(rowBytes);
      simd(dst.data(), src.data(), nullptr, offsets.data(), weights.data(), count);
      EXPECT_EQ(std::memcmp(dst.data(), expected.data(), rowBytes), 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Helpers, RowCacheFill, ::testing::ValuesIn(kFillCases));

struct BlendCase {
  bool avx2;
  uint32_t pixelBytes;
};

class RowCacheBlendTest : public ::testing::TestWithParam<BlendCase> {};

// Counts 0 to 2 x 32 + 3 (the byte steps of the wider level) and longer rows, weight
// words with lanes that differ, the two rows and the destination each ending a page.
TEST_P(RowCacheBlendTest, SameBytesAsTheScalarBlend) {
  const BlendCase& c = GetParam();
  if (c.avx2 && !HasAvx2()) GTEST_SKIP() << "no AVX2";
  const RowCacheBlendProc simd = c.avx2 ? RowCacheBlend_AVX2 : RowCacheBlend_SSE2;
  std::vector<uint32_t> counts;
  for (uint32_t n = 0; n <= 67; ++n) counts.push_back(n);
  counts.insert(counts.end(), {97, 250, 1280});
  for (uint32_t count : counts) {
    const size_t bytes = static_cast<size_t>(count) * c.pixelBytes;
    for (uint32_t k = 0; k < 4; ++k) {
      const uint32_t yWeight = WeightWord(k, count);
      SCOPED_TRACE(::testing::Message() << "count " << count << " weight " << std::hex << yWeight);
      std::vector<uint8_t> upper(bytes + 1), lower(bytes + 1), expected(bytes + 1);
      test::FillSeeded(upper.data(), upper.size(), count * 7 + k);
      test::FillSeeded(lower.data(), lower.size(), count * 11 + k + 1);
      RowCacheBlend(expected.data(), upper.data(), lower.data(), yWeight, count, c.pixelBytes);
      if (count == 0) {
        uint8_t untouched = 0x5A;
        simd(&untouched, upper.data(), lower.data(), yWeight, 0, c.pixelBytes);
        EXPECT_EQ(untouched, 0x5A);
        continue;
      }
      PageEndBuffer u(bytes), l(bytes), dst(bytes);
      std::memcpy(u.data(), upper.data(), bytes);
      std::memcpy(l.data(), lower.data(), bytes);
      simd(dst.data(), u.data(), l.data(), yWeight, count, c.pixelBytes);
      EXPECT_EQ(std::memcmp(dst.data(), expected.data(), bytes), 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Helpers, RowCacheBlendTest,
                         ::testing::Values(BlendCase{false, 3}, BlendCase{false, 4},
                                           BlendCase{true, 3}, BlendCase{true, 4}));

// The scalar blend by hand: byte j takes weight byte (j mod 3) of the word.
TEST(RowCacheBlendReference, LaneKTakesWeightByteK) {
  const uint8_t upper[6] = {0, 0, 0, 200, 100, 255};
  const uint8_t lower[6] = {255, 255, 255, 0, 0, 0};
  uint8_t dst[6] = {};
  RowCacheBlend(dst, upper, lower, 0x00FF8040u, 2, 3);
  // lerp(0, 255, 0x40) = 63, lerp(0, 255, 0x80) = 127, lerp(0, 255, 0xFF) = 254;
  // lerp(200, 0, 0x40) = 200 - 50, lerp(100, 0, 0x80) = 50, lerp(255, 0, 0xFF) = 0.
  const uint8_t want[6] = {63, 127, 254, 150, 50, 0};
  EXPECT_EQ(std::memcmp(dst, want, 6), 0);
}

// ---- The cache itself -----------------------------------------------------------------

ResizeRequest RequestFor(GuardedPicture& dst, GuardedPicture& src, int32_t format) {
  ResizeRequest r{};
  r.dst = {dst.bits(), dst.width(), dst.height(), dst.pitch(), format};
  r.src = {src.bits(), src.width(), src.height(), src.pitch(), format};
  r.stepX = r.stepY = 1.0;
  r.method = ResizeBilinear;
  return r;
}

TEST(RowCacheOpen, NoneForAnEmptySegmentOverlappingPicturesALargeStepOrNoSimdLevel) {
  GuardedPicture dst(8, 4, 4), src(8, 4, 4);
  ResizeRequest r = RequestFor(dst, src, PixelFormat32);
  RowCache cache{};
  const uint32_t xOffsets[8] = {0, 4, 8, 12, 16, 20, 24, 24};
  const uint32_t xWeights[8] = {};
  const auto open = [&](uint32_t count, const ResizeRequest& q) {
    return OpenRowCache(&cache, count, 4, q, xOffsets, xWeights);
  };
  EXPECT_FALSE(open(0, r));
  ResizeRequest inPlace = r;
  inPlace.dst = inPlace.src;
  EXPECT_FALSE(open(8, inPlace));
  ResizeRequest lastRowShared = r;  // the destination's last row is the source's first
  lastRowShared.dst.bits = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(src.bits()) + 4 -
                                                      3 * static_cast<intptr_t>(src.pitch()));
  EXPECT_FALSE(open(8, lastRowShared));
  r.stepY = 0.5;
  ASSERT_TRUE(open(8, r));
  CloseRowCache(&cache);
  // The SSE2 level caches rows only where they are met more than once on average.
  SetCpuMaskForTesting(kCpuSse2);
  ASSERT_TRUE(open(8, r));
  CloseRowCache(&cache);
  r.stepY = -0.5;
  ASSERT_TRUE(open(8, r));
  CloseRowCache(&cache);
  r.stepY = 1.0;
  EXPECT_FALSE(open(8, r));
  SetCpuMaskForTesting(0);
  EXPECT_EQ(RowCacheKernelsForCpu(), nullptr);
  EXPECT_FALSE(open(8, r));
  SetCpuMaskForTesting(~0u);
}

// ---- The routines: the cached rows against the plain scalar rows -------------------

struct RoutineCase {
  uint32_t srcW, srcH, dstW, dstH;
  double startX, stepX, startY, stepY;
  int32_t method;
};

const RoutineCase kRoutineCases[] = {
    // Enlarging and shrinking by 1.5, as the common video sizes do.
    {16, 12, 24, 18, 0.0, 2.0 / 3.0, 0.0, 2.0 / 3.0, ResizeBilinear},
    {24, 18, 16, 12, 0.0, 1.5, 0.0, 1.5, ResizeBilinear},
    {24, 18, 16, 12, 0.0, 1.5, 0.0, 1.5, ResizeBilinearFade},
    {16, 12, 24, 18, 0.0, 2.0 / 3.0, 0.0, 2.0 / 3.0, ResizeBilinearFade},
    {16, 24, 24, 18, 0.0, 2.0 / 3.0, 0.0, 4.0 / 3.0, ResizeFieldBilinear},
    {16, 12, 24, 18, 0.0, 2.0 / 3.0, 0.0, 2.0 / 3.0, 6},
    // Equal sizes: a shifted start keeps every row on the Inner formula.
    {19, 9, 19, 9, 0.3, 1.0, 0.45, 1.0, ResizeBilinear},
    {19, 9, 19, 9, 0.3, 1.0, 0.45, 1.0, ResizeBilinearFade},
    // Odd starts and steps, all bands and segments, shrinking by nearly 3.
    {21, 17, 9, 7, -0.7, 2.37, 0.61, 2.29, ResizeBilinear},
    {21, 17, 9, 7, -0.7, 2.37, 0.61, 2.29, ResizeBilinearFade},
    {7, 5, 20, 13, -1.3, 0.37, -0.6, 0.41, ResizeBilinear},
    {7, 5, 20, 13, -1.3, 0.37, -0.6, 0.41, ResizeBilinearFade},
    // Mirrored grids: the rows are met in the reverse order.
    {12, 10, 9, 8, 11.5, -1.3, 9.5, -1.2, ResizeBilinear},
    {12, 10, 9, 8, 11.5, -1.3, 9.5, -1.2, ResizeBilinearFade},
    // Steps of 0 along y: every row reads the same two source rows.
    {12, 10, 9, 8, 0.0, 1.3, 4.3, 0.0, ResizeBilinear},
};

void PrintTo(const RoutineCase& q, std::ostream* os) {
  *os << q.srcW << "x" << q.srcH << " -> " << q.dstW << "x" << q.dstH << " x " << q.startX << "+"
      << q.stepX << " y " << q.startY << "+" << q.stepY << " method " << q.method;
}

using RoutineProc = void (*)(const ResizeRequest& request);

struct Routine {
  RoutineProc run;
  uint32_t bytes;
  int32_t format;
};

const Routine kRoutines[] = {{Resize32To32, 4, PixelFormat32}, {Resize24To24, 3, PixelFormat24}};

// The destination of one request under a CPU mask, with its guards checked.
std::vector<uint8_t> RunWith(const Routine& routine, const RoutineCase& q, uint32_t dstW,
                             bool bottomUp, uint32_t mask, GuardedPicture& src) {
  GuardedPicture dst(dstW, q.dstH, routine.bytes, 7, bottomUp);
  dst.Fill(0x3C);
  ResizeRequest r = RequestFor(dst, src, routine.format);
  r.startX = q.startX;
  r.stepX = q.stepX * q.dstW / dstW;
  r.startY = q.startY;
  r.stepY = q.stepY;
  r.method = q.method;
  const BackgroundColor background = 0x00406080;
  r.background = &background;
  SetCpuMaskForTesting(mask);
  routine.run(r);
  SetCpuMaskForTesting(~0u);
  EXPECT_TRUE(dst.GuardsIntact());
  return dst.Pixels();
}

class RowCacheRoutine : public ::testing::TestWithParam<RoutineCase> {};

// Destination widths 1 to 2 x 8 + 3 across the same source span, both row orders, at
// every SIMD level the processor has, against the scalar rows.
TEST_P(RowCacheRoutine, CachedRowsGiveTheScalarBytes) {
  const RoutineCase& q = GetParam();
  std::vector<uint32_t> masks = {kCpuSse2};
  if (HasAvx2()) masks.push_back(~0u);
  for (const Routine& routine : kRoutines) {
    for (bool bottomUp : {false, true}) {
      GuardedPicture src(q.srcW, q.srcH, routine.bytes, 5, bottomUp);
      src.FillSeeded(q.srcW * 31 + q.srcH);
      for (uint32_t dstW = 1; dstW <= 19; ++dstW) {
        SCOPED_TRACE(::testing::Message() << routine.bytes * 8 << " bits, width " << dstW
                                          << (bottomUp ? ", bottom-up" : ", top-down"));
        const std::vector<uint8_t> expected = RunWith(routine, q, dstW, bottomUp, 0, src);
        for (uint32_t mask : masks) {
          EXPECT_EQ(RunWith(routine, q, dstW, bottomUp, mask, src), expected) << "mask " << mask;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Routines, RowCacheRoutine, ::testing::ValuesIn(kRoutineCases));

// A tightly packed source ending at an inaccessible page: the cached rows read no
// further than the plain rows.
TEST(RowCacheRoutinePageEnd, SourceEndingAPage) {
  for (const Routine& routine : kRoutines) {
    for (bool bottomUp : {false, true}) {
      for (int32_t method : {ResizeBilinear, ResizeBilinearFade}) {
        SCOPED_TRACE(::testing::Message() << routine.bytes * 8 << " bits, method " << method
                                          << (bottomUp ? ", bottom-up" : ", top-down"));
        const uint32_t srcW = 37, srcH = 23, dstW = 53, dstH = 31;
        const int32_t rowBytes = static_cast<int32_t>(srcW * routine.bytes);
        PageEndBuffer src(static_cast<size_t>(rowBytes) * srcH);
        test::FillSeeded(src.data(), src.size(), 77);
        std::vector<uint8_t> results[2];
        for (int pass = 0; pass < 2; ++pass) {
          GuardedPicture dst(dstW, dstH, routine.bytes, 9, bottomUp);
          dst.Fill(0x11);
          ResizeRequest r{};
          r.dst = {dst.bits(), dstW, dstH, dst.pitch(), routine.format};
          r.src = {bottomUp ? src.data() + static_cast<size_t>(srcH - 1) * rowBytes : src.data(),
                   srcW, srcH, bottomUp ? -rowBytes : rowBytes, routine.format};
          r.startX = 0.2;
          r.stepX = 37.0 / 53.0;
          r.startY = 0.1;
          r.stepY = 23.0 / 31.0;
          r.method = method;
          SetCpuMaskForTesting(pass == 0 ? 0u : ~0u);
          routine.run(r);
          SetCpuMaskForTesting(~0u);
          EXPECT_TRUE(dst.GuardsIntact());
          results[pass] = dst.Pixels();
        }
        EXPECT_EQ(results[1], results[0]);
      }
    }
  }
}

}  // namespace
}  // namespace korvalis
