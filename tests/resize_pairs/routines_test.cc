// Hand-worked results of Resize24To32, Resize32To24 and Resize32To32, the area-average
// hand-off of the four 24/32-bit pairs, and the helper tables of the three routines.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "base/cpu.h"
#include "korvalis.h"
#include "resize/line_procs.h"
#include "resize/resize_24_32.h"
#include "resize/resize_32_24.h"
#include "resize/resize_32_32.h"
#include "resize/resize_request.h"
#include "resize/routines.h"
#include "tests/support/pictures.h"

namespace korvalis {
namespace {

using Px3 = std::array<int, 3>;
using Px4 = std::array<int, 4>;

Px3 Bgr(const uint8_t* p) {
  return {p[0], p[1], p[2]};
}
Px4 Bgrx(const uint8_t* p) {
  return {p[0], p[1], p[2], p[3]};
}

void Put(test::GuardedPicture& pic, uint32_t x, uint32_t y, const Px4& v) {
  uint8_t* p = pic.Pixel(x, y);
  const uint32_t bytes = pic.rowBytes() / pic.width();
  for (uint32_t k = 0; k < bytes; ++k) p[k] = static_cast<uint8_t>(v[k]);
}

ResizeRequest RequestFor(test::GuardedPicture& dst, int32_t dstFormat, test::GuardedPicture& src,
                         int32_t srcFormat, double startX, double stepX, double startY,
                         double stepY, int32_t method, const BackgroundColor* background) {
  ResizeRequest r{};
  r.dst = {dst.bits(), dst.width(), dst.height(), dst.pitch(), dstFormat};
  r.src = {src.bits(), src.width(), src.height(), src.pitch(), srcFormat};
  r.startX = startX, r.stepX = stepX, r.startY = startY, r.stepY = stepY;
  r.method = method;
  r.background = background;
  return r;
}

// ---- 24 to 32 and 32 to 24, method 2 ---------------------------------------------

// 2 x 2 source:  A B    A = (0, 100, 200)   B = (100, 0, 50)
//                C D    C = (200, 50, 0)    D = (40, 240, 120)
// into 4 x 6 with step 0.5, x from 0.0 and y from -1.0, background (10, 20, 30).
// x words 128, 64, 191, 127 (left column 0, middle 1-2, right 3); y words 0, 0, 128 (top
// band, rows 0-2, source row 0), 64, 191 (middle band) and 127 (bottom band, row 1).
const Px4 kA = {0, 100, 200, 0x11}, kB = {100, 0, 50, 0x22}, kC = {200, 50, 0, 0x33},
          kD = {40, 240, 120, 0x44};
const BackgroundColor kGreyBlue = 0x001E140A;

struct FadeCase {
  uint32_t x, y;
  Px3 bgr;
  const char* why;
};
const FadeCase kFadeCases[] = {
    {0, 0, {10, 20, 30}, "top-left, y weight 0: the background"},
    {1, 1, {10, 20, 30}, "top, y weight 0: the background"},
    {3, 0, {100, 0, 50}, "top band, right segment: nearest B"},
    {3, 1, {100, 0, 50}, "top band, right segment: nearest B"},
    {3, 2, {100, 0, 50}, "top band, right segment: nearest B"},
    {0, 2, {7, 40, 72}, "lerp(bg, lerp(bg, A, 128), 128)"},
    {1, 2, {17, 47, 96}, "lerp(bg, lerp(A, B, 64), 128)"},
    {2, 2, {42, 22, 59}, "lerp(bg, lerp(A, B, 191), 128)"},
    {0, 3, {30, 53, 90}, "lerp(lerp(bg, A, 128), lerp(bg, C, 128), 64)"},
    {1, 3, {58, 80, 129}, "lerp(lerp(A, B, 64), lerp(C, D, 64), 64)"},
    {3, 3, {46, 39, 47}, "right as left: lerp(lerp(bg, B, 127), lerp(bg, D, 127), 64)"},
    {0, 5, {57, 27, 22}, "lerp(bg, lerp(bg, C, 128), 127)"},
    {1, 5, {84, 58, 30}, "lerp(bg, lerp(C, D, 64), 127)"},
    {3, 5, {40, 240, 120}, "bottom band, right segment: nearest D"},
};

class FadeBetween24And32 : public testing::TestWithParam<bool> {};

// GetParam(): true runs Resize24To32, false Resize32To24 (whose X bytes play no part).
TEST_P(FadeBetween24And32, HandWorkedPixels) {
  const bool to32 = GetParam();
  test::GuardedPicture src(2, 2, to32 ? 3 : 4, 3, /*bottomUp=*/true);
  Put(src, 0, 0, kA), Put(src, 1, 0, kB), Put(src, 0, 1, kC), Put(src, 1, 1, kD);
  test::GuardedPicture dst(4, 6, to32 ? 4 : 3, 5);
  dst.Fill(0x00);
  const ResizeRequest r = RequestFor(dst, to32 ? PixelFormat32 : PixelFormat24, src,
                                     to32 ? PixelFormat24 : PixelFormat32, 0.0, 0.5, -1.0, 0.5,
                                     ResizeBilinearFade, &kGreyBlue);
  if (to32) {
    Resize24To32(r);
  } else {
    Resize32To24(r);
  }
  for (const FadeCase& c : kFadeCases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ") " << c.why);
    EXPECT_EQ(Bgr(dst.Pixel(c.x, c.y)), c.bgr);
  }
  if (to32) {
    for (uint32_t y = 0; y < 6; ++y) {
      for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(dst.Pixel(x, y)[3], 0xFF) << x << ", " << y;
    }
  }
  EXPECT_TRUE(dst.GuardsIntact());
}

INSTANTIATE_TEST_SUITE_P(BothWays, FadeBetween24And32, testing::Bool());

// Every pixel that Resize24To32 writes itself has 0xFF as its fourth byte: nearest rows of
// equal and other widths, both bilinear paths, the last pixel of every row included.
TEST(Resize24To32, FourthByteIsOpaqueOnEveryPath) {
  struct Case {
    uint32_t srcW, dstW;
    double startX, stepX;
    int32_t method;
  };
  const Case kCases[] = {
      {5, 5, 0.0, 1.0, ResizeNearest},        {5, 7, 0.0, 5.0 / 7.0, ResizeNearest},
      {3, 7, -1.0, 0.5, ResizeBilinear},      {3, 7, -1.0, 0.5, ResizeBilinearFade},
      {3, 7, -1.0, 0.5, ResizeFieldBilinear}, {3, 7, -1.0, 0.5, 6},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "method " << c.method << " width " << c.dstW);
    test::GuardedPicture src(c.srcW, 4, 3, 1);
    src.FillSeeded(c.dstW);
    test::GuardedPicture dst(c.dstW, 6, 4, 4);
    dst.Fill(0x00);
    const BackgroundColor background = 0x00FFFFFF;  // X 0 in the background as well
    Resize24To32(RequestFor(dst, PixelFormat32, src, PixelFormat24, c.startX, c.stepX, -1.0, 0.5,
                            c.method, &background));
    for (uint32_t y = 0; y < 6; ++y) {
      for (uint32_t x = 0; x < c.dstW; ++x) EXPECT_EQ(dst.Pixel(x, y)[3], 0xFF) << x << ", " << y;
    }
    EXPECT_TRUE(dst.GuardsIntact());
  }
}

