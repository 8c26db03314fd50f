/*
 * Computes, pixel by pixel, the picture a resize is expected to produce, as a plain reference for
 * tests. ModelResize picks the sampled or the area-average path; both call MakeLayout, which uses
 * ModelAxis to give each destination column and row a source index, a weight word and a place in
 * the left, middle or right part (top, middle or bottom for rows). The pixel loops then choose a
 * formula from those parts, the method and the two pixel sizes. Source pixels are read through
 * SourceModel::At, which notes any read outside the picture. Rounding is part of the result, so
 * the order of blends and divisions matters.
 */
#include "tests/resize_pairs/pair_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

namespace korvalis::pairs_test {
namespace {

// Values whose truncation does not fit 32 bits give INT32_MIN, as the x86 conversion instruction
// does; NaN fails both comparisons and ends there too.
int64_t Trunc(double x) {
  return (x > -2147483649.0 && x < 2147483648.0) ? static_cast<int64_t>(x) : INT32_MIN;
}
// Keeps the low byte without saturating: 255.5 gives 255, but 256 gives 0.
uint32_t ByteOf(double x) {
  return static_cast<uint32_t>(Trunc(x)) & 0xFFu;
}
// Copies a byte to all four lanes, 0x80 to 0x80808080, so that every channel gets the same weight.
uint32_t Rep(uint32_t b) {
  return b * 0x01010101u;
}
uint32_t Lane(uint32_t word, int k) {
  return (word >> (8 * k)) & 0xFFu;
}

}  // namespace

// The weight counts in 256ths, so the largest, 255, stops just short of b: from 0 to 255 it gives
// 254. The floor matters when b is below a: from 1 to 0 at weight 128, d is -128 and the result is
// 0, where plain C++ division would leave 1.
int LerpModel(int a, int b, uint32_t w) {
  const int d = (b - a) * static_cast<int>(w);
  return a + (d >= 0 ? d / 256 : -((-d + 255) / 256));  // floor division
}

Lanes4 LerpLanesModel(const Lanes4& a, const Lanes4& b, uint32_t word) {
  Lanes4 out;
  for (int k = 0; k < 4; ++k) out[k] = LerpModel(a[k], b[k], Lane(word, k));
  return out;
}

// A position outside the picture sets outside_ and yields zeros instead of touching memory, so a
// stray read shows up without a crash. A 24-bit source has 0 in the fourth lane.
Lanes4 SourceModel::At(int64_t x, int64_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    outside_ = true;
    return {0, 0, 0, 0};
  }
  const uint8_t* p = row0_ + static_cast<ptrdiff_t>(y) * pitch_ + x * bpp_;
  return {p[0], p[1], p[2], bpp_ == 4 ? p[3] : 0};
}

void PrintTo(const Geometry& g, std::ostream* os) {
  *os << g.srcW << "x" << g.srcH << " -> " << g.dstW << "x" << g.dstH << " x " << g.startX << "+"
      << g.stepX << " y " << g.startY << "+" << g.stepY << " bg " << std::hex << g.background
      << std::dec;
}

Geometry AsDispatched(Geometry g) {
  // The negated comparisons also send a NaN step this way. One axis below 2 is enough: method 4
  // with steps 3 and 1.5 becomes 2.
  if (!(g.stepX >= 2.0) || !(g.stepY >= 2.0)) {
    if (g.method == 4) g.method = 2;
    if (g.method == 3) g.method = 1;
  }
  // Comes last so that a side of one pixel forces method 0 whatever the steps decided.
  if (g.srcW == 1 || g.srcH == 1 || g.dstW == 1 || g.dstH == 1) g.method = 0;
  return g;
}

// ---- Sampling tables ------------------------------------------------------------

