// The SIMD nearest rows of the 24-to-24, 24-to-32 and 32-to-24 resizes against their
// scalar rows: the same bytes for every count around the step widths, forward, repeated,
// skipping, backward and out-of-order walks, every fill, with the source row and the
// destination ending at an inaccessible page. Then the planned 32-to-32 rows on evenly
// stepped columns (the stride runs of resize_32_32_plan.h), the routines at every CPU
// level, and the equal-width rows that the routines take straight from the request.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "base/cpu.h"
#include "korvalis.h"
#include "resize/resize_24_24.h"
#include "resize/resize_24_32.h"
#include "resize/resize_32_24.h"
#include "resize/resize_32_32_plan.h"
#include "tests/support/pictures.h"

namespace korvalis {
namespace {

using test::GuardedPicture;
using test::PageEndBuffer;

struct NearestEntry {
  const char* name;
  ResizeNearestRowProc simd;
  ResizeNearestRowProc scalar;
  uint32_t srcBytes, dstBytes;
  uint32_t needs;  // CpuFeature bits
};

std::vector<NearestEntry> NearestEntries() {
  return {
      {"24To24_SSE2", ResizeNearestRow24To24_SSE2, ResizeNearestRow24To24, 3, 3, kCpuSse2},
      {"24To24_SSSE3", ResizeNearestRow24To24_SSSE3, ResizeNearestRow24To24, 3, 3, kCpuSsse3},
      {"24To24_AVX2", ResizeNearestRow24To24_AVX2, ResizeNearestRow24To24, 3, 3, kCpuAvx2},
      {"24To32_SSE2", ResizeNearestRow24To32_SSE2, ResizeNearestRow24To32, 3, 4, kCpuSse2},
      {"24To32_AVX2", ResizeNearestRow24To32_AVX2, ResizeNearestRow24To32, 3, 4, kCpuAvx2},
      {"32To24_SSE2", ResizeNearestRow32To24_SSE2, ResizeNearestRow32To24, 4, 3, kCpuSse2},
      {"32To24_SSSE3", ResizeNearestRow32To24_SSSE3, ResizeNearestRow32To24, 4, 3, kCpuSsse3},
      {"32To24_AVX2", ResizeNearestRow32To24_AVX2, ResizeNearestRow32To24, 4, 3, kCpuAvx2},
  };
}

using test::Fill;
using test::FillBytes;

// kPeak: forward, but one pixel in the middle takes the row's last column, further than
// the call's first and last pixels. kEnds: the last column at both ends of the call.
enum class Walk { kForward, kRepeat, kSkip, kBackward, kPeak, kEnds };

std::vector<uint32_t> Columns(Walk walk, uint32_t count) {
  std::vector<uint32_t> columns(count);
  for (uint32_t i = 0; i < count; ++i) {
    switch (walk) {
      case Walk::kForward:
        columns[i] = i;
        break;
      case Walk::kRepeat:
        columns[i] = i / 2;
        break;
      case Walk::kSkip:
        columns[i] = i * 3 / 2 + (i % 3 == 2);
        break;
      case Walk::kBackward:
        columns[i] = count - 1 - i;
        break;
      case Walk::kPeak:
        columns[i] = i == count / 2 ? count + 5 : i;
        break;
      case Walk::kEnds:
        columns[i] = i == 0 || i + 1 == count ? count + 2 : i;
        break;
    }
  }
  return columns;
}

// The source row's last pixel ends at the page end, and so does the destination; the
// destination starts one byte into its block, whose first byte must stay as it was.
void ExpectSameBytes(const NearestEntry& e, uint32_t count, Walk walk, Fill fill) {
  const std::vector<uint32_t> columns = Columns(walk, count);
  uint32_t srcWidth = 1;
  for (uint32_t c : columns) srcWidth = c + 1 > srcWidth ? c + 1 : srcWidth;
  const size_t rowBytes = static_cast<size_t>(srcWidth) * e.srcBytes;
  PageEndBuffer source(rowBytes);
  FillBytes(source.data(), rowBytes, fill, count * 5 + static_cast<uint32_t>(walk));
  std::vector<uint32_t> offsets(count);
  for (uint32_t i = 0; i < count; ++i) offsets[i] = columns[i] * e.srcBytes;
  const size_t dstBytes = static_cast<size_t>(count) * e.dstBytes;
  PageEndBuffer expected(dstBytes + 1), actual(dstBytes + 1);
  std::memset(expected.data(), 0x5C, dstBytes + 1);
  std::memset(actual.data(), 0x5C, dstBytes + 1);
  const uint32_t background = 0x80402010u;
  e.scalar(expected.data() + 1, source.data(), &background, offsets.data(), count);
  e.simd(actual.data() + 1, source.data(), &background, offsets.data(), count);
  ASSERT_EQ(0, std::memcmp(expected.data(), actual.data(), dstBytes + 1))
      << e.name << " count " << count << " walk " << static_cast<int>(walk) << " fill "
      << static_cast<int>(fill);
}

TEST(NearestSimd, RowsMatchScalar) {
  SetCpuMaskForTesting(~0u);
  const uint32_t features = CpuFeatures();
  std::vector<uint32_t> counts;
  for (uint32_t n = 0; n <= 2 * 8 + 3; ++n) counts.push_back(n);
  for (uint32_t n : {40u, 41u, 1280u}) counts.push_back(n);
  const Walk walks[] = {Walk::kForward,  Walk::kRepeat, Walk::kSkip,
                        Walk::kBackward, Walk::kPeak,   Walk::kEnds};
  for (const NearestEntry& e : NearestEntries()) {
    if ((features & e.needs) != e.needs) continue;
    for (uint32_t count : counts) {
      for (Walk walk : walks) {
        for (Fill fill : {Fill::kZero, Fill::kFull, Fill::kAlternating, Fill::kRandom}) {
          ExpectSameBytes(e, count, walk, fill);
        }
      }
    }
  }
}

// Each routine's table carries the best nearest row the CPU mask allows.
TEST(NearestSimd, TablesFollowCpuMask) {
  SetCpuMaskForTesting(0);
  EXPECT_EQ(&ResizeNearestRow24To24, Resize24To24KernelsForCpu().nearestRow);
  EXPECT_EQ(&ResizeNearestRow24To32, Resize24To32KernelsForCpu().nearestRow);
  EXPECT_EQ(&ResizeNearestRow32To24, Resize32To24KernelsForCpu().nearestRow);
  SetCpuMaskForTesting(kCpuSse2);
  EXPECT_EQ(&ResizeNearestRow24To24_SSE2, Resize24To24KernelsForCpu().nearestRow);
  EXPECT_EQ(&ResizeNearestRow24To32_SSE2, Resize24To32KernelsForCpu().nearestRow);
  EXPECT_EQ(&ResizeNearestRow32To24_SSE2, Resize32To24KernelsForCpu().nearestRow);
  SetCpuMaskForTesting(~0u);
  const uint32_t features = CpuFeatures();
  if (features & kCpuSsse3) {
    SetCpuMaskForTesting(kCpuSse2 | kCpuSsse3);
    EXPECT_EQ(&ResizeNearestRow24To24_SSSE3, Resize24To24KernelsForCpu().nearestRow);
    EXPECT_EQ(&ResizeNearestRow32To24_SSSE3, Resize32To24KernelsForCpu().nearestRow);
  }
  if (features & kCpuAvx2) {
    SetCpuMaskForTesting(~0u);
    EXPECT_EQ(&ResizeNearestRow24To24_AVX2, Resize24To24KernelsForCpu().nearestRow);
    EXPECT_EQ(&ResizeNearestRow24To32_AVX2, Resize24To32KernelsForCpu().nearestRow);
    EXPECT_EQ(&ResizeNearestRow32To24_AVX2, Resize32To24KernelsForCpu().nearestRow);
  }
  SetCpuMaskForTesting(~0u);
}

// ---- Planned 32-to-32 rows on evenly stepped columns ---------------------------------

// Column i = floor(start + i * step): shrinking, enlarging and mirrored walks whose eight
// pixels (or 16, 24, 32) span a whole number of source pixels, one stride run over the
// row but for a window moved back at the row's end, and walks whose lanes repeat later
// or never. A broken walk moves one pixel of group 5 by a column, which splits the run
// in two.
struct StrideCase {
  const char* name;
  double start, step;
  uint32_t period;  // from 256 pixels on, a run of this period covers half the groups; 0: none
  bool breaks;
};

const StrideCase kStrideCases[] = {
    {"1.5 at 0.75", 0.75, 1.5, 1, false},  // the phase of 1920 to 1280
    {"1.5 at 0", 0.0, 1.5, 1, false},
    {"1.5 broken", 0.75, 1.5, 1, true},
    {"1.25", 0.6, 1.25, 1, false},
    {"1.75", 0.875, 1.75, 1, false},
    {"2", 1.0, 2.0, 1, false},
    {"1 (one window)", 0.5, 1.0, 1, false},
    {"0.5 (one window)", 0.25, 0.5, 1, false},
    {"0.75", 0.3, 0.75, 1, false},
    {"0.25", 0.1, 0.25, 1, false},
    {"0.5 broken", 0.25, 0.5, 1, true},
    {"2/3", 0.3, 2.0 / 3.0, 3, false},  // the phase of 1280 to 1920
    {"4/3", 0.4, 4.0 / 3.0, 3, false},
    {"5/3", 0.8, 5.0 / 3.0, 3, false},
    {"0.625", 0.1, 0.625, 1, false},
    {"9/16", 0.2, 0.5625, 2, false},
    {"23/16", 0.7, 1.4375, 2, false},
    {"2/3 broken", 0.3, 2.0 / 3.0, 3, true},
    {"1.2 (period 5)", 0.3, 1.2, 0, false},
    {"sqrt 2", 0.5, 1.41421356, 0, false},
    {"3 (no window)", 1.5, 3.0, 0, false},
    {"-1.5 (mirrored)", -0.75, -1.5, 1, false},
    {"-2/3 (mirrored)", -0.3, -2.0 / 3.0, 3, false},
};

std::vector<uint32_t> StrideOffsets(const StrideCase& c, uint32_t count) {
  std::vector<int64_t> columns(count);
  for (uint32_t i = 0; i < count; ++i) {
    columns[i] = static_cast<int64_t>(std::floor(c.start + i * c.step));
  }
  if (c.breaks && count > 5 * 8 + 2) columns[5 * 8 + 2] += 1;
  int64_t least = 0;
  for (int64_t column : columns) least = column < least ? column : least;
  std::vector<uint32_t> offsets(count);
  for (uint32_t i = 0; i < count; ++i) offsets[i] = static_cast<uint32_t>(columns[i] - least) * 4;
  return offsets;
}

// A source row holding exactly the bytes from its nearest pixel read to the end of its
// furthest: a heap block (AddressSanitizer sees both ends) or one ending at a page end.
class ExactSourceRow {
 public:
  ExactSourceRow(const std::vector<uint32_t>& offsets, bool pageEnd, uint32_t seed) {
    uint32_t nearest = offsets[0], furthest = offsets[0] + 4;
    for (uint32_t o : offsets) {
      nearest = o < nearest ? o : nearest;
      furthest = o + 4 > furthest ? o + 4 : furthest;
    }
    bytes_ = furthest - nearest;
    if (pageEnd) {
      page_.reset(new PageEndBuffer(bytes_));
      first_ = page_->data();
    } else {
      heap_.resize(bytes_);
      first_ = heap_.data();
    }
    test::FillSeeded(first_, bytes_, seed);
    row_ = reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(first_) - nearest);
  }
  const uint8_t* row() const { return row_; }