// Two 32-bit sources that differ only in their X bytes give the same 24-bit picture on
// every method, the area averages included.
TEST(Resize32To24, SourceFourthByteHasNoEffect) {
  test::GuardedPicture a(12, 10, 4), b(12, 10, 4);
  a.FillSeeded(5);
  b.FillSeeded(5);
  for (uint32_t y = 0; y < 10; ++y) {
    for (uint32_t x = 0; x < 12; ++x) a.Pixel(x, y)[3] = 0x00, b.Pixel(x, y)[3] = 0xFF;
  }
  for (int32_t method = 0; method <= 6; ++method) {
    for (double step : {0.75, 2.5}) {
      SCOPED_TRACE(testing::Message() << "method " << method << " step " << step);
      test::GuardedPicture da(5, 4, 3, 9), db(5, 4, 3, 9);
      da.Fill(0x11);
      db.Fill(0x11);
      Resize32To24(RequestFor(da, PixelFormat24, a, PixelFormat32, -0.7, step, -0.4, step, method,
                              &kGreyBlue));
      Resize32To24(RequestFor(db, PixelFormat24, b, PixelFormat32, -0.7, step, -0.4, step, method,
                              &kGreyBlue));
      EXPECT_EQ(da.Pixels(), db.Pixels());
      EXPECT_TRUE(da.GuardsIntact());
      EXPECT_TRUE(db.GuardsIntact());
    }
  }
}

