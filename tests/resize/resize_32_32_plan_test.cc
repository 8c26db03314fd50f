// The planned 32-bit rows (resize_32_32_plan.h) against the scalar helpers, byte for
// byte: x tables that enlarge, shrink, skip, run backward or leave the windows, counts
// around the eight pixels of a group, sources that end at an inaccessible page or hold
// no byte before the nearest pixel read, and the nearest and bilinear 32/32 routines that
// use the plans, also when no plan can be had.
#include "resize/resize_32_32_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <vector>

#include "base/cpu.h"
#include "resize/routines.h"
#include "resize/row_cache.h"
#include "resize/sample_table.h"
#include "tests/support/pictures.h"

namespace korvalis {
namespace {

using test::GuardedPicture;
using test::PageEndBuffer;

bool HasAvx2() {
  return (CpuFeatures() & kCpuAvx2) != 0;
}

// Weight words with equal and differing lanes, the edges 0 and 255 among them.
uint32_t WeightWord(uint32_t i, uint32_t seed) {
  static const uint32_t kFixed[] = {0x00000000u, 0xFFFFFFFFu, 0x80808080u, 0x01FF00FEu,
                                    0xFF000000u, 0x00FF7F01u, 0x40404040u};
  if (i % 3 == 0) return kFixed[(i / 3 + seed) % (sizeof kFixed / sizeof kFixed[0])];
  uint32_t x = (i + 7) * 2654435761u ^ (seed * 40503u + 0x9E3779B9u);
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return x;
}

enum class Walk {
  kForward,    // step 1
  kEnlarge,    // step 2/3: four pixels in one window
  kShrink,     // step 3/2: pairs of pixels in windows
  kDouble,     // step 2: the widest pairs that fit
  kWide,       // step 3.7: no window fits, the plain kernels
  kBackward,   // mirrored
  kByteSteps,  // some offsets not a whole pixel from the others
  kOneColumn,  // every pixel the same column
};

struct Layout {
  std::vector<uint32_t> offsets;
  int64_t nearest, furthest;  // the bytes the scalar helpers read, [nearest, furthest)
};

Layout LayoutOf(Walk walk, uint32_t count, uint32_t pairBytes) {
  Layout l;
  l.offsets.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t byte = 0;
    switch (walk) {
      case Walk::kForward:
        byte = 4 * i;
        break;
      case Walk::kEnlarge:
        byte = 4 * (i * 2 / 3);
        break;
      case Walk::kShrink:
        byte = 4 * (i * 3 / 2);
        break;
      case Walk::kDouble:
        byte = 8 * i;
        break;
      case Walk::kWide:
        byte = 4 * (i * 37 / 10);
        break;
      case Walk::kBackward:
        byte = 4 * (count - 1 - i) * 3 / 2;
        break;
      case Walk::kByteSteps:
        byte = 4 * i + (i % 5 == 3 ? 2 : 0);
        break;
      case Walk::kOneColumn:
        byte = 12;
        break;
    }
    l.offsets[i] = byte;
  }
  l.nearest = count == 0 ? 0 : *std::min_element(l.offsets.begin(), l.offsets.end());
  l.furthest = count == 0 ? 0 : *std::max_element(l.offsets.begin(), l.offsets.end()) + pairBytes;
  return l;
}

// A source row that holds exactly the bytes [nearest, furthest) of the layout: a heap
// block (AddressSanitizer sees both ends) or a block ending at an inaccessible page.
class SourceRow {
 public:
  SourceRow(const Layout& l, bool pageEnd, uint32_t seed)
      : bytes_(static_cast<size_t>(l.furthest - l.nearest)),
        heap_(pageEnd ? 0 : bytes_),
        page_(pageEnd ? bytes_ : 1) {
    first_ = pageEnd ? page_.data() : heap_.data();
    test::FillSeeded(first_, bytes_, seed);
    row_ = reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(first_) -
                                            static_cast<uintptr_t>(l.nearest));
  }
  const uint8_t* row() const { return row_; }

 private:
  size_t bytes_;
  std::vector<uint8_t> heap_;
  PageEndBuffer page_;
  uint8_t* first_;
  const uint8_t* row_;
};

enum class Kernel { kNearest, kFill, kFillBlendUpper, kFillBlendLower };

struct KernelCase {
  Kernel kernel;
  Walk walk;
};

void PrintTo(const KernelCase& c, std::ostream* os) {
  *os << "kernel " << static_cast<int>(c.kernel) << " walk " << static_cast<int>(c.walk);
}