 private:
  size_t bytes_ = 0;
  std::vector<uint8_t> heap_;
  std::unique_ptr<PageEndBuffer> page_;
  uint8_t* first_ = nullptr;
  const uint8_t* row_ = nullptr;
};

// Every count from one group to five, and long rows whose runs end on either half of a
// sixteen-pixel step; sources of both kinds; the destination ends at a page end and the
// byte before it stays as it was. Expected: the four bytes at each offset.
TEST(NearestPlannedStride, RowsMatchTheColumns) {
  if ((CpuFeatures() & kCpuAvx2) == 0) GTEST_SKIP() << "no AVX2";
  std::vector<uint32_t> counts;
  for (uint32_t n = 8; n <= 40; ++n) counts.push_back(n);
  for (uint32_t n : {63u, 64u, 72u, 1280u, 1283u}) counts.push_back(n);
  for (const StrideCase& c : kStrideCases) {
    for (uint32_t count : counts) {
      SCOPED_TRACE(::testing::Message() << c.name << " count " << count);
      const std::vector<uint32_t> offsets = StrideOffsets(c, count);
      Row32Plan plan{};
      ASSERT_TRUE(OpenRow32Plan(&plan, offsets.data(), nullptr, count));
      if (count >= 256) {
        // Else the rows below would not prove the stride run's bytes.
        const bool covers = (plan.strideEnd - plan.strideBegin) * 2 >= plan.groups;
        EXPECT_EQ(c.period, covers ? plan.stridePeriod : 0u);
      }
      for (bool pageEnd : {false, true}) {
        const ExactSourceRow src(offsets, pageEnd, count * 13 + (pageEnd ? 1 : 0));
        const size_t bytes = static_cast<size_t>(count) * 4;
        std::vector<uint8_t> expected(bytes + 1, 0x5C);
        for (uint32_t i = 0; i < count; ++i) {
          std::memcpy(&expected[1 + static_cast<size_t>(i) * 4], src.row() + offsets[i], 4);
        }
        PageEndBuffer dst(bytes + 1);
        std::memset(dst.data(), 0x5C, bytes + 1);
        NearestRow32Planned_AVX2(dst.data() + 1, src.row(), plan);
        EXPECT_EQ(0, std::memcmp(expected.data(), dst.data(), bytes + 1))
            << (pageEnd ? "page end" : "heap");
      }
      CloseRow32Plan(&plan);
    }
  }
}

// The longest stride run is found where it lies: after a broken group, and with the
// step of its period (negative when mirrored).
TEST(NearestPlannedStride, RunBounds) {
  struct Case {
    const char* walk;
    uint32_t count;
    uint32_t begin, end;
    int32_t step;
    uint32_t period;
  };
  const Case kCases[] = {
      {"1.5 at 0.75", 1280, 0, 159, 48, 1},  // the last window is moved back
      {"1.5 broken", 1280, 6, 159, 48, 1},   // group 5 broken: 0..4 and 6..158
      {"1 (one window)", 64, 0, 8, 32, 1},       {"2/3", 1920, 0, 239, 64, 3},
      {"-1.5 (mirrored)", 1280, 1, 160, -48, 1},  // the first window is moved back
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.walk);
    const StrideCase* walk = nullptr;
    for (const StrideCase& w : kStrideCases) {
      if (std::strcmp(w.name, c.walk) == 0) walk = &w;
    }
    ASSERT_NE(walk, nullptr);
    const std::vector<uint32_t> offsets = StrideOffsets(*walk, c.count);
    Row32Plan plan{};
    ASSERT_TRUE(OpenRow32Plan(&plan, offsets.data(), nullptr, c.count));
    EXPECT_EQ(c.begin, plan.strideBegin);
    EXPECT_EQ(c.end, plan.strideEnd);
    EXPECT_EQ(c.step, plan.strideBytes);
    EXPECT_EQ(c.period, plan.stridePeriod);
    CloseRow32Plan(&plan);
  }
}