AxisModel ModelAxis(uint32_t count, uint32_t srcCount, double start, double step, uint32_t mode) {
  // Walks the destination positions once, keeping pos as the source position of each. Entries
  // before begin or from end on are edges; those between are the middle. What a word holds depends
  // on the mode: a blend weight in each lane for 1, 2 and 5, and for 3 and 4 a box length in the
  // low 16 bits, with mode 4 adding the uncovered share, out of 255, above it. Mode 6 uses a plain
  // number in the middle and the box form at its edges.
  AxisModel a;
  a.index.assign(count, 0);
  a.word.assign(count, 0);
  a.begin = 0;
  a.end = count;
  const int64_t n = srcCount;
  const double nd = srcCount;
  // begin only grows and end only shrinks. On a small picture begin can pass end, and the users of
  // the table decide which side wins.
  auto left = [&](uint32_t i) { a.begin = std::max(a.begin, i + 1); };
  auto right = [&](uint32_t i) { a.end = std::min(a.end, i); };

  if (mode == 5) {
    // Rows go in pairs: destination rows 2j and 2j + 1 take source rows 2r and 2r + 1 and share
    // one weight, so all positions here count pairs, not rows.
    const int64_t np = n / 2;
    const double npd = static_cast<double>(np);
    bool pairLeft = false;
    double pos = start + step / 2 - 0.5;
    for (uint32_t j = 0; j < count / 2; ++j, pos += step) {
      const int64_t s = Trunc(pos + 1e-9);
      int64_t r = 0;
      uint32_t w = 0;
      bool pairRight = false;
      pairLeft = false;
      if (pos < -step) {
        pairLeft = true;
      } else if (pos > npd - 1 + step) {
        r = np - 1, w = 0xFFFFFFFFu, pairRight = true;
      } else if (s < 0) {
        // The weight climbs over one step before the first pair: at step 3 and pos -1.5 it is 0.5
        // * 255 + 0.5, truncated to 128.
        w = Rep(ByteOf((pos + step) / step * 255 + 0.5)), pairLeft = true;
      } else if (s >= np - 1) {
        r = np - 1, pairRight = true;
        w = Rep(255 - ByteOf((pos - (npd - 1)) / step * 255 + 0.5));
      } else {
        r = s;
        const double f = pos - s;
        w = f > 0 ? Rep(ByteOf(f * 255 + 0.5)) : 0;
      }
      a.index[2 * j] = 2 * r;
      a.index[2 * j + 1] = 2 * r + 1;
      a.word[2 * j] = a.word[2 * j + 1] = w;
      if (pairLeft) a.begin = std::max(a.begin, 2 * j + 2);
      if (pairRight) a.end = std::min(a.end, 2 * j);
    }
    // An odd last row takes the rows and the word of the row before it (the library's
    // choice for the entry the pairs leave out), and is a top row after a left pair.
    if (count % 2 != 0) {
      // A single row never enters the loop above, so there is no earlier row to copy and it is set
      // up as a top row.
      if (count == 1) {
        a.index[0] = 0, a.word[0] = 0, pairLeft = true;
      } else {
        a.index[count - 1] = a.index[count - 2];
        a.word[count - 1] = a.word[count - 2];
      }
      // With 5 rows and a left pair in rows 2 and 3, begin goes from 4 to 5, so row 4 is a top row
      // as well.
      if (pairLeft) a.begin = count;
    }
    return a;
  }

  if (mode == 3 || mode == 4) {
    const bool coverage = mode == 4;
    double pos = start;
    for (uint32_t i = 0; i < count; ++i, pos += step) {
      // p1 is computed just as the next entry's p0 will be, so neighbouring boxes meet without gap
      // or overlap. At step 2.5 from 0 the first box covers pixels 0 and 1, the second 2 to 4. The
      // 1e-9 lets a position that summed to slightly under a whole number count as that number.
      const int64_t p0 = Trunc(pos + 1e-9);
      const int64_t p1 = Trunc(pos + step + 1e-9);
      int64_t& x = a.index[i];
      uint32_t& w = a.word[i];
      // The box ends before the source's first whole pixel: its length is 0 and, with coverage,
      // its uncovered share is the full 255.
      if (p1 <= 0) {
        x = 0, w = coverage ? 0x00FF0000u : 0, left(i);
      } else if (p0 > n - 1) {
        x = n - 1, w = coverage ? 0x00FF0000u : 0, right(i);
      } else if (p0 < 0) {
        // A box that runs past both ends counts the source's own pixels only.
        x = 0, w = static_cast<uint32_t>(std::min(p1, n)), left(i);
        if (coverage) {
          // At step 4 and pos -2 half the box is covered: 63.75 * 2 + 0.5 gives 128, the uncovered
          // share is 127 and the word is 0x007F0002.
          const uint32_t covered = static_cast<uint32_t>(Trunc(255 / step * (pos + step) + 0.5));
          w |= ((255u - covered) & 0xFFu) << 16;
        }
      } else if (p1 > n - 1) {
        // A box that ends exactly at the source's end comes here too and counts as an edge. With n
        // 4 and step 2 the second box has p1 = 4, length 2 and an uncovered share of 0.
        x = p0, w = static_cast<uint32_t>(n - p0), right(i);
        if (coverage) {
          uint32_t u = static_cast<uint32_t>(Trunc(255 - (255 / step * (nd - pos) + 0.5)));
          if (u > 255) u = 255;
          w |= u << 16;
        }
      } else {
        x = p0, w = static_cast<uint32_t>(p1 - p0);
      }
    }
    return a;
  }

  double pos = start;  // mode 6
  // Nearest samples the middle of the step, bilinear half a pixel earlier because it blends s with
  // s + 1. At step 3 from 0 that is 1.5, so pixel 1, against 1.0, so pixel 1 at weight 0.
  if (mode == 0) pos = start + step / 2;
  if (mode == 1 || mode == 2) pos = start + step / 2 - 0.5;
  for (uint32_t i = 0; i < count; ++i, pos += step) {
    const int64_t s = Trunc(pos + 1e-9);
    int64_t& x = a.index[i];
    uint32_t& w = a.word[i];
    if (mode == 0) {
      if (s < 0) {
        x = 0, left(i);
      } else if (s >= n - 1) {
        x = n - 1, right(i);
      } else {
        x = s;
      }
    } else if (mode == 1 || mode == 2) {
      const bool fade = mode == 2;
      if (pos < -step) {
        x = 0, w = 0, left(i);
      } else if (pos > nd - 1 + step) {
        // Far past the end, fade has no weight left for the source, while the clamped form keeps
        // the last pixel at full weight.
        x = n - 1, w = fade ? 0 : 0xFFFFFFFFu, right(i);
      } else if (fade ? pos < 0 : s < 0) {
        // Truncation turns -0.5 into 0, so a test on s would miss it; fade has to look at pos
        // itself. At step 2 and pos -1 the fade weight is 128.
        x = 0, w = fade ? Rep(ByteOf((pos + step) / step * 255 + 0.5)) : 0, left(i);
      } else if (s >= n - 1) {
        x = n - 1, right(i);
        // The fade falls from 255 at the last pixel to 0 one step later: with n 4, step 2 and pos
        // 4 it is 255 - 128 = 127.
        w = fade ? Rep(255 - ByteOf((pos - (nd - 1)) / step * 255 + 0.5)) : 0xFFFFFFFFu;
      } else {
        const double f = pos - s;
        // The 1e-9 above can lift s just past pos, which makes f slightly negative; the test turns
        // that into weight 0.
        x = s, w = f > 0 ? Rep(ByteOf(f * 255 + 0.5)) : 0;
      }
    } else {  // mode 6
      const double k = step / 2 - 1.5;
      if (s < 0 && pos + step < 1e-12) {
        x = 0, w = 0x00FF0000u, left(i);
      } else if (s < 0) {
        const uint32_t covered = static_cast<uint32_t>(Trunc(255 / step * (pos + step) + 0.5));
        x = 0, w = 1u | ((255u - covered) & 0xFFu) << 16, left(i);
      } else if (s > n - 1) {
        x = n - 1, w = 0x00FF0000u, right(i);
      } else if (s >= n - 2 && pos + step >= nd) {
        uint32_t u = static_cast<uint32_t>(Trunc(255 - (255 / step * (nd - pos) + 0.5)));
        if (u > 255) u = 255;
        x = s, w = static_cast<uint32_t>(n - s) | u << 16, right(i);
      } else if (s >= n - 2) {
        x = s, w = static_cast<uint32_t>(n - s), right(i);
      } else {
        // This number is not repeated over the lanes: at step 4 on a whole position it is 0.5 *
        // 255 / 24, so 5 in the lowest lane only. Below step 3 it can be negative and fills the
        // upper lanes as well: step 1 on a whole position gives -42, the word 0xFFFFFFD6.
        x = s, w = static_cast<uint32_t>(Trunc((k + pos - s) * 255 / (6 * step)));
      }
    }
  }
  return a;
}