std::vector<KernelCase> AllKernelCases() {
  std::vector<KernelCase> cases;
  for (Kernel k :
       {Kernel::kNearest, Kernel::kFill, Kernel::kFillBlendUpper, Kernel::kFillBlendLower}) {
    for (Walk w : {Walk::kForward, Walk::kEnlarge, Walk::kShrink, Walk::kDouble, Walk::kWide,
                   Walk::kBackward, Walk::kByteSteps, Walk::kOneColumn}) {
      cases.push_back({k, w});
    }
  }
  return cases;
}

class PlannedRow : public ::testing::TestWithParam<KernelCase> {};

// Counts 8 to 2 x 8 + 3 (a plan needs one group) and longer rows, both kinds of source
// block, against the scalar helpers; destinations end at an inaccessible page. The
// fill-blend takes y weights with and without a zero byte.
TEST_P(PlannedRow, SameBytesAsTheScalarHelpers) {
  const KernelCase& c = GetParam();
  if (!HasAvx2()) GTEST_SKIP() << "no AVX2";
  const bool nearest = c.kernel == Kernel::kNearest;
  std::vector<uint32_t> counts;
  for (uint32_t n = 8; n <= 19; ++n) counts.push_back(n);
  counts.insert(counts.end(), {64, 101, 1280});
  for (uint32_t count : counts) {
    const Layout l = LayoutOf(c.walk, count, nearest ? 4 : 8);
    std::vector<uint32_t> weights(count);
    for (uint32_t i = 0; i < count; ++i) weights[i] = WeightWord(i, count);
    Row32Plan plan{};
    ASSERT_TRUE(OpenRow32Plan(&plan, l.offsets.data(), nearest ? nullptr : weights.data(), count));
    const size_t bytes = static_cast<size_t>(count) * 4;
    for (bool pageEnd : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "count " << count << (pageEnd ? " page end" : " heap"));
      const SourceRow src(l, pageEnd, count * 3 + 1);
      std::vector<uint8_t> expected(bytes);
      if (nearest) {
        ResizeNearestRow32To32(expected.data(), src.row(), nullptr, l.offsets.data(), count);
        PageEndBuffer dst(bytes);
        NearestRow32Planned_AVX2(dst.data(), src.row(), plan);
        EXPECT_EQ(std::memcmp(dst.data(), expected.data(), bytes), 0);
        continue;
      }
      ResizeRowHorizontal32To32(expected.data(), src.row(), nullptr, l.offsets.data(),
                                weights.data(), count);
      if (c.kernel == Kernel::kFill) {
        PageEndBuffer dst(bytes);
        FillRow32Planned_AVX2(dst.data(), src.row(), plan);
        EXPECT_EQ(std::memcmp(dst.data(), expected.data(), bytes), 0);
        continue;
      }
      const bool filledIsUpper = c.kernel == Kernel::kFillBlendUpper;
      PageEndBuffer other(bytes), filled(bytes), dst(bytes);
      test::FillSeeded(other.data(), bytes, count + 11);
      // Every byte 1..255 (the multiply-add y step) or some byte 0 (the two-product one).
      const uint32_t kYWeights[] = {0x00000000u, 0xFFFFFFFFu, 0x80808080u,          0x01010101u,
                                    0x01FF00FEu, 0x7F40C001u, WeightWord(13, count)};
      for (uint32_t yWeight : kYWeights) {
        SCOPED_TRACE(::testing::Message() << "y weight " << std::hex << yWeight);
        std::vector<uint8_t> blended(bytes);
        RowCacheBlend(blended.data(), filledIsUpper ? expected.data() : other.data(),
                      filledIsUpper ? other.data() : expected.data(), yWeight, count, 4);
        std::memset(filled.data(), 0x5A, bytes);
        FillBlendRow32Planned_AVX2(dst.data(), filled.data(), src.row(), plan, other.data(),
                                   yWeight, filledIsUpper);
        EXPECT_EQ(std::memcmp(filled.data(), expected.data(), bytes), 0);
        EXPECT_EQ(std::memcmp(dst.data(), blended.data(), bytes), 0);
      }
    }
    CloseRow32Plan(&plan);
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, PlannedRow, ::testing::ValuesIn(AllKernelCases()));