// Through the export: 32-to-32 nearest at the AVX2 and SSE2 levels gives the scalar
// level's bytes for destination widths 1..40 from sources scaled by each factor, and
// the 1080p row width, top-down and bottom-up, guards intact.
TEST(NearestPlannedStride, RoutineMatchesScalarLevel) {
  const double kFactors[] = {1.5, 0.5, 2.0 / 3.0, 4.0 / 3.0, 1.25, 1.75, 3.0, 0.37};
  struct Size {
    uint32_t srcW, srcH, dstW, dstH;
  };
  std::vector<Size> sizes;
  for (double factor : kFactors) {
    for (uint32_t w = 1; w <= 40; ++w) {
      const uint32_t srcW = static_cast<uint32_t>(std::lround(w * factor)) + (w * factor < 1);
      sizes.push_back({srcW, 5, w, 3});
    }
  }
  sizes.push_back({1920, 3, 1280, 2});
  sizes.push_back({1280, 2, 1920, 3});
  const uint32_t masks[] = {0u, kCpuSse2, ~0u};
  for (const Size& z : sizes) {
    for (bool bottomUp : {false, true}) {
      SCOPED_TRACE(::testing::Message() << z.srcW << "x" << z.srcH << " -> " << z.dstW << "x"
                                        << z.dstH << (bottomUp ? " bottom-up" : ""));
      GuardedPicture src(z.srcW, z.srcH, 4, 3, bottomUp);
      src.FillSeeded(z.srcW * 17 + z.dstW);
      std::vector<uint8_t> results[3];
      for (int level = 0; level < 3; ++level) {
        GuardedPicture dst(z.dstW, z.dstH, 4, 5, !bottomUp);
        dst.Fill(0x5C);
        SetCpuMaskForTesting(masks[level]);
        ResizeBuffer(dst.bits(), z.dstW, z.dstH, dst.pitch(), PixelFormat32, src.bits(), z.srcW,
                     z.srcH, src.pitch(), PixelFormat32, 0.0, static_cast<double>(z.srcW) / z.dstW,
                     0.0, static_cast<double>(z.srcH) / z.dstH, ResizeNearest, nullptr);
        SetCpuMaskForTesting(~0u);
        EXPECT_TRUE(dst.GuardsIntact()) << "level " << level;
        results[level] = dst.Pixels();
      }
      EXPECT_EQ(results[0], results[1]);
      EXPECT_EQ(results[0], results[2]);
    }
  }
}