// ---- 32 to 32 -----------------------------------------------------------------------

// The 2 x 2 source doubled with method 2 and a background whose X is 0x80: every lane,
// X included, blends alike. x and y words 128, 64, 191, 127; column 0 left, 1-2 middle,
// 3 right (no clamp); row 0 top, 1-2 middle, 3 bottom. A X = 40, B X = 240, C X = 0,
// D X = 255.
TEST(Resize32To32, EdgeBlendHandWorked) {
  test::GuardedPicture src(2, 2, 4, 0);
  Put(src, 0, 0, {0, 100, 200, 40});
  Put(src, 1, 0, {100, 0, 50, 240});
  Put(src, 0, 1, {200, 50, 0, 0});
  Put(src, 1, 1, {40, 240, 120, 255});
  test::GuardedPicture dst(4, 4, 4, 6, /*bottomUp=*/true);
  dst.Fill(0x11);
  const BackgroundColor background = 0x801E140A;
  Resize32To32(RequestFor(dst, PixelFormat32, src, PixelFormat32, 0.0, 0.5, 0.0, 0.5,
                          ResizeBilinearFade, &background));
  struct Case {
    uint32_t x, y;
    Px4 v;
    const char* why;
  };
  const Case kCases[] = {
      {0, 0, {7, 40, 72, 106}, "lerp(bg, A, floor(128 * 128 / 256))"},
      {1, 0, {17, 47, 96, 109}, "lerp(bg, lerp(A, B, 64), 128)"},
      {3, 0, {32, 15, 34, 155}, "top-right, blended: lerp(bg, B, floor(127 * 128 / 256))"},
      {0, 1, {30, 53, 90, 79}, "lerp(lerp(bg, A, 128), lerp(bg, C, 128), 64)"},
      {1, 1, {58, 80, 129, 83}, "lerp(lerp(A, B, 64), lerp(C, D, 64), 64)"},
      {3, 1, {47, 39, 48, 185}, "lerp(bg, lerp(B, D, 64), 127)"},
      {0, 3, {56, 27, 22, 96}, "lerp(bg, C, floor(128 * 127 / 256))"},
      {3, 3, {17, 74, 52, 159}, "bottom-right, blended: lerp(bg, D, floor(127 * 127 / 256))"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ") " << c.why);
    EXPECT_EQ(Bgrx(dst.Pixel(c.x, c.y)), c.v);
  }
  EXPECT_TRUE(dst.GuardsIntact());
}

// Source rows used by the straight-row tests: row 0 P, row 1 Q = P + 100, row 2 R.
void FillRows(test::GuardedPicture& src) {
  for (uint32_t x = 0; x < src.width(); ++x) {
    const int b = 10 + 40 * static_cast<int>(x);
    Put(src, x, 0, {b, b + 10, b + 20, b + 30});
    Put(src, x, 1, {b + 100, b + 110, b + 120, b + 130});
    if (src.height() > 2) Put(src, x, 2, {255 - b, 250 - b, 245 - b, 240 - b});
  }
}

// Equal widths from x 0.0 (and -0.0): y words 0, 64, 191, 64, 191; x column 2 is the
// right segment. A row of weight 0 is the source row exactly, its last pixel included; the
// other rows interpolate the columns one to one and blend the right column with black.
TEST(Resize32To32, VerticalOnlyRows) {
  for (double startX : {0.0, -0.0}) {
    SCOPED_TRACE(testing::Message() << "startX " << startX);
    test::GuardedPicture src(3, 3, 4, 2);
    FillRows(src);
    test::GuardedPicture dst(3, 5, 4, 3);
    dst.Fill(0x11);
    Resize32To32(RequestFor(dst, PixelFormat32, src, PixelFormat32, startX, 1.0, 0.0, 0.5,
                            ResizeBilinear, nullptr));
    EXPECT_EQ(std::memcmp(dst.RowPtr(0), src.RowPtr(0), 12), 0);
    EXPECT_EQ(Bgrx(dst.Pixel(0, 1)), (Px4{35, 45, 55, 65}));   // lerp(P0, Q0, 64)
    EXPECT_EQ(Bgrx(dst.Pixel(1, 1)), (Px4{75, 85, 95, 105}));  // lerp(P1, Q1, 64)
    // lerp(0, lerp(P2, Q2, 64), 255): one step short of the column's value.
    EXPECT_EQ(Bgrx(dst.Pixel(2, 1)), (Px4{114, 124, 134, 144}));
    EXPECT_TRUE(dst.GuardsIntact());
  }
}

