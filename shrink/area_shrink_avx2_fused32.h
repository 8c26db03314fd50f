// The fused path of the AVX2 area-average kernels: eight side-by-side boxes of kColumns =
// 1 to 4 pixels summed in registers, straight from the source rows, with no column-sum
// buffer between. 32-bit sources are loaded as they are; 24-bit ones are spread to four
// bytes per pixel as they are loaded (0 in the fourth byte, which no store keeps), so the
// formulas below hold for both. Part of area_shrink_avx2_rows.h, which includes it after
// the tails and stores it uses; it has internal linkage for the same reason.
//
// Formulas (S_i = the kRows x 4 channel sums of source pixel i of the eight boxes' first
// one's row, i = 0 .. 8 kColumns - 1; box b = S_{b kColumns} + ... + S_{b kColumns +
// kColumns - 1}):
//   Each box row of the eight is 8 kColumns source pixels in a row: kColumns loads of eight
//   pixels per source row, the last one ending with the eighth box's last byte.
//   Rows r, r + 1: maddubs(unpacklo/hi_epi8(row r, row r + 1), 1) = row r + row r + 1 per
//   byte (<= 510, exact); an odd last row is unpacked with zero. For load k this gives
//     lo_k = [S_8k     S_8k+1 | S_8k+4 S_8k+5]    (64-bit parts, 128-bit halves by |)
//     hi_k = [S_8k+2   S_8k+3 | S_8k+6 S_8k+7]
//   and every 16-bit lane stays <= 16 x 255; a box sum <= 4 x 16 x 255 = 16,320.
//   U(x, y) = unpacklo_epi64(x, y) + unpackhi_epi64(x, y) = [x0 + x1, y0 + y1 | x2 + x3,
//   y2 + y3] adds the two parts of each half. The box sums land in two registers A, B of
//   four boxes each; one tail per register, one pack (lane dwords A0 A1 B0 B1 | A2 A3 B2
//   B3) and, for 2 and 4 columns, one dword permute put the eight averages in order:
//     1 column:  A = lo_0 = [0 1 | 4 5], B = hi_0 = [2 3 | 6 7]            (in order)
//     2 columns: A = U(lo_0, hi_0) = [0 1 | 2 3], B = U(lo_1, hi_1) = [4 5 | 6 7]
//                (as sums; the kernels take them row by row: the load's shuffle puts
//                each channel of a box's two pixels side by side, so that
//                maddubs(pairs(row r, load k), 1) is the box row's channel sums, and
//                A, B = the sums over the rows for load 0, 1)
//     3 columns: A = U([lo_0.0 | lo_1.1], [lo_0.1 | lo_2.0]) + [hi_0.0 | hi_1.1] = [0 1 | 4 5],
//                B = U([hi_0.1 | hi_2.0], [hi_1.0 | hi_2.1]) + [lo_1.0 | lo_2.1] = [2 3 | 6 7]
//                (x.0, x.1 = the low and high half of x; in order, no permute)
//     4 columns: s_k = lo_k + hi_k, A = U(s_0, s_1) = [0 2 | 1 3], B = U(s_2, s_3) = [4 6 | 5 7]
#ifndef KORVALIS_SHRINK_AREA_SHRINK_AVX2_FUSED32_H
#define KORVALIS_SHRINK_AREA_SHRINK_AVX2_FUSED32_H

#include <cstdint>

#include <immintrin.h>

#include "shrink/area_shrink_avx2_common.h"

