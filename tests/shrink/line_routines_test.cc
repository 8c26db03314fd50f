// The two box-average line routines shared by the four families.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shrink/area_shrink_kernels.h"
#include "tests/shrink/shrink_test_helpers.h"
#include "tests/support/pictures.h"

namespace korvalis {
namespace {

using test::GuardedPicture;

constexpr uint8_t kUnwritten = 0x5A;
const uint8_t kBlack[4] = {0, 0, 0, 0};

struct Steps {
  int32_t dst;
  int32_t src;
};
const Steps kSteps[] = {{3, 3}, {4, 3}, {3, 4}, {4, 4}};

TEST(AreaShrinkLineAnySize, ThreeByThreeOfOneHundredGives100) {
  GuardedPicture src(3, 3, 3);
  src.Fill(100);
  const uint32_t counts[] = {3}, offsets[] = {0};
  GuardedPicture dst(1, 1, 3);
  AreaShrinkLineAnySize(dst.bits(), src.bits(), offsets, counts, 1, src.pitch(), 3, 3, 3);
  EXPECT_EQ(dst.Pixels(), std::vector<uint8_t>(3, 100));
}

TEST(AreaShrinkLineAnySize, AveragesAreTheFloorOfTheExactAverage) {
  GuardedPicture src(3, 3, 3);
  src.Fill(0);
  src.Pixel(2, 2)[0] = 8;   // 8 / 9 -> 0
  src.Pixel(0, 0)[1] = 18;  // 18 / 9 -> 2
  src.Pixel(1, 1)[2] = 17;  // 17 / 9 -> 1
  const uint32_t counts[] = {3}, offsets[] = {0};
  GuardedPicture dst(1, 1, 3);
  AreaShrinkLineAnySize(dst.bits(), src.bits(), offsets, counts, 1, src.pitch(), 3, 3, 3);
  EXPECT_EQ(dst.Pixels(), (std::vector<uint8_t>{0, 2, 1}));
}

// Random boxes of up to 37 x 37 pixels, both pitch signs, every pair of pixel sizes: bytes
// 0..2 are floor(sum / N); byte 3 of a 4-byte destination keeps its value; byte 3 of a
// 4-byte source plays no part.
TEST(AreaShrinkLineAnySize, RandomBoxesInEveryPixelSize) {
  for (const Steps& steps : kSteps) {
    for (bool bottomUp : {false, true}) {
      GuardedPicture src(80, 40, steps.src, 9, bottomUp);
      src.FillSeeded(steps.dst * 10 + steps.src);
      GuardedPicture flipped(80, 40, steps.src, 9, bottomUp);
      flipped.FillSeeded(steps.dst * 10 + steps.src);
      if (steps.src == 4) {
        for (uint32_t y = 0; y < 40; ++y) {
          for (uint32_t x = 0; x < 80; ++x) flipped.Pixel(x, y)[3] ^= 0x5C;
        }
      }
      constexpr uint32_t kWidth = 12;
      std::vector<uint32_t> counts(kWidth), offsets(kWidth);
      for (uint32_t j = 0; j < kWidth; ++j) {
        counts[j] = 1 + (j * 13) % 37;
        offsets[j] = (j * 5) % (80 - counts[j] + 1) * steps.src;
      }
      for (int32_t rows : {1, 2, 17, 37}) {
        GuardedPicture dst(kWidth, 1, steps.dst), other(kWidth, 1, steps.dst);
        dst.Fill(kUnwritten);
        other.Fill(kUnwritten);
        AreaShrinkLineAnySize(dst.bits(), src.bits(), offsets.data(), counts.data(), kWidth,
                              src.pitch(), rows, steps.dst, steps.src);
        AreaShrinkLineAnySize(other.bits(), flipped.bits(), offsets.data(), counts.data(), kWidth,
                              flipped.pitch(), rows, steps.dst, steps.src);
        for (uint32_t j = 0; j < kWidth; ++j) {
          const uint64_t n = static_cast<uint64_t>(counts[j]) * rows;
          for (uint32_t c = 0; c < 3; ++c) {
            const uint64_t sum =
                test::BoxSum(src.bits() + offsets[j], src.pitch(), steps.src, rows, counts[j], c);
            EXPECT_EQ(dst.Pixel(j, 0)[c], sum / n) << j << " " << c;
          }
          if (steps.dst == 4) {
            EXPECT_EQ(dst.Pixel(j, 0)[3], kUnwritten);
          }
        }
        EXPECT_EQ(dst.Pixels(), other.Pixels());
        EXPECT_TRUE(dst.GuardsIntact());
      }
    }
  }
}

TEST(AreaShrinkLineAnySize, CountZeroLeavesThePixelAndTheTablesStillAdvance) {
  GuardedPicture src(4, 2, 3);
  src.Fill(60);
  std::memset(src.Pixel(3, 0), 90, 3);
  std::memset(src.Pixel(3, 1), 90, 3);
  const uint32_t counts[] = {0, 1}, offsets[] = {0, 9};
  GuardedPicture dst(2, 1, 3);
  dst.Fill(kUnwritten);
  AreaShrinkLineAnySize(dst.bits(), src.bits(), offsets, counts, 2, src.pitch(), 2, 3, 3);
  EXPECT_EQ(dst.Pixels(), (std::vector<uint8_t>{kUnwritten, kUnwritten, kUnwritten, 90, 90, 90}));
}

TEST(AreaShrinkLineAnySize, RowsOfZeroOrLessAndWidthZeroWriteNothing) {
  GuardedPicture src(2, 2, 3);
  src.Fill(60);
  const uint32_t counts[] = {2, 2}, offsets[] = {0, 0};
  for (int32_t rows : {0, -1, INT32_MIN}) {
    GuardedPicture dst(2, 1, 3);
    dst.Fill(kUnwritten);
    AreaShrinkLineAnySize(dst.bits(), src.bits(), offsets, counts, 2, src.pitch(), rows, 3, 3);
    EXPECT_EQ(dst.Pixels(), std::vector<uint8_t>(6, kUnwritten)) << rows;
  }
  GuardedPicture dst(2, 1, 3);
  dst.Fill(kUnwritten);
  AreaShrinkLineAnySize(dst.bits(), src.bits(), offsets, counts, 0, src.pitch(), 2, 3, 3);
  EXPECT_EQ(dst.Pixels(), std::vector<uint8_t>(6, kUnwritten));
}

// Boxes of 4000 x 4000 pixels: 255 x N no longer fits 32 bits, and the averages stay exact.
// The source pitch is 0, so every box row reads the same source row.
TEST(AreaShrinkLineAnySize, BoxesOf4000By4000GiveExactAverages) {
  constexpr uint32_t kSide = 4000;
  for (const Steps& steps : kSteps) {
    std::vector<uint8_t> row(static_cast<size_t>(2 * kSide) * steps.src);
    uint64_t rowSums[2][3] = {};
    for (uint32_t i = 0; i < 2 * kSide; ++i) {
      uint8_t* p = &row[static_cast<size_t>(i) * steps.src];
      p[0] = 255;
      p[1] = static_cast<uint8_t>(200 + i % 56);
      p[2] = static_cast<uint8_t>(i * 7);
      if (steps.src == 4) p[3] = 1;
      for (uint32_t c = 0; c < 3; ++c) rowSums[i / kSide][c] += p[c];
    }
    const uint32_t counts[] = {kSide, kSide}, offsets[] = {0, kSide * steps.src};
    std::vector<uint8_t> dst(2 * steps.dst, kUnwritten);
    AreaShrinkLineAnySize(dst.data(), row.data(), offsets, counts, 2, 0, kSide, steps.dst,
                          steps.src);
    for (uint32_t j = 0; j < 2; ++j) {
      for (uint32_t c = 0; c < 3; ++c) {
        // sum = kSide x rowSum, N = kSide x kSide.
        EXPECT_EQ(dst[j * steps.dst + c], rowSums[j][c] / kSide) << j << " " << c;
      }
      if (steps.dst == 4) {
        EXPECT_EQ(dst[j * 4 + 3], kUnwritten);
      }
    }
    EXPECT_EQ(dst[0], 255);
  }
}

TEST(AreaShrinkLineBlendEdge, WhollyCoveredFlatValuesComeOutOneLevelDarker) {
  // Pixel x of the row holds x in bytes 0..2; boxes of one column over 1 and 3 rows of the
  // same row (pitch 0) are flat: a = 254 turns v into floor(v x 254 / 255) = v - 1.
  GuardedPicture src(256, 1, 3);
  for (uint32_t x = 0; x < 256; ++x) std::memset(src.Pixel(x, 0), x, 3);
  std::vector<uint32_t> offsets(256);
  for (uint32_t v = 0; v < 256; ++v) offsets[v] = v * 3;
  for (uint32_t rows : {1u, 3u}) {
    std::vector<uint32_t> words(256, 1);
    GuardedPicture dst(256, 1, 3);
    AreaShrinkLineBlendEdge(dst.bits(), src.bits(), offsets.data(), words.data(), 256, 0, rows, 0,
                            3, 3, kBlack);
    for (uint32_t v = 0; v < 256; ++v) {
      EXPECT_EQ(dst.Pixel(v, 0)[1], v == 0 ? 0 : v - 1) << v;
    }
    EXPECT_TRUE(dst.GuardsIntact());
  }
}

TEST(AreaShrinkLineBlendEdge, PixelsWithoutSourceTakeTheBackground) {
  GuardedPicture src(2, 2, 3);
  src.Fill(200);
  const uint8_t background[4] = {0x33, 0x22, 0x11, 0x99};
  // Wholly outside on x, wholly outside on y, and a count of 0 with nothing uncovered.
  const uint32_t words[] = {0x00FF0000u, 2, 0};
  const uint32_t offsets[] = {0, 0, 0};
  for (uint32_t yWord : {2u, 0x00FF0000u}) {
    GuardedPicture dst(3, 1, 4);
    dst.Fill(kUnwritten);
    AreaShrinkLineBlendEdge(dst.bits(), src.bits(), offsets, words, 3, src.pitch(), yWord, 0, 4, 3,
                            background);
    EXPECT_EQ(std::vector<uint8_t>(dst.Pixel(0, 0), dst.Pixel(0, 0) + 4),
              (std::vector<uint8_t>{0x33, 0x22, 0x11, kUnwritten}));
    EXPECT_EQ(std::vector<uint8_t>(dst.Pixel(2, 0), dst.Pixel(2, 0) + 4),
              (std::vector<uint8_t>{0x33, 0x22, 0x11, kUnwritten}));
    if (yWord == 0x00FF0000u) {
      // Count 2 x 0 rows: no box, so the background.
      EXPECT_EQ(dst.Pixel(1, 0)[0], 0x33);
    } else {
      EXPECT_EQ(dst.Pixel(1, 0)[0], 199);  // 200 x 254 / 255
    }
  }
}

TEST(AreaShrinkLineBlendEdge, HalfCoveredPixelTakes126Of255) {
  GuardedPicture src(2, 2, 4);
  src.Fill(200);
  const uint32_t words[] = {0x00800002u}, offsets[] = {0};
  const uint8_t black[4] = {0, 0, 0, 0}, grey[4] = {16, 16, 16, 16};
  GuardedPicture dst(1, 1, 4);
  // a = (127 x 255) >> 8 = 126: 800 x 126 / 4 = 25200, / 255 = 98.
  AreaShrinkLineBlendEdge(dst.bits(), src.bits(), offsets, words, 1, src.pitch(), 2, 0, 4, 4,
                          black);
  EXPECT_EQ(dst.Pixel(0, 0)[0], 98);
  // With a background of 16: (25200 + 16 x 129) / 255 = 27264 / 255 = 106.
  AreaShrinkLineBlendEdge(dst.bits(), src.bits(), offsets, words, 1, src.pitch(), 2, 0, 4, 4, grey);
  EXPECT_EQ(dst.Pixel(0, 0)[2], 106);
}

// Random boxes with random coverage in every pair of pixel sizes, against the blend rule;
// byte 3 of a destination keeps its value and byte 3 of a source plays no part.
TEST(AreaShrinkLineBlendEdge, RandomBoxesInEveryPixelSize) {
  for (const Steps& steps : kSteps) {
    for (bool bottomUp : {false, true}) {
      GuardedPicture src(60, 30, steps.src, 3, bottomUp);
      src.FillSeeded(40 + steps.src);
      constexpr uint32_t kWidth = 15;
      std::vector<uint32_t> words(kWidth), offsets(kWidth);
      for (uint32_t j = 0; j < kWidth; ++j) {
        const uint32_t count = (j * 11) % 31;
        words[j] = count | ((j * 37 % 256) << 16);
        offsets[j] = (j * 3) % (60 - count + 1) * steps.src;
      }
      const uint8_t background[4] = {7, 130, 251, 9};
      for (uint32_t yWord : {0x00000001u, 0x00400007u, 0x00FE001Du, 0x0000001Eu}) {
        GuardedPicture dst(kWidth, 1, steps.dst);
        dst.Fill(kUnwritten);
        AreaShrinkLineBlendEdge(dst.bits(), src.bits(), offsets.data(), words.data(), kWidth,
                                src.pitch(), yWord, 12345, steps.dst, steps.src, background);
        for (uint32_t j = 0; j < kWidth; ++j) {
          for (uint32_t c = 0; c < 3; ++c) {
            const uint64_t sum = test::BoxSum(src.bits() + offsets[j], src.pitch(), steps.src,
                                              yWord & 0xFFFF, words[j] & 0xFFFF, c);
            EXPECT_EQ(dst.Pixel(j, 0)[c], test::BlendValue(sum, words[j], yWord, background[c]))
                << j << " " << c << " " << yWord;
          }
          if (steps.dst == 4) {
            EXPECT_EQ(dst.Pixel(j, 0)[3], kUnwritten);
          }
        }
        EXPECT_TRUE(dst.GuardsIntact());
      }
    }
  }
}

// Boxes of 300 x 300 and 4000 x 4000 pixels: sum x a no longer fits 32 bits, and the blend
// stays exact. The source pitch is 0, so every box row reads the same source row.
TEST(AreaShrinkLineBlendEdge, LargeBoxesGiveExactBlends) {
  for (uint32_t side : {300u, 4000u}) {
    std::vector<uint8_t> row(static_cast<size_t>(side) * 3);
    uint64_t rowSums[3] = {};
    for (uint32_t i = 0; i < side; ++i) {
      row[i * 3 + 0] = 255;
      row[i * 3 + 1] = static_cast<uint8_t>(230 + i % 26);
      row[i * 3 + 2] = static_cast<uint8_t>(i * 13);
      for (uint32_t c = 0; c < 3; ++c) rowSums[c] += row[i * 3 + c];
    }
    const uint8_t background[4] = {10, 20, 30, 0};
    for (uint32_t uncovered : {0u, 77u}) {
      const uint32_t words[] = {side | (uncovered << 16)}, offsets[] = {0};
      uint8_t dst[3] = {};
      AreaShrinkLineBlendEdge(dst, row.data(), offsets, words, 1, 0, side, 0, 3, 3, background);
      for (uint32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(dst[c], test::BlendValue(rowSums[c] * side, words[0], side, background[c]))
            << side << " " << c;
      }
      if (uncovered == 0) {
        EXPECT_EQ(dst[0], 254);
      }  // a = 254: 255 x 254 / 255
    }
  }
}

}  // namespace
}  // namespace korvalis