// Every middle row with y word 0xFFFFFFFF (y from 0.999, step 1): the vertical-only rows are
// the next source row exactly; in the general case the row is the next source row
// interpolated along x, not lerp(row, next row, 255). With 4 columns from 3 at step 0.5
// the samples never reach the last source column: the right segment is empty and the
// middle segment writes the last column.
TEST(Resize32To32, FullWeightRowsTakeTheNextRow) {
  test::GuardedPicture src(3, 3, 4, 2, /*bottomUp=*/true);
  FillRows(src);
  {
    test::GuardedPicture dst(3, 2, 4, 3);
    dst.Fill(0x11);
    Resize32To32(RequestFor(dst, PixelFormat32, src, PixelFormat32, 0.0, 1.0, 0.999, 1.0,
                            ResizeBilinear, nullptr));
    EXPECT_EQ(std::memcmp(dst.RowPtr(0), src.RowPtr(1), 12), 0);
    EXPECT_EQ(std::memcmp(dst.RowPtr(1), src.RowPtr(2), 12), 0);
    EXPECT_TRUE(dst.GuardsIntact());
  }
  test::GuardedPicture dst(4, 2, 4, 3);
  dst.Fill(0x11);
  Resize32To32(RequestFor(dst, PixelFormat32, src, PixelFormat32, 0.0, 0.5, 0.999, 1.0,
                          ResizeBilinear, nullptr));
  // x words 0, 64, 191, 64 at columns 0, 0, 0, 1.
  EXPECT_EQ(Bgrx(dst.Pixel(0, 0)), (Px4{110, 120, 130, 140}));  // Q0 (lerp(P0, Q0, 255) is 109)
  EXPECT_EQ(Bgrx(dst.Pixel(1, 0)), (Px4{120, 130, 140, 150}));  // lerp(Q0, Q1, 64)
  EXPECT_EQ(Bgrx(dst.Pixel(2, 0)), (Px4{139, 149, 159, 169}));  // lerp(Q0, Q1, 191)
  EXPECT_EQ(Bgrx(dst.Pixel(3, 0)), (Px4{160, 170, 180, 190}));  // lerp(Q1, Q2, 64), last column
  EXPECT_TRUE(dst.GuardsIntact());
}

// Equal widths from x 0.0 with step 0.5 and method 2: the x table makes column 0 a left
// column (word 128), yet the middle segment takes the source columns one to one from the
// first source pixel. y words 64 on every row.
TEST(Resize32To32, VerticalOnlyMiddleStartsAtTheFirstSourcePixel) {
  test::GuardedPicture src(4, 3, 4, 0);
  FillRows(src);
  test::GuardedPicture dst(4, 2, 4, 3);
  dst.Fill(0x11);
  Resize32To32(RequestFor(dst, PixelFormat32, src, PixelFormat32, 0.0, 0.5, 0.25, 1.0,
                          ResizeBilinearFade, nullptr));
  EXPECT_EQ(Bgrx(dst.Pixel(0, 0)), (Px4{17, 22, 27, 32}));  // lerp(lerp(0, P0, 128), ..., 64)
  EXPECT_EQ(Bgrx(dst.Pixel(1, 0)), (Px4{35, 45, 55, 65}));  // lerp(P0, Q0, 64)
  EXPECT_EQ(Bgrx(dst.Pixel(2, 0)), (Px4{75, 85, 95, 105}));
  EXPECT_EQ(Bgrx(dst.Pixel(3, 0)), (Px4{115, 125, 135, 145}));
  EXPECT_TRUE(dst.GuardsIntact());
}

// ---- The area-average hand-off ---------------------------------------------------

