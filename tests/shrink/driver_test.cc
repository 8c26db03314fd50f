// The four image drivers: plain and edge-blended paths, the choice between the row kernels
// and the any-size routine, bands and segments, the fourth byte, memory bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "shrink/area_shrink.h"
#include "tests/shrink/shrink_test_helpers.h"
#include "tests/support/pictures.h"

namespace korvalis {
namespace {

using test::AreaAxis;
using test::FamilyInfo;
using test::GuardedPicture;
using test::kFamilies;

constexpr uint8_t kUnwritten = 0x5A;

// The request a resize routine builds from its two tables: xEnd clamped by the family's rule
// (two-sided for 24-bit destinations, upper for 24 to 32, none for 32 to 32), the segments
// and bands from the inside bounds, background 0.
AreaShrinkRequest MakeRequest(const FamilyInfo& f, GuardedPicture& dst, const uint8_t* srcBits,
                              int32_t srcPitch, const AreaAxis& x, const AreaAxis& y,
                              int32_t maxBox, uint32_t edgeBlend) {
  const uint32_t dstW = dst.width();
  uint32_t xBegin = x.insideBegin, xEnd = x.insideEnd;
  if (f.dstBytes == 3) {
    const uint32_t m = std::min(xEnd, dstW - 1);
    xEnd = m < xBegin ? xBegin : m;
  }
  if (f.family == AreaShrinkFamily::k24To24 || f.family == AreaShrinkFamily::k24To32) {
    xEnd = std::min(xEnd, dstW - 1);
  }
  const uint32_t rightCount = dstW - xEnd;
  const uint32_t middleCount = xBegin + rightCount < dstW ? xEnd - xBegin : 0;
  AreaShrinkRequest q{};
  q.dst = dst.bits();
  q.srcBits = srcBits;
  q.xCounts = x.words.data();
  q.xOffsets = x.offsets.data();
  q.yCounts = y.words.data();
  q.yOffsets = y.offsets.data();
  q.dstWidth = dstW;
  q.dstHeight = dst.height();
  q.dstPitch = dst.pitch();
  q.maxBox = maxBox;
  q.xRightStart = xEnd;
  q.yBottomStart = y.insideEnd;
  q.xLeftWidth = xBegin;
  q.yTopRows = y.insideBegin;
  q.middleWidth = middleCount;
  q.rightWidth = rightCount;
  q.middleByteOffset = xBegin * f.dstBytes;
  q.rightByteOffset = xEnd * f.dstBytes;
  q.srcPitch = srcPitch;
  q.background = 0;
  q.edgeBlend = edgeBlend;
  return q;
}

// What the request makes of a destination whose pixels were `before` (top row first), pixel
// by pixel, by the rules of the two paths.
std::vector<uint8_t> ExpectedImage(const FamilyInfo& f, const AreaShrinkRequest& q,
                                   std::vector<uint8_t> image) {
  const bool kernels = q.maxBox <= 15;
  auto pixelAt = [&](uint32_t r, uint32_t j) {
    return &image[(static_cast<size_t>(r) * q.dstWidth + j) * f.dstBytes];
  };
  auto boxFirst = [&](uint32_t r, uint32_t j) {
    return q.srcBits + static_cast<int32_t>(q.yOffsets[r]) + static_cast<int32_t>(q.xOffsets[j]);
  };
  auto average = [&](uint32_t r, uint32_t j) {
    const uint32_t rows = q.yCounts[r], columns = q.xCounts[j];
    uint8_t* out = pixelAt(r, j);
    if (kernels) {
      if (rows == 0 || rows > 16) return;
      if (columns == 0) {
        std::memset(out, 0, f.dstBytes);
        return;
      }
      const test::ListedTail& tail = test::ListedTailOf(f.family, rows, columns);
      const uint32_t lanes = f.family == AreaShrinkFamily::k32To32 ? 4 : 3;
      for (uint32_t c = 0; c < lanes; ++c) {
        out[c] = static_cast<uint8_t>(test::EvaluateListedTail(
            tail, static_cast<uint32_t>(
                      test::BoxSum(boxFirst(r, j), q.srcPitch, f.srcBytes, rows, columns, c))));
      }
      if (f.family == AreaShrinkFamily::k24To32) out[3] = 0xFF;
    } else {
      if (rows == 0 || columns == 0) return;
      for (uint32_t c = 0; c < 3; ++c) {
        out[c] = static_cast<uint8_t>(
            test::BoxSum(boxFirst(r, j), q.srcPitch, f.srcBytes, rows, columns, c) /
            (static_cast<uint64_t>(rows) * columns));
      }
    }
  };
  auto blend = [&](uint32_t r, uint32_t j) {
    const uint32_t xw = q.xCounts[j], yw = q.yCounts[r];
    for (uint32_t c = 0; c < 3; ++c) {
      const uint64_t sum =
          test::BoxSum(boxFirst(r, j), q.srcPitch, f.srcBytes, yw & 0xFFFF, xw & 0xFFFF, c);
      pixelAt(r, j)[c] =
          static_cast<uint8_t>(test::BlendValue(sum, xw, yw, (q.background >> (8 * c)) & 0xFF));
    }
  };
  for (uint32_t r = 0; r < q.dstHeight; ++r) {
    const bool edgeRow = q.edgeBlend != 0 && (r < q.yTopRows || r >= q.yBottomStart);
    for (uint32_t j = 0; j < q.dstWidth; ++j) {
      if (q.edgeBlend == 0) {
        average(r, j);
      } else if (edgeRow || j < q.xLeftWidth ||
                 (j >= q.xRightStart && j < q.xRightStart + q.rightWidth)) {
        blend(r, j);
      } else if (j < q.xLeftWidth + q.middleWidth) {
        average(r, j);
      }
    }
  }
  return image;
}

class Drivers : public testing::TestWithParam<FamilyInfo> {};

// A source of 9 x 9 pixels of 100 into 3 x 3, boxes of 3 x 3: the kernels' tail gives 99
// (maxBox 15), the any-size routine the exact 100 (maxBox 16). X of a 32-bit destination:
// 0xFF from 24-bit sources and the averaged X from 32-bit ones on the kernel path, kept on
// the any-size path.
TEST_P(Drivers, PathIsChosenByMaxBox) {
  const FamilyInfo& f = GetParam();
  GuardedPicture src(9, 9, f.srcBytes);
  src.Fill(100);
  const AreaAxis x = test::BuildAreaAxis(3, 3, 9, f.srcBytes, 0, 3);
  const AreaAxis y = test::BuildAreaAxis(3, 3, 9, src.pitch(), 0, 3);
  struct Case {
    int32_t maxBox;
    uint8_t colour;
  };
  const Case kCases[] = {{15, 99}, {16, 100}, {-5, 99}, {1000, 100}};
  for (const Case& c : kCases) {
    GuardedPicture dst(3, 3, f.dstBytes);
    dst.Fill(kUnwritten);
    f.image(MakeRequest(f, dst, src.bits(), src.pitch(), x, y, c.maxBox, 0));
    std::vector<uint8_t> pixel(f.dstBytes, c.colour);
    if (f.dstBytes == 4) {
      const bool kernel = c.maxBox <= 15;
      pixel[3] = !kernel ? kUnwritten : f.srcBytes == 3 ? 0xFF : 99;
    }
    for (uint32_t r = 0; r < 3; ++r) {
      for (uint32_t j = 0; j < 3; ++j) {
        EXPECT_EQ(std::vector<uint8_t>(dst.Pixel(j, r), dst.Pixel(j, r) + f.dstBytes), pixel)
            << "maxBox " << c.maxBox << " pixel " << j << "," << r;
      }
    }
    EXPECT_TRUE(dst.GuardsIntact());
  }
}

// maxBox 16 sends even 2 x 2 boxes to the any-size routine: a column count of 0 writes
// black on the kernel path and nothing on the any-size path; a row count of 0 writes
// nothing on either.
TEST_P(Drivers, EmptyColumnsAndRowsOnBothPaths) {
  const FamilyInfo& f = GetParam();
  GuardedPicture src(4, 4, f.srcBytes);
  src.Fill(100);
  AreaAxis x, y;
  x.words = {2, 0, 2};
  x.offsets = {0, 0, 2 * f.srcBytes};
  y.words = {2, 0, 2};
  y.offsets = {0, 0, static_cast<uint32_t>(2 * src.pitch())};
  x.insideEnd = y.insideEnd = 3;
  for (int32_t maxBox : {15, 16}) {
    GuardedPicture dst(3, 3, f.dstBytes);
    dst.Fill(kUnwritten);
    f.image(MakeRequest(f, dst, src.bits(), src.pitch(), x, y, maxBox, 0));
    const bool kernel = maxBox == 15;
    std::vector<uint8_t> full(f.dstBytes, 100), black(f.dstBytes, 0),
        untouched(f.dstBytes, kUnwritten);
    if (f.dstBytes == 4) full[3] = !kernel ? kUnwritten : f.srcBytes == 3 ? 0xFF : 100;
    for (uint32_t r = 0; r < 3; ++r) {
      for (uint32_t j = 0; j < 3; ++j) {
        const std::vector<uint8_t>& expected = r == 1   ? untouched
                                               : j == 1 ? (kernel ? black : untouched)
                                                        : full;
        EXPECT_EQ(std::vector<uint8_t>(dst.Pixel(j, r), dst.Pixel(j, r) + f.dstBytes), expected)
            << "maxBox " << maxBox << " pixel " << j << "," << r;
      }
    }
  }
}

// 10 x 10 pixels of 200 into 4 x 4 with start -1.5 and step 3 on both axes, edges blended:
// the words are 0x007F0001, 3, 3, 0x002A0003 at pixels 0, 1, 4, 7, so the first row and
// column are half outside the source (127 uncovered), the last ones 42/255 outside.
// a = ((255 - ux) x (255 - uy)) >> 8 and value = floor(200 a / 255); the middle 2 x 2 are
// 3 x 3 kernel boxes: (1800 + 900 + 450 + 28 + 14 + 7) >> 4 = 199.
TEST_P(Drivers, EdgeBlendingWithANegativeStart) {
  const FamilyInfo& f = GetParam();
  GuardedPicture src(10, 10, f.srcBytes);
  src.Fill(200);
  const AreaAxis x = test::BuildAreaAxis(4, 4, 10, f.srcBytes, -1.5, 3);
  const AreaAxis y = test::BuildAreaAxis(4, 4, 10, src.pitch(), -1.5, 3);
  ASSERT_EQ(x.words, (std::vector<uint32_t>{0x007F0001u, 3, 3, 0x002A0003u}));
  ASSERT_EQ(x.offsets, (std::vector<uint32_t>{0, 1 * f.srcBytes, 4 * f.srcBytes, 7 * f.srcBytes}));
  // With maxBox 16 the middle pixels are exact any-size averages, 200, and keep X.
  for (int32_t maxBox : {3, 16}) {
    GuardedPicture dst(4, 4, f.dstBytes);
    dst.Fill(kUnwritten);
    const AreaShrinkRequest q = MakeRequest(f, dst, src.bits(), src.pitch(), x, y, maxBox, 1);
    EXPECT_EQ(q.xLeftWidth, 1u);
    EXPECT_EQ(q.middleWidth, 2u);
    EXPECT_EQ(q.xRightStart, 3u);
    EXPECT_EQ(q.yTopRows, 1u);
    EXPECT_EQ(q.yBottomStart, 3u);
    f.image(q);
    const uint8_t m = maxBox == 3 ? 199 : 200;
    const uint8_t kExpected[4][4] = {
        {50, 99, 99, 83}, {99, m, m, 166}, {99, m, m, 166}, {83, 166, 166, 138}};
    for (uint32_t r = 0; r < 4; ++r) {
      for (uint32_t j = 0; j < 4; ++j) {
        const uint8_t* p = dst.Pixel(j, r);
        EXPECT_EQ(p[0], kExpected[r][j]) << j << "," << r;
        EXPECT_EQ(p[1], kExpected[r][j]) << j << "," << r;
        EXPECT_EQ(p[2], kExpected[r][j]) << j << "," << r;
        if (f.dstBytes == 4) {
          const bool kernel = maxBox == 3 && r >= 1 && r <= 2 && j >= 1 && j <= 2;
          const uint8_t fourth = !kernel ? kUnwritten : f.srcBytes == 3 ? 0xFF : 199;
          EXPECT_EQ(p[3], fourth) << j << "," << r;
        }
      }
    }
    EXPECT_TRUE(dst.GuardsIntact());
  }
}

// Random pixels, top-down and bottom-up, both methods, both paths, against the rules.
TEST_P(Drivers, RandomPicturesFollowTheRules) {
  const FamilyInfo& f = GetParam();
  struct Case {
    uint32_t srcW, srcH, dstW, dstH;
    double startX, stepX, startY, stepY;
  };
  const Case kCases[] = {
      {37, 23, 11, 7, 0, 37.0 / 11, 0, 23.0 / 7},
      {50, 41, 9, 8, -2.25, 6.1, -4.5, 6},
      {64, 70, 4, 4, 3.5, 15.9, -7, 16.5},  // boxes of 16 and 17
      {100, 90, 5, 5, -10, 25, 1.5, 17.75},
      {20, 20, 6, 6, -25, 3, -30, 2.5},  // every column and row before the source
  };
  for (const Case& c : kCases) {
    for (bool bottomUp : {false, true}) {
      GuardedPicture src(c.srcW, c.srcH, f.srcBytes, 5, bottomUp);
      src.FillSeeded(c.srcW * 3 + bottomUp);
      for (uint32_t mode : {3u, 4u}) {
        const AreaAxis x = test::BuildAreaAxis(mode, c.dstW, c.srcW, f.srcBytes, c.startX, c.stepX);
        const AreaAxis y =
            test::BuildAreaAxis(mode, c.dstH, c.srcH, src.pitch(), c.startY, c.stepY);
        const int32_t maxBox =
            std::max(static_cast<int32_t>(c.stepX), static_cast<int32_t>(c.stepY));
        for (int32_t box : {maxBox, 16}) {
          GuardedPicture dst(c.dstW, c.dstH, f.dstBytes, 6, bottomUp);
          dst.FillSeeded(77);
          const std::vector<uint8_t> before = dst.Pixels();
          const AreaShrinkRequest q =
              MakeRequest(f, dst, src.bits(), src.pitch(), x, y, box, mode == 4);
          f.image(q);
          EXPECT_EQ(dst.Pixels(), ExpectedImage(f, q, before))
              << c.srcW << "x" << c.srcH << " mode " << mode << " maxBox " << box
              << (bottomUp ? " bottom-up" : "");
          EXPECT_TRUE(dst.GuardsIntact());
        }
      }
    }
  }
}

// Hand-made bands and segments over 2 x 2 boxes of 100: the kernels give 100 and X = 0xFF
// (24-bit sources) or 100, a blend gives floor(100 x 254 / 255) = 99 and keeps X.
struct BandCase {
  const char* what;
  uint32_t yTopRows, yBottomStart, xLeftWidth, middleWidth, xRightStart, rightWidth;
  const char* rows[3];  // per pixel: b blended, k kernel average, - untouched
};
const BandCase kBandCases[] = {
    {"three bands", 1, 2, 1, 2, 3, 1, {"bbbb", "bkkb", "bbbb"}},
    {"no middle band", 2, 1, 1, 2, 3, 1, {"bbbb", "bbbb", "bbbb"}},
    {"no left segment", 1, 2, 0, 3, 3, 1, {"bbbb", "kkkb", "bbbb"}},
    {"no middle segment", 1, 2, 3, 0, 3, 1, {"bbbb", "bbbb", "bbbb"}},
    {"right inside left", 1, 2, 4, 0, 3, 1, {"bbbb", "bbbb", "bbbb"}},
    {"no right segment", 0, 3, 1, 3, 4, 0, {"bkkk", "bkkk", "bkkk"}},
    // Fields that run past the row are cut at its end.
    {"bands and right segment past the end", 1, 9, 1, 2, 3, 9, {"bbbb", "bkkb", "bkkb"}},
    {"left segment past the row", 0, 9, 9, 0, 3, 1, {"bbbb", "bbbb", "bbbb"}},
    {"middle segment past the row", 1, 2, 1, 9, 4, 0, {"bbbb", "bkkk", "bbbb"}},
};

TEST_P(Drivers, BandsAndSegments) {
  const FamilyInfo& f = GetParam();
  GuardedPicture src(8, 6, f.srcBytes);
  src.Fill(100);
  AreaAxis x, y;
  for (uint32_t j = 0; j < 4; ++j) {
    x.words.push_back(2);
    x.offsets.push_back(2 * j * f.srcBytes);
  }
  for (uint32_t r = 0; r < 3; ++r) {
    y.words.push_back(2);
    y.offsets.push_back(static_cast<uint32_t>(2 * static_cast<int32_t>(r) * src.pitch()));
  }
  for (const BandCase& c : kBandCases) {
    GuardedPicture dst(4, 3, f.dstBytes, 9);
    dst.Fill(kUnwritten);
    AreaShrinkRequest q = MakeRequest(f, dst, src.bits(), src.pitch(), x, y, 2, 1);
    q.yTopRows = c.yTopRows;
    q.yBottomStart = c.yBottomStart;
    q.xLeftWidth = c.xLeftWidth;
    q.middleWidth = c.middleWidth;
    q.xRightStart = c.xRightStart;
    q.rightWidth = c.rightWidth;
    f.image(q);
    for (uint32_t r = 0; r < 3; ++r) {
      for (uint32_t j = 0; j < 4; ++j) {
        const char kind = c.rows[r][j];
        std::vector<uint8_t> expected(f.dstBytes, kind == 'k' ? 100 : 99);
        if (f.dstBytes == 4) {
          expected[3] = kind != 'k' ? kUnwritten : f.srcBytes == 3 ? 0xFF : 100;
        }
        EXPECT_EQ(std::vector<uint8_t>(dst.Pixel(j, r), dst.Pixel(j, r) + f.dstBytes), expected)
            << c.what << " pixel " << j << "," << r;
      }
    }
    EXPECT_TRUE(dst.GuardsIntact()) << c.what;
  }
}

TEST_P(Drivers, EmptyDestinationWritesNothing) {
  const FamilyInfo& f = GetParam();
  GuardedPicture src(4, 4, f.srcBytes);
  src.Fill(100);
  const AreaAxis x = test::BuildAreaAxis(4, 2, 4, f.srcBytes, 0, 2);
  const AreaAxis y = test::BuildAreaAxis(4, 2, 4, src.pitch(), 0, 2);
  for (uint32_t edgeBlend : {0u, 1u}) {
    GuardedPicture dst(2, 2, f.dstBytes);
    dst.Fill(kUnwritten);
    AreaShrinkRequest q = MakeRequest(f, dst, src.bits(), src.pitch(), x, y, 2, edgeBlend);
    q.dstWidth = 0;
    f.image(q);
    q.dstWidth = 2;
    q.dstHeight = 0;
    f.image(q);
    EXPECT_EQ(dst.Pixels(), std::vector<uint8_t>(4 * f.dstBytes, kUnwritten));
  }
}

// One destination column: exactly one pixel per row is written (three bytes for 24-bit
// destinations), on every path; the source ends at a page end.
TEST_P(Drivers, OneColumnFromASourceAtThePageEnd) {
  const FamilyInfo& f = GetParam();
  constexpr uint32_t kW = 7, kH = 9;
  const int32_t pitch = static_cast<int32_t>(kW * f.srcBytes);
  test::PageEndBuffer buffer(static_cast<size_t>(pitch) * kH);
  test::FillSeeded(buffer.data(), buffer.size(), 4);
  for (uint32_t mode : {3u, 4u}) {
    const AreaAxis x = test::BuildAreaAxis(mode, 1, kW, f.srcBytes, -0.5, 7.5);
    const AreaAxis y = test::BuildAreaAxis(mode, 3, kH, pitch, 0.5, 3);
    for (int32_t maxBox : {7, 16}) {
      GuardedPicture dst(1, 3, f.dstBytes, 4);
      dst.Fill(kUnwritten);
      const std::vector<uint8_t> before = dst.Pixels();
      const AreaShrinkRequest q =
          MakeRequest(f, dst, buffer.data(), pitch, x, y, maxBox, mode == 4);
      f.image(q);
      EXPECT_EQ(dst.Pixels(), ExpectedImage(f, q, before)) << mode << " " << maxBox;
      EXPECT_TRUE(dst.GuardsIntact());
    }
  }
}

// Rows of boxes 2, 3 or 4 pixels wide and high, side by side over the whole row and over the
// middle segment, or with one box moved by a pixel or one pixel wider: only the rows whose
// boxes all lie side by side may go the way that skips the per-group checks, and every row
// gives the rules' bytes.
TEST_P(Drivers, SideBySideRowsAndBrokenOnes) {
  const FamilyInfo& f = GetParam();
  constexpr uint32_t kDstW = 40;
  for (uint32_t box : {2u, 3u, 4u}) {
    GuardedPicture src(kDstW * box + 2, 2 * box + 1, f.srcBytes, 3);
    src.FillSeeded(box);
    AreaAxis y;
    for (uint32_t r = 0; r < 2; ++r) {
      y.words.push_back(box);
      y.offsets.push_back(static_cast<uint32_t>(static_cast<int32_t>(r * box) * src.pitch()));
    }
    for (int broken : {-1, 0, 17, 39}) {  // -1: every box side by side
      for (bool wider : {false, true}) {
        AreaAxis x;
        for (uint32_t j = 0; j < kDstW; ++j) {
          x.words.push_back(box);
          x.offsets.push_back(j * box * f.srcBytes);
        }
        if (broken >= 0 && wider) x.words[broken] = box + 1;
        if (broken >= 0 && !wider) x.offsets[broken] += f.srcBytes;
        for (uint32_t edgeBlend : {0u, 1u}) {
          GuardedPicture dst(kDstW, 2, f.dstBytes, 6);
          dst.FillSeeded(5);
          const std::vector<uint8_t> before = dst.Pixels();
          AreaShrinkRequest q = MakeRequest(f, dst, src.bits(), src.pitch(), x, y,
                                            static_cast<int32_t>(box) + 1, edgeBlend);
          if (edgeBlend != 0) {
            // One blended column on each side, no blended rows.
            q.yTopRows = 0;
            q.yBottomStart = 2;
            q.xLeftWidth = 1;
            q.middleWidth = kDstW - 2;
            q.xRightStart = kDstW - 1;
            q.rightWidth = 1;
          }
          f.image(q);
          EXPECT_EQ(dst.Pixels(), ExpectedImage(f, q, before))
              << "box " << box << " broken at " << broken << (wider ? " (wider)" : " (moved)")
              << " edgeBlend " << edgeBlend;
          EXPECT_TRUE(dst.GuardsIntact());
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Families, Drivers, testing::ValuesIn(kFamilies), test::FamilyTestName);

// 4000 x 4000 pixels into 13 x 13: boxes of about 308 x 308 pixels, whose edge blends need
// more than 32 bits, come out right on both methods.
TEST(AreaShrinkImage24To24, FourThousandSquareIntoThirteenSquare) {
  const FamilyInfo& f = kFamilies[0];
  constexpr uint32_t kSide = 4000;
  GuardedPicture src(kSide, kSide, 3, 0);
  for (uint32_t yy = 0; yy < kSide; ++yy) {
    uint8_t* row = src.RowPtr(yy);
    for (uint32_t xx = 0; xx < kSide; ++xx) {
      row[xx * 3 + 0] = static_cast<uint8_t>(255 - ((xx + yy) & 7));
      row[xx * 3 + 1] = static_cast<uint8_t>(xx * 7 + yy * 3);
      row[xx * 3 + 2] = static_cast<uint8_t>(192 + ((xx ^ yy) & 63));
    }
  }
  const double stepX = (kSide + 75.0) / 13, stepY = kSide / 13.0;
  for (uint32_t mode : {3u, 4u}) {
    const AreaAxis x = test::BuildAreaAxis(mode, 13, kSide, 3, -37.5, stepX);
    const AreaAxis y = test::BuildAreaAxis(mode, 13, kSide, src.pitch(), 0, stepY);
    GuardedPicture dst(13, 13, 3);
    dst.Fill(kUnwritten);
    const std::vector<uint8_t> before = dst.Pixels();
    const AreaShrinkRequest q =
        MakeRequest(f, dst, src.bits(), src.pitch(), x, y, static_cast<int32_t>(stepX), mode == 4);
    f.image(q);
    const std::vector<uint8_t> expected = ExpectedImage(f, q, before);
    EXPECT_EQ(dst.Pixels(), expected) << "mode " << mode;
    // The last column is blended with its coverage; its blue bytes are near 251.
    if (mode == 4) {
      EXPECT_GE(dst.Pixel(12, 6)[0], 200);
    }
    EXPECT_TRUE(dst.GuardsIntact());
  }
}

}  // namespace
}  // namespace korvalis