// The walks meant to take the windows do take them (else the test above proves little),
// and one that no window fits takes the plain kernels.
TEST(PlannedRowKinds, WindowsWhereTheyFit) {
  struct Case {
    Walk walk;
    bool nearest;
    Row32GroupKind kind;  // of the first group
  };
  const Case kCases[] = {
      {Walk::kEnlarge, false, kQuadWindows}, {Walk::kShrink, false, kPairWindows},
      {Walk::kDouble, false, kPairWindows},  {Walk::kWide, false, kPlainGroup},
      {Walk::kForward, true, kOneWindow},    {Walk::kShrink, true, kTwoWindows},
      {Walk::kWide, true, kPlainGroup},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.walk));
    const Layout l = LayoutOf(c.walk, 64, c.nearest ? 4 : 8);
    const std::vector<uint32_t> weights(64, 0x80808080u);
    Row32Plan plan{};
    ASSERT_TRUE(OpenRow32Plan(&plan, l.offsets.data(), c.nearest ? nullptr : weights.data(), 64));
    EXPECT_EQ(plan.kinds[0], c.kind);
    CloseRow32Plan(&plan);
  }
  Row32Plan plan{};
  const uint32_t offsets[7] = {};
  EXPECT_FALSE(OpenRow32Plan(&plan, offsets, nullptr, 7));  // below one group
}

// ---- The routines -------------------------------------------------------------------

struct RoutineCase {
  uint32_t srcW, srcH, dstW, dstH;
  double startX, stepX, startY, stepY;
  int32_t method;
  bool bottomUp;
};

const RoutineCase kRoutineCases[] = {
    {96, 30, 64, 20, 0.0, 1.5, 0.0, 1.5, ResizeNearest, false},
    {64, 20, 96, 30, 0.0, 2.0 / 3.0, 0.0, 2.0 / 3.0, ResizeNearest, true},
    {70, 9, 41, 17, 0.4, 1.71, -0.3, 0.55, ResizeNearest, false},
    {200, 8, 43, 8, 0.0, 4.65, 0.0, 1.0, ResizeNearest, false},  // no window fits
    {96, 30, 64, 20, 0.0, 1.5, 0.0, 1.5, ResizeBilinear, false},
    {64, 20, 96, 30, 0.0, 2.0 / 3.0, 0.0, 2.0 / 3.0, ResizeBilinear, true},
    {64, 20, 96, 30, 0.0, 2.0 / 3.0, 0.0, 2.0 / 3.0, ResizeBilinearFade, false},
    {70, 19, 45, 23, -0.6, 1.53, 0.2, 0.81, ResizeBilinear, true},
    {40, 12, 67, 29, 10.0, -0.57, 11.0, -0.38, ResizeBilinear, false},  // mirrored
    {90, 12, 45, 12, 0.0, 2.0, 0.0, 1.0, ResizeBilinear, false},        // y weights 0
};

void PrintTo(const RoutineCase& q, std::ostream* os) {
  *os << q.srcW << "x" << q.srcH << " -> " << q.dstW << "x" << q.dstH << " method " << q.method
      << (q.bottomUp ? " bottom-up" : "");
}

ResizeRequest RequestOf(const RoutineCase& q, GuardedPicture& dst, GuardedPicture& src) {
  static const BackgroundColor kBackground = 0x00406080;
  ResizeRequest r{};
  r.dst = {dst.bits(), dst.width(), dst.height(), dst.pitch(), PixelFormat32};
  r.src = {src.bits(), src.width(), src.height(), src.pitch(), PixelFormat32};
  r.startX = q.startX;
  r.stepX = q.stepX;
  r.startY = q.startY;
  r.stepY = q.stepY;
  r.method = q.method;
  r.background = &kBackground;
  return r;
}

// The destination of one request under a CPU mask, with its guards checked; failPlans
// makes that many plans of the call fail.
std::vector<uint8_t> RunWith(const RoutineCase& q, uint32_t mask, int failPlans) {
  GuardedPicture src(q.srcW, q.srcH, 4, 5, q.bottomUp);
  src.FillSeeded(q.srcW * 7 + q.srcH);
  GuardedPicture dst(q.dstW, q.dstH, 4, 9, !q.bottomUp);
  dst.Fill(0x3C);
  SetCpuMaskForTesting(mask);
  FailNextRow32PlansForTesting(failPlans);
  Resize32To32(RequestOf(q, dst, src));
  FailNextRow32PlansForTesting(0);
  SetCpuMaskForTesting(~0u);
  EXPECT_TRUE(dst.GuardsIntact());
  return dst.Pixels();
}