uint32_t BytesOf(int32_t format) {
  return format == PixelFormat24 ? 3u : 4u;
}

// Pixel (x, y) of a nearest resize with aligned edges, from the sample positions
// (x + 0.5) * step: B, G, R of the source pixel, and 0xFF as a 32-bit destination's fourth.
std::vector<uint8_t> ExpectedNearest(const GuardedPicture& src, int32_t dstFormat,
                                     uint32_t dstWidth, uint32_t dstHeight) {
  std::vector<uint8_t> out;
  for (uint32_t y = 0; y < dstHeight; ++y) {
    const uint32_t sy = static_cast<uint32_t>((y + 0.5) * src.height() / dstHeight);
    for (uint32_t x = 0; x < dstWidth; ++x) {
      const uint32_t sx = static_cast<uint32_t>((x + 0.5) * src.width() / dstWidth);
      const uint8_t* p = src.RowPtr(sy) + static_cast<size_t>(sx) * (src.rowBytes() / src.width());
      out.insert(out.end(), p, p + 3);
      if (dstFormat == PixelFormat32) out.push_back(0xFF);
    }
  }
  return out;
}

struct RoutineCase {
  int32_t srcFormat, dstFormat;
  uint32_t srcWidth, srcHeight, dstWidth, dstHeight;
};