struct AreaPair {
  uint32_t srcBpp, dstBpp;
  ResizeRoutine routine;
  const char* name;
};
const AreaPair kAreaPairs[] = {
    {3, 3, Resize24To24, "24 to 24"},
    {3, 4, Resize24To32, "24 to 32"},
    {4, 3, Resize32To24, "32 to 24"},
    {4, 4, Resize32To32, "32 to 32"},
};

int32_t FormatOf(uint32_t bpp) {
  return bpp == 3 ? PixelFormat24 : PixelFormat32;
}

// Flat B, G, R 100 and X 200: 3 x 3 boxes (step 3, maxBox 3) go to the row kernels, whose
// tail for 9 pixels gives 99 (and 199 for X in 32 to 32, 0xFF in 24 to 32); with a step
// of 16 across (maxBox 16) every box goes to the any-size routine, which gives 100 and
// leaves X alone.
TEST(AreaAverageHandOff, FlatBoxesInEveryPair) {
  for (const AreaPair& p : kAreaPairs) {
    SCOPED_TRACE(p.name);
    struct Case {
      uint32_t srcW;
      double stepX;
      int colour;
      int x;
    };
    const Case kCases[] = {{6, 3.0, 99, p.srcBpp == 3 ? 0xFF : 199}, {32, 16.0, 100, 0x5A}};
    for (const Case& c : kCases) {
      test::GuardedPicture src(c.srcW, 6, p.srcBpp, 5);
      src.Fill(100);
      if (p.srcBpp == 4) {
        for (uint32_t y = 0; y < 6; ++y) {
          for (uint32_t x = 0; x < c.srcW; ++x) src.Pixel(x, y)[3] = 200;
        }
      }
      test::GuardedPicture dst(2, 2, p.dstBpp, 3);
      dst.Fill(0x5A);
      p.routine(RequestFor(dst, FormatOf(p.dstBpp), src, FormatOf(p.srcBpp), 0.0, c.stepX, 0.0, 3.0,
                           ResizeAreaAverage, nullptr));
      for (uint32_t y = 0; y < 2; ++y) {
        for (uint32_t x = 0; x < 2; ++x) {
          const uint8_t* q = dst.Pixel(x, y);
          EXPECT_EQ(Bgr(q), (Px3{c.colour, c.colour, c.colour})) << "step " << c.stepX;
          if (p.dstBpp == 4) {
            EXPECT_EQ(q[3], c.x) << "step " << c.stepX;
          }
        }
      }
      EXPECT_TRUE(dst.GuardsIntact());
    }
  }
}

// Method 4 over the same flat 6 x 6 source into 2 x 2: column 1 is the right segment and
// row 1 the bottom band, blended by AreaShrinkLineBlendEdge with coverage 254/255 and
// black: (900 * 254 / 9) / 255 = 99, X left alone; the one middle pixel (0, 0) comes from
// the kernels with their X rule. The request's white background plays no part.
TEST(AreaAverageHandOff, BlendedEdgesKeepTheirFourthByte) {
  for (const AreaPair& p : kAreaPairs) {
    SCOPED_TRACE(p.name);
    test::GuardedPicture src(6, 6, p.srcBpp, 5, /*bottomUp=*/true);
    src.Fill(100);
    if (p.srcBpp == 4) {
      for (uint32_t y = 0; y < 6; ++y) {
        for (uint32_t x = 0; x < 6; ++x) src.Pixel(x, y)[3] = 200;
      }
    }
    test::GuardedPicture dst(2, 2, p.dstBpp, 3);
    dst.Fill(0x5A);
    const BackgroundColor white = 0xFFFFFFFF;
    p.routine(RequestFor(dst, FormatOf(p.dstBpp), src, FormatOf(p.srcBpp), 0.0, 3.0, 0.0, 3.0,
                         ResizeAreaAverageBlend, &white));
    for (uint32_t y = 0; y < 2; ++y) {
      for (uint32_t x = 0; x < 2; ++x) {
        SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
        const uint8_t* q = dst.Pixel(x, y);
        EXPECT_EQ(Bgr(q), (Px3{99, 99, 99}));
        if (p.dstBpp != 4) continue;
        const bool kernelPixel = x == 0 && y == 0;
        EXPECT_EQ(q[3], kernelPixel ? (p.srcBpp == 3 ? 0xFF : 199) : 0x5A);
      }
    }
    EXPECT_TRUE(dst.GuardsIntact());
  }
}