// ---- The routines ---------------------------------------------------------------

namespace {

enum Band { kTop, kMiddle, kBottom };
enum Seg { kLeft, kMid, kRight };

struct Layout {
  AxisModel ax, ay;
  uint32_t xBegin, xEnd, middleCount;
  Seg SegOf(uint32_t c) const {
    if (c >= xEnd) return kRight;  // the right segment runs last and wins an overlap
    if (c < xBegin) return kLeft;
    return kMid;
  }
  Band BandOf(uint32_t r) const {
    // Rows settle an overlap the other way round from columns: top is tested first and wins.
    if (r < ay.begin) return kTop;
    if (r < ay.end) return kMiddle;
    return kBottom;
  }
};

// The right-segment clamp of each pair.
uint32_t ClampedXEnd(uint32_t srcBpp, uint32_t dstBpp, uint32_t xBegin, uint32_t xEnd,
                     uint32_t dstW) {
  const bool twoSided = dstBpp == 3;  // both pairs with a 24-bit destination
  const bool upper = srcBpp == 3;     // 24 to 32, and 24 to 24 after its two-sided clamp
  if (twoSided) {
    // A 24-bit destination always leaves its last column to the right segment unless the left one
    // already reaches it. The second clamp has no such lower bound: for 24 to 24 with dstW 4 and
    // xBegin 4, the first gives 4 and the second 3, so the segments overlap.
    const uint32_t m = std::min(xEnd, dstW - 1);
    xEnd = m < xBegin ? xBegin : m;
  }
  if (upper) xEnd = std::min(xEnd, dstW - 1);
  return xEnd;
}

Layout MakeLayout(const Geometry& g, uint32_t srcBpp, uint32_t dstBpp, uint32_t method) {
  Layout l;
  // Only rows are paired in method 5; its columns use the clamped bilinear table.
  l.ax = ModelAxis(g.dstW, g.srcW, g.startX, g.stepX, method == 5 ? 1 : method);
  l.ay = ModelAxis(g.dstH, g.srcH, g.startY, g.stepY, method);
  l.xBegin = l.ax.begin;
  l.xEnd = ClampedXEnd(srcBpp, dstBpp, l.ax.begin, l.ax.end, g.dstW);
  const uint32_t rightCount = g.dstW - l.xEnd;
  // When the left and right segments together fill the row there is no middle, and the test keeps
  // the unsigned subtraction from wrapping.
  l.middleCount = l.xBegin + rightCount < g.dstW ? l.xEnd - l.xBegin : 0;
  return l;
}

Lanes4 LanesOfWord(uint32_t word) {
  return {static_cast<int>(Lane(word, 0)), static_cast<int>(Lane(word, 1)),
          static_cast<int>(Lane(word, 2)), static_cast<int>(Lane(word, 3))};
}

// Dividing by 256 loses a little even at full weight: 255 and 255 give 254, 128 and 128 give 64.
uint32_t Joint(uint32_t wx, uint32_t wy) {
  uint32_t word = 0;
  for (int k = 0; k < 4; ++k) word |= ((Lane(wx, k) * Lane(wy, k)) / 256) << (8 * k);
  return word;
}

// Stores the lanes of a pixel the resize helpers make: a 32-bit pixel made from a 24-bit
// source has X = 0xFF.
void StoreResized(uint8_t* p, const Lanes4& v, uint32_t srcBpp, uint32_t dstBpp) {
  for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(v[k]);
  if (dstBpp == 4) p[3] = srcBpp == 3 ? 0xFF : static_cast<uint8_t>(v[3]);
}

// Methods 0, 1, 2, 5, 6 (and values above 6, as 1).
void ModelSampled(const SourceModel& src, uint32_t dstBpp, const Geometry& g, uint32_t method,
                  std::vector<uint8_t>& out) {
  const uint32_t sb = src.bpp();
  const Layout l = MakeLayout(g, sb, dstBpp, method);
  const Lanes4 bg = LanesOfWord(g.background);
  const bool is32To32 = sb == 4 && dstBpp == 4;
  const bool is24To24 = sb == 3 && dstBpp == 3;
  // Columns match one to one here, so the middle needs no horizontal blend.
  const bool verticalOnly = is32To32 && g.startX == 0.0 && g.dstW == g.srcW;
  for (uint32_t r = 0; r < g.dstH; ++r) {
    const int64_t sy = l.ay.index[r];
    const uint32_t wy = l.ay.word[r];
    const Band band = l.BandOf(r);
    for (uint32_t c = 0; c < g.dstW; ++c) {
      const int64_t sx = l.ax.index[c];
      const uint32_t wx = l.ax.word[c];
      const Seg seg = l.SegOf(c);
      // These are lambdas so that each neighbour is read only by the formula that uses it.
      // Fetching sx + 1 up front would mark a read outside the source at the last column even
      // where no formula needs it.
      auto p00 = [&] { return src.At(sx, sy); };
      auto p01 = [&] { return src.At(sx + 1, sy); };
      auto p10 = [&] { return src.At(sx, sy + 1); };
      auto p11 = [&] { return src.At(sx + 1, sy + 1); };
      auto inner = [&] {
        return LerpLanesModel(LerpLanesModel(p00(), p01(), wx), LerpLanesModel(p10(), p11(), wx),
                              wy);
      };
      auto edgeRow = [&] { return LerpLanesModel(bg, LerpLanesModel(p00(), p01(), wx), wy); };
      auto edgeColumn = [&] {
        return LerpLanesModel(LerpLanesModel(bg, p00(), wx), LerpLanesModel(bg, p10(), wx), wy);
      };
      // Blends the two rows first and the background last, the reverse of edgeColumn. Each blend
      // rounds down, so the two orders can differ by a small amount.
      auto edgeRight = [&] { return LerpLanesModel(bg, LerpLanesModel(p00(), p10(), wy), wx); };
      // One blend with the product of the weights, against two blends in cornerSteps. For
      // background 0, pixel 210 and both weights 100, this gives 39 * 210 / 256 = 31, while the
      // steps give 82 and then 32.
      auto cornerJoint = [&] { return LerpLanesModel(bg, p00(), Joint(wx, wy)); };
      auto cornerSteps = [&] { return LerpLanesModel(bg, LerpLanesModel(bg, p00(), wx), wy); };

      Lanes4 v;
      if (method == 0) {
        v = src.At(g.srcW == g.dstW ? c : sx, sy);
      } else if (is32To32) {
        if (band != kMiddle) {
          v = seg == kMid ? edgeRow() : cornerJoint();
        } else if (verticalOnly && (wy == 0 || wy == 0xFFFFFFFFu)) {
          v = src.At(c, wy == 0 ? sy : sy + 1);
        } else if (seg == kLeft) {
          v = edgeColumn();
        } else if (seg == kRight) {
          v = edgeRight();
        } else if (verticalOnly) {
          const int64_t i = c - l.xBegin;  // columns one to one from the first pixel
          v = LerpLanesModel(src.At(i, sy), src.At(i, sy + 1), wy);
        } else if (wy == 0) {
          v = LerpLanesModel(p00(), p01(), wx);
        } else if (wy == 0xFFFFFFFFu) {
          v = LerpLanesModel(p10(), p11(), wx);
        } else {
          v = inner();
        }
      } else if (method == 2) {
        // In the middle rows the right segment uses edgeColumn, except in 24 to 24, which blends
        // the rows first.
        if (band == kMiddle) {
          if (seg == kMid)
            v = inner();
          else if (seg == kLeft || !is24To24)
            v = edgeColumn();
          else
            v = edgeRight();
        } else if (seg == kMid) {
          v = edgeRow();
        } else if (seg == kRight) {
          // Nearest samples: on every top and bottom row in 24/32 and 32/24, on the first
          // and the last row only in 24/24.
          const bool nearest =
              !is24To24 || (band == kTop && r == 0) || (band == kBottom && r == g.dstH - 1);
          v = nearest ? p00() : cornerJoint();
        } else {
          v = is24To24 ? cornerJoint() : cornerSteps();
        }
      } else {  // clamped bilinear
        // The background plays no part here: side columns blend only vertically, top and bottom
        // rows only horizontally, and corners copy one pixel.
        if (band == kMiddle) {
          v = seg == kMid ? inner() : LerpLanesModel(p00(), p10(), wy);
        } else {
          v = seg == kMid ? LerpLanesModel(p00(), p01(), wx) : p00();
        }
      }
      StoreResized(&out[(static_cast<size_t>(r) * g.dstW + c) * dstBpp], v, sb, dstBpp);
    }
  }
}

// ---- Area average ---------------------------------------------------------------

struct BoxSums {
  uint64_t s[4] = {0, 0, 0, 0};
};

BoxSums SumBox(const SourceModel& src, int64_t x0, int64_t y0, uint32_t cols, uint32_t rows) {
  BoxSums b;
  for (uint32_t y = 0; y < rows; ++y) {
    for (uint32_t x = 0; x < cols; ++x) {
      const Lanes4 p = src.At(x0 + x, y0 + y);
      for (int k = 0; k < 4; ++k) b.s[k] += static_cast<uint64_t>(p[k]);
    }
  }
  return b;
}

bool PowerOfTwo(uint32_t n) {
  return n != 0 && (n & (n - 1)) == 0;
}

// A row kernel's pixel: the box average by the divide tail (for a box of a power-of-two
// size the tail is the exact floor; the model takes only such boxes to the kernels).
void KernelPixel(const SourceModel& src, uint32_t dstBpp, int64_t sx, int64_t sy, uint32_t h,
                 uint32_t k, uint8_t* p) {
  if (h == 0) {
    for (uint32_t b = 0; b < dstBpp; ++b) p[b] = 0;
    return;
  }
  const uint32_t n = h * k;
  // Records a test failure but does not stop, so the division below still runs. The caller skips k
  // == 0 and h == 0 has returned, so n is not zero there.
  if (!PowerOfTwo(n)) {
    ADD_FAILURE() << "the model takes only boxes of a power-of-two size to the row kernels";
  }
  const BoxSums b = SumBox(src, sx, sy, h, k);
  for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(b.s[c] / n);
  if (dstBpp == 4) p[3] = src.bpp() == 3 ? 0xFF : static_cast<uint8_t>(b.s[3] / n);
}

// AreaShrinkLineAnySize's pixel: the exact floor of the average of B, G, R; an empty box
// leaves the pixel; X is never written.
void AnySizePixel(const SourceModel& src, int64_t sx, int64_t sy, uint32_t h, uint32_t k,
                  uint8_t* p) {
  const uint32_t n = h * k;
  if (n == 0) return;
  const BoxSums b = SumBox(src, sx, sy, h, k);
  for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(b.s[c] / n);
}

// AreaShrinkLineBlendEdge's pixel with the black background the routines pass.
void BlendEdgePixel(const SourceModel& src, int64_t sx, int64_t sy, uint32_t xWord, uint32_t yWord,
                    uint8_t* p) {
  const uint32_t h = xWord & 0xFFFF, k = yWord & 0xFFFF;
  const uint64_t ax = 255 - (xWord >> 16), ay = 255 - (yWord >> 16);
  // A fully covered box gets 255 * 255 >> 8 = 254, not 255, so a plain 255 area comes out as 254.
  const uint64_t a = (ax * ay) >> 8;
  const uint32_t n = h * k;
  if (n == 0) {
    for (int c = 0; c < 3; ++c) p[c] = 0;
    return;
  }
  const BoxSums b = SumBox(src, sx, sy, h, k);
  // Scales by the coverage before dividing by n, and by 255 last; another order would round
  // differently.
  for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((b.s[c] * a / n) / 255);
}

void ModelAreaAverage(const SourceModel& src, uint32_t dstBpp, const Geometry& g, uint32_t method,
                      std::vector<uint8_t>& out) {
  const Layout l = MakeLayout(g, src.bpp(), dstBpp, method);
  const int64_t maxBox = std::max(Trunc(g.stepX), Trunc(g.stepY));
  // The limit is on the truncated step: 15.9 still goes to the kernels, although some of its boxes
  // are 16 pixels long.
  const bool kernels = maxBox <= 15;
  auto pixel = [&](uint32_t r, uint32_t c) {
    return &out[(static_cast<size_t>(r) * g.dstW + c) * dstBpp];
  };
  auto plain = [&](uint32_t r, uint32_t c) {
    const uint32_t k = l.ay.word[r], h = l.ax.word[c];
    if (kernels) {
      // A row box of length 0 leaves the row as it was, while an empty column box in a row that is
      // not empty is written as zeros by KernelPixel.
      if (k != 0) KernelPixel(src, dstBpp, l.ax.index[c], l.ay.index[r], h, k, pixel(r, c));
    } else {
      AnySizePixel(src, l.ax.index[c], l.ay.index[r], h, k, pixel(r, c));
    }
  };
  auto blend = [&](uint32_t r, uint32_t c) {
    BlendEdgePixel(src, l.ax.index[c], l.ay.index[r], l.ax.word[c], l.ay.word[r], pixel(r, c));
  };
  for (uint32_t r = 0; r < g.dstH; ++r) {
    if (method == 3) {
      for (uint32_t c = 0; c < g.dstW; ++c) plain(r, c);
      continue;
    }
    const bool middleRow = r >= l.ay.begin && r < l.ay.end;
    if (!middleRow) {
      for (uint32_t c = 0; c < g.dstW; ++c) blend(r, c);
      continue;
    }
    // The right part runs last, so where the segments overlap its pixels replace those of the
    // left.
    for (uint32_t c = 0; c < l.xBegin; ++c) blend(r, c);
    for (uint32_t c = l.xBegin; c < l.xBegin + l.middleCount; ++c) plain(r, c);
    for (uint32_t c = l.xEnd; c < g.dstW; ++c) blend(r, c);
  }
}

}  // namespace

std::vector<uint8_t> ModelResize(const SourceModel& src, uint32_t dstBpp, const Geometry& g,
                                 const std::vector<uint8_t>& before) {
  // Starting from the earlier bytes keeps whatever a routine does not write, such as the X byte of
  // the blended edges or a pixel with an empty box. The buffer holds rows without padding, so
  // before must have dstW * dstH * dstBpp bytes.
  std::vector<uint8_t> out = before;
  // A negative method becomes a huge unsigned value and so also ends up as 1. The method is used
  // as given; AsDispatched is not applied here.
  uint32_t method = static_cast<uint32_t>(g.method);
  if (method > 6) method = 1;  // the library runs methods above 6 as bilinear
  if (method == 3 || method == 4) {
    ModelAreaAverage(src, dstBpp, g, method, out);
  } else {
    ModelSampled(src, dstBpp, g, method, out);
  }
  return out;
}

}  // namespace korvalis::pairs_test
