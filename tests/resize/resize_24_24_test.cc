#include "resize/resize_24_24.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ostream>
#include <vector>

#include "base/cpu.h"
#include "korvalis.h"
#include "resize/dispatch.h"
#include "resize/routines.h"
#include "tests/support/pictures.h"

namespace korvalis {
namespace {

using Pixel = std::array<int, 3>;

// ---- An independent model of the routine, written from the formulas ----------------

int Lerp(int a, int b, int w) {
  const int d = (b - a) * w;
  return a + (d >= 0 ? d / 256 : -((-d + 255) / 256));  // floor division
}
Pixel LerpPixel(const Pixel& a, const Pixel& b, uint32_t word) {
  Pixel out;
  for (int k = 0; k < 3; ++k) out[k] = Lerp(a[k], b[k], (word >> (8 * k)) & 0xFF);
  return out;
}
uint32_t Joint(uint32_t wx, uint32_t wy) {
  uint32_t word = 0;
  for (int k = 0; k < 4; ++k) {
    word |= ((((wx >> (8 * k)) & 0xFF) * ((wy >> (8 * k)) & 0xFF)) / 256) << (8 * k);
  }
  return word;
}

int64_t Trunc(double x) {
  return (x > -2147483649.0 && x < 2147483648.0) ? static_cast<int64_t>(x) : INT32_MIN;
}
uint32_t ByteOf(double x) {
  return static_cast<uint32_t>(Trunc(x)) & 0xFF;
}
uint32_t Rep(uint32_t b) {
  return b * 0x01010101u;
}

// One axis: the source index (pixel or row) and the weight word of each destination
// index, and the two inside bounds.
struct Axis {
  std::vector<int64_t> index;
  std::vector<uint32_t> word;
  uint32_t begin = 0, end = 0;
};

Axis ModelAxis(uint32_t count, uint32_t srcCount, double start, double step, uint32_t mode) {
  Axis a;
  a.index.assign(count, -1000);
  a.word.assign(count, 0);
  a.end = count;
  const int64_t n = srcCount;
  const double nd = srcCount;
  auto left = [&](uint32_t i) { a.begin = std::max(a.begin, i + 1); };
  auto right = [&](uint32_t i) { a.end = std::min(a.end, i); };
  if (mode == 5) {
    const int64_t np = n / 2;
    bool lastLeft = false;
    double pos = start + step / 2 - 0.5;
    for (uint32_t j = 0; j < count / 2; ++j, pos += step) {
      const int64_t s = Trunc(pos + 1e-9);
      int64_t r = 0;
      uint32_t w = 0;
      bool isRight = false;
      lastLeft = false;
      if (pos < -step) {
        lastLeft = true;
      } else if (pos > static_cast<double>(np) - 1 + step) {
        r = np - 1, w = 0xFFFFFFFF, isRight = true;
      } else if (s < 0) {
        w = Rep(ByteOf((pos + step) / step * 255 + 0.5)), lastLeft = true;
      } else if (s >= np - 1) {
        r = np - 1, isRight = true;
        w = Rep(255 - ByteOf((pos - (static_cast<double>(np) - 1)) / step * 255 + 0.5));
      } else {
        r = s;
        w = pos - s > 0 ? Rep(ByteOf((pos - s) * 255 + 0.5)) : 0;
      }
      a.index[2 * j] = 2 * r, a.index[2 * j + 1] = 2 * r + 1;
      a.word[2 * j] = a.word[2 * j + 1] = w;
      if (lastLeft) a.begin = std::max(a.begin, 2 * j + 2);
      if (isRight) a.end = std::min(a.end, 2 * j);
    }
    if (count % 2) {
      a.index[count - 1] = a.index[count - 2];
      a.word[count - 1] = a.word[count - 2];
      if (lastLeft) a.begin = count;
    }
    return a;
  }
  double pos = start + (mode == 6 ? 0 : step / 2) - (mode == 1 || mode == 2 ? 0.5 : 0);
  for (uint32_t i = 0; i < count; ++i, pos += step) {
    const int64_t s = Trunc(pos + 1e-9);
    int64_t& x = a.index[i];
    uint32_t& w = a.word[i];
    if (mode == 0) {
      if (s < 0)
        x = 0, left(i);
      else if (s >= n - 1)
        x = n - 1, right(i);
      else
        x = s;
    } else if (mode == 1 || mode == 2) {
      const bool fade = mode == 2;
      if (pos < -step) {
        x = 0, w = 0, left(i);
      } else if (pos > nd - 1 + step) {
        x = n - 1, w = fade ? 0 : 0xFFFFFFFF, right(i);
      } else if (fade ? pos < 0 : s < 0) {
        x = 0, w = fade ? Rep(ByteOf((pos + step) / step * 255 + 0.5)) : 0, left(i);
      } else if (s >= n - 1) {
        x = n - 1, right(i);
        w = fade ? Rep(255 - ByteOf((pos - (nd - 1)) / step * 255 + 0.5)) : 0xFFFFFFFF;
      } else {
        x = s, w = pos - s > 0 ? Rep(ByteOf((pos - s) * 255 + 0.5)) : 0;
      }
    } else {  // mode 6
      const double k = step / 2 - 1.5;
      auto uncovered = [&] {
        const uint32_t u = static_cast<uint32_t>(Trunc(255 - (255 / step * (nd - pos) + 0.5)));
        return u > 255 ? 255u : u;
      };
      if (s < 0 && pos + step < 1e-12) {
        x = 0, w = 0x00FF0000, left(i);
      } else if (s < 0) {
        x = 0, left(i);
        w = 1 | ((255 - static_cast<uint32_t>(Trunc(255 / step * (pos + step) + 0.5))) & 255) << 16;
      } else if (s > n - 1) {
        x = n - 1, w = 0x00FF0000, right(i);
      } else if (s >= n - 2 && pos + step >= nd) {
        x = s, w = static_cast<uint32_t>(n - s) | uncovered() << 16, right(i);
      } else if (s >= n - 2) {
        x = s, w = static_cast<uint32_t>(n - s), right(i);
      } else {
        x = s, w = static_cast<uint32_t>(Trunc((k + pos - s) * 255 / (6 * step)));
      }
    }
  }
  return a;
}

struct SourceView {
  const uint8_t* row0;
  int32_t pitch;
  uint32_t width, height;
  bool* outside;
  Pixel At(int64_t x, int64_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
      *outside = true;
      return {0, 0, 0};
    }
    const uint8_t* p = row0 + static_cast<ptrdiff_t>(y) * pitch + x * 3;
    return {p[0], p[1], p[2]};
  }
};

struct Request {
  uint32_t srcW, srcH, dstW, dstH;
  double startX, stepX, startY, stepY;
  int32_t method;
  uint32_t background;
};

// The destination pixels, row 0 first, that Resize24To24 makes for a request as it
// leaves the dispatcher.
std::vector<uint8_t> Model(const SourceView& src, const Request& q) {
  uint32_t method = static_cast<uint32_t>(q.method);
  if (method > 6) method = 1;
  const Axis ax = ModelAxis(q.dstW, q.srcW, q.startX, q.stepX, method == 5 ? 1 : method);
  const Axis ay = ModelAxis(q.dstH, q.srcH, q.startY, q.stepY, method);
  uint32_t xEnd = std::min(ax.end, q.dstW - 1);
  if (xEnd < ax.begin) xEnd = ax.begin;
  xEnd = std::min(xEnd, q.dstW - 1);
  const Pixel bg = {static_cast<int>(q.background & 255),
                    static_cast<int>((q.background >> 8) & 255),
                    static_cast<int>((q.background >> 16) & 255)};
  std::vector<uint8_t> out;
  for (uint32_t r = 0; r < q.dstH; ++r) {
    const int64_t sy = ay.index[r];
    const uint32_t wy = ay.word[r];
    const int band = r < ay.begin ? 0 : (r < ay.end ? 1 : 2);
    for (uint32_t c = 0; c < q.dstW; ++c) {
      Pixel v;
      const int64_t sx = method == 0 && q.srcW == q.dstW ? c : ax.index[c];
      const uint32_t wx = ax.word[c];
      const int seg = c >= xEnd ? 2 : (c < ax.begin ? 0 : 1);
      auto p00 = [&] { return src.At(sx, sy); };
      auto p01 = [&] { return src.At(sx + 1, sy); };
      auto p10 = [&] { return src.At(sx, sy + 1); };
      auto p11 = [&] { return src.At(sx + 1, sy + 1); };
      auto inner = [&] {
        return LerpPixel(LerpPixel(p00(), p01(), wx), LerpPixel(p10(), p11(), wx), wy);
      };
      if (method == 0) {
        v = p00();
      } else if (method == 2) {
        const bool nearestCorner = (band == 0 && r == 0) || (band == 2 && r == q.dstH - 1);
        if (band == 1) {
          if (seg == 0)
            v = LerpPixel(LerpPixel(bg, p00(), wx), LerpPixel(bg, p10(), wx), wy);
          else if (seg == 1)
            v = inner();
          else
            v = LerpPixel(bg, LerpPixel(p00(), p10(), wy), wx);
        } else if (seg == 1) {
          v = LerpPixel(bg, LerpPixel(p00(), p01(), wx), wy);
        } else if (seg == 2 && nearestCorner) {
          v = p00();
        } else {
          v = LerpPixel(bg, p00(), Joint(wx, wy));
        }
      } else {  // clamped bilinear: 1, 5, 6
        if (band == 1) {
          v = seg == 1 ? inner() : LerpPixel(p00(), p10(), wy);
        } else {
          v = seg == 1 ? LerpPixel(p00(), p01(), wx) : p00();
        }
      }
      for (int k = 0; k < 3; ++k) out.push_back(static_cast<uint8_t>(v[k]));
    }
  }
  return out;
}

// The dispatcher's method adjustments, for the model.
Request AsDispatched(Request q) {
  if (q.srcW == 1 || q.srcH == 1 || q.dstW == 1 || q.dstH == 1) q.method = 0;
  return q;
}

// ---- Running the routine --------------------------------------------------------

// A tightly packed source whose last memory byte ends a page, top-down or bottom-up.
struct PageEndSource {
  PageEndSource(uint32_t w, uint32_t h, bool bottomUp, uint32_t seed)
      : buffer(static_cast<size_t>(w) * 3 * h), width(w), height(h) {
    test::FillSeeded(buffer.data(), buffer.size(), seed);
    const int32_t rowBytes = static_cast<int32_t>(w * 3);
    pitch = bottomUp ? -rowBytes : rowBytes;
    bits = bottomUp ? buffer.data() + static_cast<size_t>(h - 1) * rowBytes : buffer.data();
  }
  test::PageEndBuffer buffer;
  uint32_t width, height;
  int32_t pitch;
  uint8_t* bits;
};

const Request kRequests[] = {
    // Enlarging by 2 from the first edge.
    {4, 3, 8, 6, 0.0, 0.5, 0.0, 0.5, 0, 0},
    {4, 3, 8, 6, 0.0, 0.5, 0.0, 0.5, 1, 0},
    {4, 3, 8, 6, 0.0, 0.5, 0.0, 0.5, 2, 0x00406080},
    {4, 6, 8, 12, 0.0, 0.5, 0.0, 0.5, 5, 0},
    {4, 6, 8, 12, 0.0, 0.5, 0.0, 0.5, 6, 0},
    // Shrinking.
    {9, 7, 4, 3, 0.0, 2.25, 0.0, 7.0 / 3.0, 0, 0},
    {9, 7, 4, 3, 0.0, 2.25, 0.0, 7.0 / 3.0, 1, 0},
    {9, 7, 4, 3, 0.0, 2.25, 0.0, 7.0 / 3.0, 2, 0x00FFFFFF},
    {9, 7, 4, 3, 0.0, 2.25, 0.0, 7.0 / 3.0, 6, 0},
    {8, 8, 4, 4, 0.0, 2.0, 0.0, 2.0, 5, 0},
    // Shifted grids with every band and segment.
    {5, 5, 7, 6, -1.3, 0.9, -0.6, 1.1, 0, 0},
    {5, 5, 7, 6, -1.3, 0.9, -0.6, 1.1, 1, 0},
    {5, 5, 7, 6, -1.3, 0.9, -0.6, 1.1, 2, 0x00123456},
    {5, 6, 7, 6, -1.3, 0.9, -0.6, 1.1, 5, 0},
    {5, 5, 7, 6, -1.3, 0.9, -0.6, 1.1, 6, 0},
    // Destination pixels wholly outside the source on every side.
    {3, 3, 9, 9, -3.0, 1.0, -4.0, 1.2, 1, 0},
    {3, 3, 9, 9, -3.0, 1.0, -4.0, 1.2, 2, 0x00C0A080},
    // Equal widths with method 0: startX plays no part.
    {5, 4, 5, 7, 3.0, 1.0, 0.0, 4.0 / 7.0, 0, 0},
    // Sides of 1 run as method 0.
    {5, 4, 1, 3, 0.0, 5.0, 0.0, 4.0 / 3.0, 1, 0},
    {5, 4, 6, 1, 0.0, 5.0 / 6.0, 0.0, 4.0, 2, 0},
    {1, 4, 3, 3, 0.0, 1.0 / 3.0, 0.0, 4.0 / 3.0, 2, 0},
    // Methods above 6 run as bilinear.
    {4, 3, 8, 6, 0.0, 0.5, 0.0, 0.5, 7, 0},
    {4, 3, 8, 6, 0.0, 0.5, 0.0, 0.5, -3, 0},
    // Fields with an odd destination height, and a field grid wholly before the source.
    {4, 6, 6, 5, 0.0, 4.0 / 6.0, 0.0, 1.2, 5, 0},
    {3, 2, 4, 3, 0.0, 0.75, -10.0, 1.0, 5, 0},
    // Mirrored grids (negative steps).
    {5, 5, 4, 4, 4.5, -1.0, 4.5, -1.0, 1, 0},
    {5, 5, 4, 4, 4.5, -1.0, 4.5, -1.0, 2, 0x00808080},
};

void PrintTo(const Request& q, std::ostream* os) {
  *os << q.srcW << "x" << q.srcH << " -> " << q.dstW << "x" << q.dstH << " x " << q.startX << "+"
      << q.stepX << " y " << q.startY << "+" << q.stepY << " method " << q.method << " bg "
      << std::hex << q.background << std::dec;
}

class Resize24To24Test : public testing::TestWithParam<Request> {};

// Every request, with top-down and bottom-up pictures on both sides, the source ending
// at a page end and the destination rows padded with guard bytes.
TEST_P(Resize24To24Test, MatchesTheModelInEveryOrientation) {
  const Request q = GetParam();
  for (bool srcUp : {false, true}) {
    for (bool dstUp : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << "method " << q.method << " src up " << srcUp << " dst up " << dstUp);
      PageEndSource src(q.srcW, q.srcH, srcUp, q.srcW * 31 + q.dstH);
      test::GuardedPicture dst(q.dstW, q.dstH, 3, 5, dstUp);
      dst.Fill(0x11);
      const BackgroundColor background = q.background;
      ResizeRequest r{};
      r.dst = {dst.bits(), q.dstW, q.dstH, dst.pitch(), PixelFormat24};
      r.src = {src.bits, q.srcW, q.srcH, src.pitch, PixelFormat24};
      r.startX = q.startX, r.stepX = q.stepX, r.startY = q.startY, r.stepY = q.stepY;
      r.method = q.method;
      r.background = q.background != 0 ? &background : nullptr;
      ResizeDispatch(r);
      bool outside = false;
      const SourceView view{src.bits, src.pitch, q.srcW, q.srcH, &outside};
      EXPECT_EQ(dst.Pixels(), Model(view, AsDispatched(q)));
      EXPECT_FALSE(outside) << "the model sampled outside the source";
      EXPECT_TRUE(dst.GuardsIntact());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Requests, Resize24To24Test, testing::ValuesIn(kRequests));

// ---- Hand-worked pictures ---------------------------------------------------------

// 2 x 2 source:  A B    A = (0, 100, 200)   B = (100, 0, 50)
//                C D    C = (200, 50, 0)    D = (40, 240, 120)
// enlarged to 4 x 4 from the first edge (step 0.5): x and y words 0, 64, 191 and the
// last-pixel word; columns 0-2 are the middle segment, column 3 the right segment;
// rows 0-2 the middle band, row 3 the bottom band.
class HandWorked : public testing::Test {
 protected:
  void SetUp() override {
    const uint8_t pixels[2][6] = {{0, 100, 200, 100, 0, 50}, {200, 50, 0, 40, 240, 120}};
    for (uint32_t y = 0; y < 2; ++y) std::memcpy(src.RowPtr(y), pixels[y], 6);
    dst.Fill(0x11);
  }
  void Run(int32_t method, const BackgroundColor* background) {
    ResizeRequest r{};
    r.dst = {dst.bits(), 4, 4, dst.pitch(), PixelFormat24};
    r.src = {src.bits(), 2, 2, src.pitch(), PixelFormat24};
    r.stepX = r.stepY = 0.5;
    r.method = method;
    r.background = background;
    Resize24To24(r);
    EXPECT_TRUE(dst.GuardsIntact());
  }
  Pixel At(uint32_t x, uint32_t y) {
    const uint8_t* p = dst.Pixel(x, y);
    return {p[0], p[1], p[2]};
  }
  test::GuardedPicture src{2, 2, 3, 3};
  test::GuardedPicture dst{4, 4, 3, 5};
};

TEST_F(HandWorked, Bilinear) {
  Run(ResizeBilinear, nullptr);
  // Row 0 (y weight 0): lerp(A, B, wx); the right column is B.
  EXPECT_EQ(At(0, 0), (Pixel{0, 100, 200}));
  EXPECT_EQ(At(1, 0), (Pixel{25, 75, 162}));
  EXPECT_EQ(At(2, 0), (Pixel{74, 25, 88}));
  EXPECT_EQ(At(3, 0), (Pixel{100, 0, 50}));
  // Row 1 (y weight 64): lerp(A, C, 64); lerp(lerp(A, B, 64), lerp(C, D, 64), 64).
  EXPECT_EQ(At(0, 1), (Pixel{50, 87, 150}));
  EXPECT_EQ(At(1, 1), (Pixel{58, 80, 129}));
  // Row 3, the last source row along x only; the corner is D.
  EXPECT_EQ(At(0, 3), (Pixel{200, 50, 0}));
  EXPECT_EQ(At(1, 3), (Pixel{160, 97, 30}));
  EXPECT_EQ(At(2, 3), (Pixel{80, 191, 89}));
  EXPECT_EQ(At(3, 3), (Pixel{40, 240, 120}));
}

// Method 2, background (10, 20, 30): x and y words 128, 64, 191, 127; column 0 is the
// left segment, row 0 the top band and row 3 the bottom band.
TEST_F(HandWorked, EdgeBlended) {
  const BackgroundColor background = 0x001E140A;
  Run(ResizeBilinearFade, &background);
  EXPECT_EQ(At(0, 0), (Pixel{7, 40, 72}));     // lerp(bg, A, floor(128 * 128 / 256))
  EXPECT_EQ(At(1, 0), (Pixel{17, 47, 96}));    // lerp(bg, lerp(A, B, 64), 128)
  EXPECT_EQ(At(3, 0), (Pixel{100, 0, 50}));    // first row, right segment: nearest B
  EXPECT_EQ(At(0, 1), (Pixel{30, 53, 90}));    // lerp(lerp(bg, A, 128), lerp(bg, C, 128), 64)
  EXPECT_EQ(At(3, 1), (Pixel{47, 39, 48}));    // lerp(bg, lerp(B, D, 64), 127)
  EXPECT_EQ(At(0, 3), (Pixel{56, 27, 22}));    // lerp(bg, C, floor(128 * 127 / 256))
  EXPECT_EQ(At(3, 3), (Pixel{40, 240, 120}));  // last row, right segment: nearest D
}

// Called directly without a background the routine blends with black.
TEST_F(HandWorked, NoBackgroundIsBlack) {
  Run(ResizeBilinearFade, nullptr);
  const std::vector<uint8_t> withNone = dst.Pixels();
  const BackgroundColor black = 0;
  Run(ResizeBilinearFade, &black);
  EXPECT_EQ(dst.Pixels(), withNone);
  EXPECT_EQ(At(0, 0), (Pixel{0, 25, 50}));  // lerp(0, A, 64)
}

// Methods 3 and 4 with steps of 2 go to the area-average driver and take no bilinear
// path; the driver alone writes the destination.
TEST_F(HandWorked, AreaAverageTakesItsOwnPath) {
  test::GuardedPicture big(8, 8, 3);
  big.FillSeeded(4);
  ResizeRequest r{};
  r.dst = {dst.bits(), 4, 4, dst.pitch(), PixelFormat24};
  r.src = {big.bits(), 8, 8, big.pitch(), PixelFormat24};
  r.stepX = r.stepY = 2.0;
  r.method = ResizeBilinear;
  Resize24To24(r);
  const std::vector<uint8_t> bilinear = dst.Pixels();
  for (int32_t method : {ResizeAreaAverage, ResizeAreaAverageBlend}) {
    dst.Fill(0x11);
    r.method = method;
    Resize24To24(r);
    EXPECT_NE(dst.Pixels(), bilinear);
    EXPECT_TRUE(dst.GuardsIntact());
  }
}

// ---- Helpers ------------------------------------------------------------------------

TEST(Resize24To24Kernels, CountZeroWritesNothingAndTheTableIsComplete) {
  const Resize24To24Kernels& k = Resize24To24KernelsScalar();
  const ResizeLineProc lines[] = {k.nearestLine, k.horizontal, k.vertical, k.topLeft,
                                  k.top,         k.topRight,   k.left,     k.inner,
                                  k.right,       k.bottomLeft, k.bottom,   k.bottomRight};
  uint8_t src[12] = {};
  uint8_t dst[6];
  std::memset(dst, 0x5A, sizeof dst);
  const uint32_t offsets[1] = {0}, weights[1] = {0x80808080}, background = 0xFFFFFF;
  ASSERT_NE(k.nearestRow, nullptr);
  k.nearestRow(dst, src, &background, offsets, 0);
  for (ResizeLineProc line : lines) {
    ASSERT_NE(line, nullptr);
    line(dst, src, &background, offsets, weights, 6, 0x80808080, 0);
  }
  for (uint8_t b : dst) EXPECT_EQ(b, 0x5A);
  SetCpuMaskForTesting(0);  // the scalar table; SIMD levels have their own tests
  EXPECT_EQ(&Resize24To24KernelsForCpu(), &k);
  SetCpuMaskForTesting(~0u);
}

// Weights 255 in a corner: lerp(bg, p00, floor(255 * 255 / 256)) = lerp(bg, p00, 254).
TEST(Resize24To24Kernels, FullCornerWeightsStopShortOfThePixel) {
  const uint8_t src[3] = {200, 100, 0};
  uint8_t dst[4] = {0, 0, 0, 0x5A};
  const uint32_t offsets[1] = {0}, weights[1] = {0xFFFFFFFF}, background = 0;
  ResizeLineTopLeft24To24(dst, src, &background, offsets, weights, 3, 0xFFFFFFFF, 1);
  EXPECT_EQ(dst[0], 198);  // floor(200 * 254 / 256)
  EXPECT_EQ(dst[1], 99);
  EXPECT_EQ(dst[2], 0);
  EXPECT_EQ(dst[3], 0x5A);
}

}  // namespace
}  // namespace korvalis