// ---- Helper tables ------------------------------------------------------------------

// Every helper called with a count of 0 writes nothing; the tables are complete and the
// processor's table is the scalar one until SIMD tables exist.
TEST(PairKernels, CountZeroWritesNothingAndTheTablesAreComplete) {
  const Resize24To32Kernels& a = Resize24To32KernelsScalar();
  const Resize32To24Kernels& b = Resize32To24KernelsScalar();
  const Resize32To32Kernels& c = Resize32To32KernelsScalar();
  const ResizeLineProc lines[] = {
      a.nearestRowLine, a.horizontal, a.vertical,   a.topLeft, a.top,         a.left,
      a.inner,          a.right,      a.bottomLeft, a.bottom,  b.nearestLine, b.horizontal,
      b.vertical,       b.topLeft,    b.top,        b.left,    b.inner,       b.right,
      b.bottomLeft,     b.bottom,     c.topLeft,    c.top,     c.topRight,    c.left,
      c.inner,          c.right,      c.bottomLeft, c.bottom,  c.bottomRight,
  };
  uint8_t src[32] = {};
  uint8_t dst[8];
  std::memset(dst, 0x5A, sizeof dst);
  const uint32_t offsets[1] = {0}, weights[1] = {0x80808080}, background = 0xFFFFFFFF;
  for (ResizeNearestRowProc row : {a.nearestRow, b.nearestRow, c.nearestRow}) {
    ASSERT_NE(row, nullptr);
    row(dst, src, &background, offsets, 0);
  }
  for (ResizeLineProc line : lines) {
    ASSERT_NE(line, nullptr);
    line(dst, src, &background, offsets, weights, 8, 0x80808080, 0);
  }
  ASSERT_NE(c.rowVertical, nullptr);
  ASSERT_NE(c.rowHorizontal, nullptr);
  c.rowVertical(dst, src, &background, 8, 0x80808080, 0);
  c.rowHorizontal(dst, src, &background, offsets, weights, 0);
  for (uint8_t byte : dst) EXPECT_EQ(byte, 0x5A);
  SetCpuMaskForTesting(0);  // the scalar tables; SIMD levels have their own tests
  EXPECT_EQ(&Resize24To32KernelsForCpu(), &a);
  EXPECT_EQ(&Resize32To24KernelsForCpu(), &b);
  EXPECT_EQ(&Resize32To32KernelsForCpu(), &c);
  SetCpuMaskForTesting(~0u);
}

// The straight-row forms: vertical takes pixel i of the row and the pixel one pitch below
// it with no x table; horizontal takes the pixel at the offset and the one after it, with
// per-lane weights and no y weight.
TEST(PairKernels, StraightRowForms) {
  const uint8_t rows[2][8] = {{0, 100, 200, 255, 40, 80, 120, 160},
                              {100, 0, 50, 0, 240, 80, 0, 255}};
  uint8_t dst[12];
  std::memset(dst, 0x5A, sizeof dst);
  ResizeRowVertical32To32(dst, rows[0], nullptr, 8, 0x40404040, 2);
  EXPECT_EQ(Bgrx(dst), (Px4{25, 75, 162, 191}));     // lerp(row 0, row 1, 64)
  EXPECT_EQ(Bgrx(dst + 4), (Px4{90, 80, 90, 183}));  // 40 + 50, 80, 120 - 30, 160 + 23
  EXPECT_EQ(dst[8], 0x5A);
  const uint32_t offsets[1] = {0}, mixed[1] = {0x00FF8040}, full[1] = {0xFFFFFFFF};
  std::memset(dst, 0x5A, sizeof dst);
  ResizeRowHorizontal32To32(dst, rows[1], nullptr, offsets, mixed, 1);
  EXPECT_EQ(Bgrx(dst), (Px4{135, 40, 0, 0}));  // lanes weighted 64, 128, 255, 0
  EXPECT_EQ(dst[4], 0x5A);
  ResizeRowHorizontal32To32(dst, rows[0], nullptr, offsets, full, 1);
  EXPECT_EQ(Bgrx(dst), (Px4{39, 80, 120, 160}));  // weight 255: b - 1 when b > a, else b
}

}  // namespace
}  // namespace korvalis