// Method 0 row by row: the scalar nearest row of every destination row on the source
// row and columns of the two sampling tables (widths differ in every case).
std::vector<uint8_t> NearestRowByRow(const RoutineCase& q) {
  GuardedPicture src(q.srcW, q.srcH, 4, 5, q.bottomUp);
  src.FillSeeded(q.srcW * 7 + q.srcH);
  GuardedPicture dst(q.dstW, q.dstH, 4, 9, !q.bottomUp);
  std::vector<uint32_t> xWeights(q.dstW), xOffsets(q.dstW), yWeights(q.dstH), yOffsets(q.dstH);
  uint32_t begin = 0, end = 0;
  BuildResizeSampleTable(q.dstW, q.srcW, xWeights.data(), xOffsets.data(), 4, q.startX, q.stepX,
                         &begin, &end, 0, ResizeNearest);
  BuildResizeSampleTable(q.dstH, q.srcH, yWeights.data(), yOffsets.data(), src.pitch(), q.startY,
                         q.stepY, &begin, &end, 0, ResizeNearest);
  for (uint32_t y = 0; y < q.dstH; ++y) {
    ResizeNearestRow32To32(dst.RowPtr(y), OffsetBy(src.bits(), static_cast<int32_t>(yOffsets[y])),
                           nullptr, xOffsets.data(), q.dstW);
  }
  return dst.Pixels();
}

class PlannedRoutine : public ::testing::TestWithParam<RoutineCase> {};

TEST_P(PlannedRoutine, SameBytesAsTheScalarRowsWithAndWithoutAPlan) {
  const RoutineCase& q = GetParam();
  const std::vector<uint8_t> expected = RunWith(q, 0, 0);
  if (q.method == ResizeNearest) {
    EXPECT_EQ(NearestRowByRow(q), expected);
  }
  EXPECT_EQ(RunWith(q, kCpuSse2, 0), expected);
  if (!HasAvx2()) return;
  EXPECT_EQ(RunWith(q, ~0u, 0), expected);
  EXPECT_EQ(RunWith(q, ~0u, 1), expected) << "no plan";
}

INSTANTIATE_TEST_SUITE_P(Routines, PlannedRoutine, ::testing::ValuesIn(kRoutineCases));

// Nearest rows that repeat a source row copy the row before, and rows come from a plan,
// only where that gives the bytes of the plain rows: a destination that overlaps the
// source is computed as the SSE2 level computes it (no plan, no copies), and one whose
// rows overlap each other (pitch 0 or below a row) as the scalar rows compute it.
TEST(PlannedRoutineNearest, OverlappingPicturesAndRows) {
  struct Case {
    bool insideSource;  // the destination lies in the source's block
    int32_t dstPitchPixels;
    uint32_t dstOffsetPixels;
  };
  const Case kCases[] = {{true, 24, 0}, {true, 24, 24 * 3 + 2}, {true, 5, 30}, {true, 0, 40},
                         {false, 0, 0}, {false, 7, 3},          {false, 24, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << (c.insideSource ? "inside, pitch " : "apart, pitch ")
                                      << c.dstPitchPixels << " at " << c.dstOffsetPixels);
    const uint32_t srcW = 16, srcH = 6, dstW = 20, dstH = 15;
    std::vector<uint8_t> results[3];
    for (int pass = 0; pass < 3; ++pass) {
      std::vector<uint8_t> block(24 * 4 * 40, 0), apart(24 * 4 * 40, 0x77);
      test::FillSeeded(block.data(), block.size(), 99);
      uint8_t* dstBlock = c.insideSource ? block.data() : apart.data();
      ResizeRequest r{};
      r.src = {block.data(), srcW, srcH, 24 * 4, PixelFormat32};
      r.dst = {dstBlock + c.dstOffsetPixels * 4, dstW, dstH, c.dstPitchPixels * 4, PixelFormat32};
      r.stepX = 0.8;
      r.stepY = 0.4;
      r.method = ResizeNearest;
      SetCpuMaskForTesting(pass == 0 ? 0u : pass == 1 ? kCpuSse2 : ~0u);
      Resize32To32(r);
      SetCpuMaskForTesting(~0u);
      results[pass] = c.insideSource ? block : apart;
    }
    EXPECT_EQ(results[2], results[1]);
    if (!c.insideSource) {
      EXPECT_EQ(results[1], results[0]);
    }
  }
}

}  // namespace
}  // namespace korvalis