namespace korvalis {
namespace {

// lo[k], hi[k] of the formulas for the kLoads 32-byte loads of each of kRows rows from `first`.
// Eight source pixels from p as 4-byte pixels: 24-bit ones spread from two 16-byte loads 8
// bytes apart (the first four in bytes 0..11 of the low one, the second four in bytes 4..15
// of the high one: all inside the 24 bytes), 0 in each fourth byte.
template <uint32_t kSourceBytes>
[[gnu::always_inline]] inline __m256i LoadEight(const uint8_t* p) {
  if constexpr (kSourceBytes == 4) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  } else {
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 4,
                                            5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    return _mm256_shuffle_epi8(LoadHalves24(p, p + 8), spread);
  }
}

template <uint32_t kRows, uint32_t kLoads, uint32_t kSourceBytes>
[[gnu::always_inline]] inline void FusedColumnSums32(const uint8_t* first, int32_t srcPitch,
                                                     __m256i (&lo)[kLoads], __m256i (&hi)[kLoads]) {
  const __m256i ones = _mm256_set1_epi8(1);
  const __m256i zero = _mm256_setzero_si256();
#pragma GCC unroll 4
  for (uint32_t k = 0; k < kLoads; ++k) lo[k] = hi[k] = zero;
  uint32_t r = 0;
#pragma GCC unroll 8
  for (; r + 2 <= kRows; r += 2) {
    const uint8_t* upper = Advance(first, static_cast<int64_t>(r) * srcPitch);
    const uint8_t* lower = Advance(upper, srcPitch);
#pragma GCC unroll 4
    for (uint32_t k = 0; k < kLoads; ++k) {
      const __m256i u = LoadEight<kSourceBytes>(upper + 8 * kSourceBytes * k);
      const __m256i l = LoadEight<kSourceBytes>(lower + 8 * kSourceBytes * k);
      lo[k] = _mm256_add_epi16(lo[k], _mm256_maddubs_epi16(_mm256_unpacklo_epi8(u, l), ones));
      hi[k] = _mm256_add_epi16(hi[k], _mm256_maddubs_epi16(_mm256_unpackhi_epi8(u, l), ones));
    }
    // Pair by pair: left to itself the compiler loads every row first and runs short of
    // registers.
#pragma GCC unroll 4
    for (uint32_t k = 0; k < kLoads; ++k) __asm__("" : "+x"(lo[k]), "+x"(hi[k]));
  }
  if constexpr (kRows % 2 == 1) {
    const uint8_t* last = Advance(first, static_cast<int64_t>(kRows - 1) * srcPitch);
#pragma GCC unroll 4
    for (uint32_t k = 0; k < kLoads; ++k) {
      const __m256i x = LoadEight<kSourceBytes>(last + 8 * kSourceBytes * k);
      lo[k] = _mm256_add_epi16(lo[k], _mm256_unpacklo_epi8(x, zero));
      hi[k] = _mm256_add_epi16(hi[k], _mm256_unpackhi_epi8(x, zero));
    }
  }
}

// Eight source pixels from p as the four boxes 2 pixels wide they make, each channel's two
// bytes side by side (B0 B1 G0 G1 R0 R1 X0 X1 for a box of pixels 0 and 1; 0 for the X
// of 24-bit pixels): one shuffle of the loads of LoadEight.
template <uint32_t kSourceBytes>
[[gnu::always_inline]] inline __m256i LoadEightPaired(const uint8_t* p) {
  if constexpr (kSourceBytes == 4) {
    const __m256i pairs = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0,
                                           4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), pairs);
  } else {
    const __m256i pairs = _mm256_setr_epi8(0, 3, 1, 4, 2, 5, -1, -1, 6, 9, 7, 10, 8, 11, -1, -1, 4,
                                           7, 5, 8, 6, 9, -1, -1, 10, 13, 11, 14, 12, 15, -1, -1);
    return _mm256_shuffle_epi8(LoadHalves24(p, p + 8), pairs);
  }
}

// U(x, y) of the formulas: the two 64-bit parts of each half of x, then of y, added.
[[gnu::always_inline]] inline __m256i AddPartPairs(__m256i x, __m256i y) {
  return _mm256_add_epi16(_mm256_unpacklo_epi64(x, y), _mm256_unpackhi_epi64(x, y));
}

// The box sums of eight side-by-side boxes kColumns wide, kRows high, from `first` (box
// 0's first byte), in the two registers A and B of the formulas.
struct EightSums {
  __m256i a, b;
};

// Boxes 2 pixels wide row by row, with no unpacks and no U: half the shuffles of
// FusedColumnSums32's way for them, a third for 24-bit sources (whose spreading shuffle
// this one also does).
template <uint32_t kRows, uint32_t kSourceBytes>
[[gnu::always_inline]] inline EightSums FusedPairSums32(const uint8_t* first, int32_t srcPitch) {
  const __m256i ones = _mm256_set1_epi8(1);
  __m256i a = _mm256_setzero_si256(), b = a;
#pragma GCC unroll 16
  for (uint32_t r = 0; r < kRows; ++r) {
    const uint8_t* row = Advance(first, static_cast<int64_t>(r) * srcPitch);
    a = _mm256_add_epi16(a, _mm256_maddubs_epi16(LoadEightPaired<kSourceBytes>(row), ones));
    b = _mm256_add_epi16(
        b, _mm256_maddubs_epi16(LoadEightPaired<kSourceBytes>(row + 8 * kSourceBytes), ones));
  }
  return {a, b};
}