// Through ResizeBuffer at every CPU level: padded rows of either order, guards intact,
// the bytes of the sample positions. Sizes whose positions never land on a half.
TEST(NearestSimd, RoutinesAtEveryLevel) {
  const RoutineCase kCases[] = {
      {PixelFormat24, PixelFormat24, 45, 7, 30, 5},
      {PixelFormat24, PixelFormat24, 20, 6, 47, 9},
      {PixelFormat24, PixelFormat32, 45, 7, 30, 5},
      {PixelFormat24, PixelFormat32, 20, 6, 47, 9},
      {PixelFormat32, PixelFormat24, 45, 7, 30, 5},
      {PixelFormat32, PixelFormat24, 20, 6, 47, 9},
      {PixelFormat24, PixelFormat32, 1920, 2, 1280, 1},
      {PixelFormat32, PixelFormat24, 1920, 2, 1280, 1},
  };
  const uint32_t masks[] = {0u, kCpuSse2, kCpuSse2 | kCpuSsse3, ~0u};
  for (const RoutineCase& c : kCases) {
    for (bool bottomUp : {false, true}) {
      GuardedPicture src(c.srcWidth, c.srcHeight, BytesOf(c.srcFormat), 5, bottomUp);
      src.FillSeeded(c.srcWidth * 31 + c.dstWidth);
      const std::vector<uint8_t> want = ExpectedNearest(src, c.dstFormat, c.dstWidth, c.dstHeight);
      for (uint32_t mask : masks) {
        SetCpuMaskForTesting(mask);
        GuardedPicture dst(c.dstWidth, c.dstHeight, BytesOf(c.dstFormat), 7, !bottomUp);
        dst.Fill(0x5C);
        ResizeBuffer(dst.bits(), c.dstWidth, c.dstHeight, dst.pitch(), c.dstFormat, src.bits(),
                     c.srcWidth, c.srcHeight, src.pitch(), c.srcFormat, 0.0,
                     static_cast<double>(c.srcWidth) / c.dstWidth, 0.0,
                     static_cast<double>(c.srcHeight) / c.dstHeight, ResizeNearest, nullptr);
        EXPECT_TRUE(dst.GuardsIntact()) << c.srcWidth << "x" << c.srcHeight << " mask " << mask;
        EXPECT_EQ(want, dst.Pixels())
            << c.srcFormat << ">" << c.dstFormat << " " << c.srcWidth << "x" << c.srcHeight
            << " bottomUp " << bottomUp << " mask " << mask;
      }
    }
  }
  SetCpuMaskForTesting(~0u);
}

// Equal widths with start 0 and step 1 down the picture: destination row r is source row
// min(r, srcH - 1), converted (copied between 32-bit pictures); the same bytes as a start that only
// nudges the positions (which takes the routine's tables), and nothing written outside the rows.
TEST(NearestSimd, EqualWidthRowsStraightFromTheRequest) {
  const int32_t formats[] = {PixelFormat24, PixelFormat32};
  const uint32_t widths[] = {1, 7, 8, 9, 19, 37};
  for (int32_t srcFormat : formats) {
    for (int32_t dstFormat : formats) {
      for (uint32_t width : widths) {
        for (uint32_t dstHeight : {3u, 6u}) {
          const uint32_t srcHeight = 4;
          GuardedPicture src(width, srcHeight, BytesOf(srcFormat), 3, width % 2 == 1);
          src.FillSeeded(width + dstHeight);
          std::vector<uint8_t> want;
          for (uint32_t r = 0; r < dstHeight; ++r) {
            const uint8_t* row = src.RowPtr(r < srcHeight ? r : srcHeight - 1);
            for (uint32_t x = 0; x < width; ++x) {
              const uint8_t* p = row + static_cast<size_t>(x) * BytesOf(srcFormat);
              if (srcFormat == PixelFormat32 && dstFormat == PixelFormat32) {
                want.insert(want.end(), p, p + 4);  // the fourth byte is copied
                continue;
              }
              want.insert(want.end(), p, p + 3);
              if (dstFormat == PixelFormat32) want.push_back(0xFF);
            }
          }
          for (double startY : {0.0, 1e-7}) {
            GuardedPicture dst(width, dstHeight, BytesOf(dstFormat), 5, width % 3 == 0);
            dst.Fill(0x5C);
            ResizeBuffer(dst.bits(), width, dstHeight, dst.pitch(), dstFormat, src.bits(), width,
                         srcHeight, src.pitch(), srcFormat, 0.0, 1.0, startY, 1.0, ResizeNearest,
                         nullptr);
            EXPECT_TRUE(dst.GuardsIntact());
            EXPECT_EQ(want, dst.Pixels()) << srcFormat << ">" << dstFormat << " width " << width
                                          << " height " << dstHeight << " startY " << startY;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace korvalis