template <uint32_t kRows, uint32_t kColumns, uint32_t kSourceBytes>
[[gnu::always_inline]] inline EightSums FusedSums32(const uint8_t* first, int32_t srcPitch) {
  if constexpr (kColumns == 2) {
    return FusedPairSums32<kRows, kSourceBytes>(first, srcPitch);
  } else {
    __m256i lo[kColumns], hi[kColumns];
    FusedColumnSums32<kRows, kColumns, kSourceBytes>(first, srcPitch, lo, hi);
    if constexpr (kColumns == 1) {
      return {lo[0], hi[0]};
    } else if constexpr (kColumns == 3) {
      // [lo_0.1 | lo_2.0] and [hi_0.1 | hi_2.0].
      const __m256i lo02 = _mm256_permute2x128_si256(lo[0], lo[2], 0x21);
      const __m256i hi02 = _mm256_permute2x128_si256(hi[0], hi[2], 0x21);
      return {_mm256_add_epi16(AddPartPairs(_mm256_blend_epi32(lo[0], lo[1], 0xF0), lo02),
                               _mm256_blend_epi32(hi[0], hi[1], 0xF0)),
              _mm256_add_epi16(AddPartPairs(hi02, _mm256_blend_epi32(hi[1], hi[2], 0xF0)),
                               _mm256_blend_epi32(lo[1], lo[2], 0xF0))};
    } else {
      static_assert(kColumns == 4, "the fused path takes boxes 1 to 4 pixels wide");
      return {AddPartPairs(_mm256_add_epi16(lo[0], hi[0]), _mm256_add_epi16(lo[1], hi[1])),
              AddPartPairs(_mm256_add_epi16(lo[2], hi[2]), _mm256_add_epi16(lo[3], hi[3]))};
    }
  }
}

// The eight averages of FusedSums32's sums, 4 bytes each, in order.
template <AreaShrinkFamily kFamily, uint32_t kRows, uint32_t kColumns>
[[gnu::always_inline]] inline __m256i FusedAverages32(EightSums sums) {
  const __m256i packed = _mm256_packus_epi16(BoxTail256<kFamily, kRows, kColumns>(sums.a),
                                             BoxTail256<kFamily, kRows, kColumns>(sums.b));
  if constexpr (kColumns == 1 || kColumns == 3) {
    return packed;
  } else if constexpr (kColumns == 2) {
    return _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7));
  } else {
    return _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
  }
}

// Destination pixels j, j + 1, ... eight at a time while each eight have count kColumns
// and lie side by side (the eights themselves may lie anywhere); returns the index after
// the last pixel written. Each eight is checked before any of its bytes is read, so the
// loads cover exactly its boxes (kChecked; without it the caller has found the whole row
// side by side). The sums of the next eight are read before the current eight's tails, so
// that the loads start an eight early.
template <AreaShrinkFamily kFamily, uint32_t kRows, uint32_t kColumns, bool kChecked = true>
uint32_t FusedRun32(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
                    const uint32_t* xCounts, uint32_t j, uint32_t dstWidth, int32_t srcPitch) {
  constexpr uint32_t kDstBytes = kDestination24<kFamily> ? 3 : 4;
  constexpr uint32_t kSourceBytes = kSource24<kFamily> ? 3 : 4;
  const auto sideBySide = [&](uint32_t k) {
    return !kChecked || SideBySideEight32<kColumns, kSourceBytes>(xOffsets, xCounts, k);
  };
  if (dstWidth - j < 8 || !sideBySide(j)) return j;
  uint8_t* pixel = dst + static_cast<uintptr_t>(j) * kDstBytes;
  EightSums sums = FusedSums32<kRows, kColumns, kSourceBytes>(
      Advance(srcRow, static_cast<int32_t>(xOffsets[j])), srcPitch);
  for (;;) {
    j += 8;
    const bool more = dstWidth - j >= 8 && sideBySide(j);
    EightSums next = sums;
    if (more) {
      next = FusedSums32<kRows, kColumns, kSourceBytes>(
          Advance(srcRow, static_cast<int32_t>(xOffsets[j])), srcPitch);
    }
    const __m256i eight = FusedAverages32<kFamily, kRows, kColumns>(sums);
    if (!more) {
      StoreEight<kFamily>(pixel, eight);
      return j;
    }
    StoreEightBeforeMore<kFamily>(pixel, eight);
    pixel += 8 * kDstBytes;
    sums = next;
  }
}

// The fused run from pixel j, by pixel j's count; returns j when it takes none. Without
// kChecked the caller has found the whole row side by side.
template <AreaShrinkFamily kFamily, uint32_t kRows, bool kChecked = true>
uint32_t FusedRuns32(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
                     const uint32_t* xCounts, uint32_t j, uint32_t dstWidth, int32_t srcPitch) {
  switch (xCounts[j]) {
#define KORVALIS_FUSED_CASE(k)                                                                  \
  case k:                                                                                       \
    return FusedRun32<kFamily, kRows, k, kChecked>(dst, srcRow, xOffsets, xCounts, j, dstWidth, \
                                                   srcPitch);
    KORVALIS_FUSED_CASE(1)
    KORVALIS_FUSED_CASE(2)
    KORVALIS_FUSED_CASE(3)
    KORVALIS_FUSED_CASE(4)
#undef KORVALIS_FUSED_CASE
    default:
      return j;
  }
}

}  // namespace
}  // namespace korvalis

#endif  // KORVALIS_SHRINK_AREA_SHRINK_AVX2_FUSED32_H
