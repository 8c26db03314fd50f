// Fused AVX2 runs of the two 24-bit source families (24 to 24, 24 to 32) for boxes 4 pixels
// wide that lie side by side: eight destination pixels at a time, the box rows
// summed in registers straight from the source (no column-sum buffer).
//
// A group is eight boxes of W pixels (3 or 4; the row kernels take W = 4), box k at byte
// B k of the group (B = 3W bytes per box row), 8B contiguous bytes per source row. Register
// q (0..2) holds box 2q + 1 in its low 128-bit half and box 2q + 2 in its high half, both
// from one 32-byte load at 16 bytes before the end of box 2q + 1 (so the high half starts
// with box 2q + 2); register 3 holds box 0 (16 bytes from the group's first byte) and box 7
// (the 16 bytes that end at the group's last byte), so no load reaches past the last box or
// before the first. Per source row and register:
//   spread   one byte shuffle per half to  B0 B1 B2 B3 | G0 G1 G2 G3 | R0 R1 R2 R3 | 0 0 0 0
//            (pixels past W read as 0)
//   pairs    _mm256_maddubs_epi16 with weights 1:  B0+B1  B2+B3  G0+G1 ... (<= 510)
//   rows     16-bit adds over the K rows (<= 16 x 510 = 8,160, exact)
// Then per register _mm256_madd_epi16 with weights 1 gives the box sums B G R 0 as 32-bit
// lanes (<= 16,320), two packs make them 16-bit (boxes 1 3 | 2 4 and 5 0 | 6 7), the box's
// divide tail runs on the two registers, one pack gives the pixels B G R 0 as dwords
// 1 3 5 0 | 2 4 6 7 (the 0 lane divides to 0), and one dword permute puts them in order.
// These are the lane sums and tails of the scalar kernels, so the bytes are theirs.
//
// Sixteen boxes 3 pixels wide go a denser way ("channel lanes"): each
// box row channel is 3 bytes, so a 128-bit half holds four of them. Box channel m = 3 box +
// channel (0..47, the order of the destination bytes) sits in dword m % 4 of half q = m / 4
// (0..11); half q's window is the 16 bytes from 36 (q / 3) + {0, 10, 20}[q % 3] of the group's
// first byte, which hold its four box channels' bytes (the last one ends with the group's last
// byte). Per source row and half:
//   load     16 bytes of the window (halves q, q + 1 whose windows follow each other, 2 | 3,
//            5 | 6 and 8 | 9, from one 32-byte load; the others in pairs 0 | 1, 4 | 7, 10 | 11)
//   spread   one byte shuffle to  c0 c1 c2 0 per dword (the channel's three pixels)
//   pairs    _mm256_maddubs_epi16 with weights 1:  c0 + c1, c2  (<= 510)
//   rows     16-bit adds over the K rows (<= 16 x 510 = 8,160, exact)
// Then _mm256_madd_epi16 with weights 1 gives the box channel sums (<= 12,240), and three
// packs to 16 bits give W0 = halves 0 2 | 1 3, W1 = 4 5 | 7 6, W2 = 8 10 | 9 11. The divide
// tail runs on those three registers only (no fourth channel); packus(W0, W1) is halves
// 0 2 4 5 | 1 3 7 6 as dwords and packus(W2, W2) 8 10 8 10 | 9 11 9 11, which one dword
// permute each puts in destination order (bytes 0..31 and 32..47).
//
// Everything here has internal linkage on purpose, as in area_shrink_avx2_rows.h, which
// calls these runs from its row kernel.
#ifndef KORVALIS_SHRINK_AREA_SHRINK_AVX2_SOURCE24_H
#define KORVALIS_SHRINK_AREA_SHRINK_AVX2_SOURCE24_H

#include <cstdint>

#include <immintrin.h>

#include "shrink/area_shrink_kernels.h"
#include "shrink/area_shrink_sse2_pixel.h"
#include "shrink/area_shrink_avx2_common.h"
#include "shrink/area_shrink_tails.h"

namespace korvalis {
namespace {

// The shuffle that spreads a box of kColumns 24-bit pixels starting at byte `start` of a
// 128-bit half to channel groups of four bytes (see above).
constexpr int8_t Spread24Index(uint32_t kColumns, uint32_t start, uint32_t byte) {
  const uint32_t channel = byte / 4, pixel = byte % 4;
  if (channel >= 3 || pixel >= kColumns) return -1;
  return static_cast<int8_t>(start + 3 * pixel + channel);
}

template <uint32_t kColumns, uint32_t kLowStart, uint32_t kHighStart>
[[gnu::always_inline]] inline __m256i Spread24() {
  return _mm256_setr_epi8(
      Spread24Index(kColumns, kLowStart, 0), Spread24Index(kColumns, kLowStart, 1),
      Spread24Index(kColumns, kLowStart, 2), Spread24Index(kColumns, kLowStart, 3),
      Spread24Index(kColumns, kLowStart, 4), Spread24Index(kColumns, kLowStart, 5),
      Spread24Index(kColumns, kLowStart, 6), Spread24Index(kColumns, kLowStart, 7),
      Spread24Index(kColumns, kLowStart, 8), Spread24Index(kColumns, kLowStart, 9),
      Spread24Index(kColumns, kLowStart, 10), Spread24Index(kColumns, kLowStart, 11),
      Spread24Index(kColumns, kLowStart, 12), Spread24Index(kColumns, kLowStart, 13),
      Spread24Index(kColumns, kLowStart, 14), Spread24Index(kColumns, kLowStart, 15),
      Spread24Index(kColumns, kHighStart, 0), Spread24Index(kColumns, kHighStart, 1),
      Spread24Index(kColumns, kHighStart, 2), Spread24Index(kColumns, kHighStart, 3),
      Spread24Index(kColumns, kHighStart, 4), Spread24Index(kColumns, kHighStart, 5),
      Spread24Index(kColumns, kHighStart, 6), Spread24Index(kColumns, kHighStart, 7),
      Spread24Index(kColumns, kHighStart, 8), Spread24Index(kColumns, kHighStart, 9),
      Spread24Index(kColumns, kHighStart, 10), Spread24Index(kColumns, kHighStart, 11),
      Spread24Index(kColumns, kHighStart, 12), Spread24Index(kColumns, kHighStart, 13),
      Spread24Index(kColumns, kHighStart, 14), Spread24Index(kColumns, kHighStart, 15));
}

// 32 bytes from `first`: two windows that follow each other.
[[gnu::always_inline]] inline __m256i LoadPair24(const uint8_t* first) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first));
}

// The box sums of one group whose first box starts at `group`: boxes 1 3 | 2 4 and 5 0 | 6 7,
// each B G R 0 in 16-bit lanes.
struct FusedGroupSums24 {
  __m256i a, b;
};

// The constants of the 4-wide group, held in registers across the run: without the empty
// asm the compiler folds them into the shuffles as memory operands, and the loads are what
// the loop runs short of.
struct FusedConstants24 {
  __m256i spreadPair, spreadEdge, ones8, ones16;
};

template <uint32_t kColumns>
[[gnu::always_inline]] inline FusedConstants24 MakeFusedConstants24() {
  constexpr uint32_t kBox = 3 * kColumns;
  FusedConstants24 c{Spread24<kColumns, 16 - kBox, 0>(), Spread24<kColumns, 0, 16 - kBox>(),
                     _mm256_set1_epi8(1), _mm256_set1_epi16(1)};
  __asm__("" : "+x"(c.spreadPair), "+x"(c.spreadEdge), "+x"(c.ones8), "+x"(c.ones16));
  return c;
}

template <uint32_t kRows, uint32_t kColumns>
[[gnu::always_inline]] inline FusedGroupSums24 FusedGroup24(const uint8_t* group, int32_t srcPitch,
                                                            const FusedConstants24& c) {
  constexpr uint32_t kBox = 3 * kColumns;        // bytes per box row
  constexpr uint32_t kLastLoad = 8 * kBox - 16;  // box 7's load ends at the group's last byte
  static_assert(kColumns >= 3 && kColumns <= 4,
                "a box row must fit one 128-bit half, and box 1's pair load start in the group");
  __m256i s0 = _mm256_setzero_si256(), s1 = s0, s2 = s0, s3 = s0;
#pragma GCC unroll 16
  for (uint32_t r = 0; r < kRows; ++r) {
    const uint8_t* row = Advance(group, static_cast<int64_t>(r) * srcPitch);
    const __m256i x0 = _mm256_shuffle_epi8(LoadPair24(row + 2 * kBox - 16), c.spreadPair);
    const __m256i x1 = _mm256_shuffle_epi8(LoadPair24(row + 4 * kBox - 16), c.spreadPair);
    const __m256i x2 = _mm256_shuffle_epi8(LoadPair24(row + 6 * kBox - 16), c.spreadPair);
    const __m256i x3 = _mm256_shuffle_epi8(LoadHalves24(row, row + kLastLoad), c.spreadEdge);
    s0 = _mm256_add_epi16(s0, _mm256_maddubs_epi16(x0, c.ones8));
    s1 = _mm256_add_epi16(s1, _mm256_maddubs_epi16(x1, c.ones8));
    s2 = _mm256_add_epi16(s2, _mm256_maddubs_epi16(x2, c.ones8));
    s3 = _mm256_add_epi16(s3, _mm256_maddubs_epi16(x3, c.ones8));
    // Row by row: left to itself the compiler loads every row first and spills the sums.
    __asm__("" : "+x"(s0), "+x"(s1), "+x"(s2), "+x"(s3));
  }
  return {_mm256_packus_epi32(_mm256_madd_epi16(s0, c.ones16), _mm256_madd_epi16(s1, c.ones16)),
          _mm256_packus_epi32(_mm256_madd_epi16(s2, c.ones16), _mm256_madd_epi16(s3, c.ones16))};
}

// Pixels j, j + 1, ... of a row (dst at the row's first pixel) eight at a time while each
// eight are boxes kColumns wide side by side; returns the index after the last pixel
// written. A group is checked whole before any of its bytes is read (kChecked; without it
// the caller has found the whole row side by side); the next group's sums are read before
// the current group's tails, so that its loads start a group early.
template <AreaShrinkFamily kFamily, uint32_t kRows, uint32_t kColumns, bool kChecked = true>
uint32_t FusedRun24(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
                    const uint32_t* xCounts, uint32_t j, uint32_t dstWidth, int32_t srcPitch) {
  constexpr uint32_t kDstBytes = kDestination24<kFamily> ? 3 : 4;
  const auto sideBySide = [&](uint32_t k) {
    return !kChecked || SideBySideEight32<kColumns, 3>(xOffsets, xCounts, k);
  };
  if (dstWidth - j < 8 || !sideBySide(j)) return j;
  const FusedConstants24 c = MakeFusedConstants24<kColumns>();
  // Pixel dwords 1 3 5 0 | 2 4 6 7 of the packed tails to 0 .. 7.
  const __m256i order = _mm256_setr_epi32(3, 0, 4, 1, 5, 2, 6, 7);
  FusedGroupSums24 sums = FusedGroup24<kRows, kColumns>(
      Advance(srcRow, static_cast<int32_t>(xOffsets[j])), srcPitch, c);
  for (;;) {
    uint8_t* pixel = dst + static_cast<uintptr_t>(j) * kDstBytes;
    j += 8;
    const bool more = dstWidth - j >= 8 && sideBySide(j);
    FusedGroupSums24 next = sums;
    if (more) {
      next = FusedGroup24<kRows, kColumns>(Advance(srcRow, static_cast<int32_t>(xOffsets[j])),
                                           srcPitch, c);
    }
    const __m256i packed = _mm256_packus_epi16(BoxTail256<kFamily, kRows, kColumns>(sums.a),
                                               BoxTail256<kFamily, kRows, kColumns>(sums.b));
    const __m256i eight = _mm256_permutevar8x32_epi32(packed, order);
    if (!more) {
      StoreEight<kFamily>(pixel, eight);
      return j;
    }
    StoreEightBeforeMore<kFamily>(pixel, eight);
    sums = next;
  }
}

// The start of half q's window in a group of sixteen boxes 3 pixels wide (see above).
constexpr uint32_t DenseWindow(uint32_t q) {
  constexpr uint32_t kInPeriod[3] = {0, 10, 20};
  return 36 * (q / 3) + kInPeriod[q % 3];
}

// The shuffle byte `byte` (0..15) of half q: pixel byte % 4 of box channel 4 q + byte / 4.
constexpr int8_t DenseIndex(uint32_t q, uint32_t byte) {
  const uint32_t m = 4 * q + byte / 4, pixel = byte % 4;
  if (pixel == 3) return -1;
  return static_cast<int8_t>(9 * (m / 3) + m % 3 + 3 * pixel - DenseWindow(q));
}

template <uint32_t kLow, uint32_t kHigh>
[[gnu::always_inline]] inline __m256i DenseSpread() {
  return _mm256_setr_epi8(
      DenseIndex(kLow, 0), DenseIndex(kLow, 1), DenseIndex(kLow, 2), DenseIndex(kLow, 3),
      DenseIndex(kLow, 4), DenseIndex(kLow, 5), DenseIndex(kLow, 6), DenseIndex(kLow, 7),
      DenseIndex(kLow, 8), DenseIndex(kLow, 9), DenseIndex(kLow, 10), DenseIndex(kLow, 11),
      DenseIndex(kLow, 12), DenseIndex(kLow, 13), DenseIndex(kLow, 14), DenseIndex(kLow, 15),
      DenseIndex(kHigh, 0), DenseIndex(kHigh, 1), DenseIndex(kHigh, 2), DenseIndex(kHigh, 3),
      DenseIndex(kHigh, 4), DenseIndex(kHigh, 5), DenseIndex(kHigh, 6), DenseIndex(kHigh, 7),
      DenseIndex(kHigh, 8), DenseIndex(kHigh, 9), DenseIndex(kHigh, 10), DenseIndex(kHigh, 11),
      DenseIndex(kHigh, 12), DenseIndex(kHigh, 13), DenseIndex(kHigh, 14), DenseIndex(kHigh, 15));
}

// One source row's pair sums of halves kLow | kHigh: one 32-byte load where the windows
// follow each other, else two 16-byte ones.
template <uint32_t kLow, uint32_t kHigh>
[[gnu::always_inline]] inline __m256i DensePairs(const uint8_t* row) {
  const uint8_t* low = row + DenseWindow(kLow);
  __m256i bytes;
  if constexpr (DenseWindow(kHigh) == DenseWindow(kLow) + 16) {
    bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(low));
  } else {
    bytes = LoadHalves24(low, row + DenseWindow(kHigh));
  }
  return _mm256_maddubs_epi16(_mm256_shuffle_epi8(bytes, DenseSpread<kLow, kHigh>()),
                              _mm256_set1_epi8(1));
}

// The 16-bit box channel sums of halves [kA | kB] and [kC | kD]: words of kA, kC | kB, kD.
template <uint32_t kRows, uint32_t kA, uint32_t kB, uint32_t kC, uint32_t kD>
[[gnu::always_inline]] inline __m256i DenseSums(const uint8_t* group, int32_t srcPitch) {
  __m256i first = _mm256_setzero_si256(), second = first;
#pragma GCC unroll 16
  for (uint32_t r = 0; r < kRows; ++r) {
    const uint8_t* row = Advance(group, static_cast<int64_t>(r) * srcPitch);
    first = _mm256_add_epi16(first, DensePairs<kA, kB>(row));
    second = _mm256_add_epi16(second, DensePairs<kC, kD>(row));
  }
  const __m256i ones16 = _mm256_set1_epi16(1);
  return _mm256_packus_epi32(_mm256_madd_epi16(first, ones16), _mm256_madd_epi16(second, ones16));
}

// The sums of one group of sixteen boxes: W0, W1, W2 of the formulas before their tails.
struct DenseGroupSums {
  __m256i w0, w1, w2;
};

template <uint32_t kRows>
[[gnu::always_inline]] inline DenseGroupSums DenseGroup24(const uint8_t* group, int32_t srcPitch) {
  static_assert(DenseWindow(11) + 16 == 16 * 9, "the last window ends with the last box");
  return {DenseSums<kRows, 0, 1, 2, 3>(group, srcPitch),
          DenseSums<kRows, 4, 7, 5, 6>(group, srcPitch),
          DenseSums<kRows, 8, 9, 10, 11>(group, srcPitch)};
}

// Divides a group's sums and writes its sixteen destination pixels.
template <AreaShrinkFamily kFamily, uint32_t kRows>
[[gnu::always_inline]] inline void DenseStore24(uint8_t* dst, DenseGroupSums sums) {
  const __m256i w0 = BoxTail256<kFamily, kRows, 3>(sums.w0);
  const __m256i w1 = BoxTail256<kFamily, kRows, 3>(sums.w1);
  const __m256i w2 = BoxTail256<kFamily, kRows, 3>(sums.w2);
  // Halves 0 2 4 5 | 1 3 7 6 as dwords, then 8 10 8 10 | 9 11 9 11.
  const __m256i low = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(w0, w1),
                                                  _mm256_setr_epi32(0, 4, 1, 5, 2, 3, 7, 6));
  const __m256i high = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(w2, w2),
                                                   _mm256_setr_epi32(0, 4, 1, 5, 0, 4, 1, 5));
  if constexpr (kFamily == AreaShrinkFamily::k24To24) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 32), _mm256_castsi256_si128(high));
  } else {
    // 24-to-32: bytes 0..47 are the pixels' B G R. Each 128-bit half is given the 12 bytes of
    // its four pixels (bytes 0, 12, 24, 36 on), which one shuffle spreads to B G R and the
    // fourth byte 0xFF.
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0,
                                            1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i first =
        _mm256_permutevar8x32_epi32(low, _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6));
    // Dwords 4..7 of bytes 0..31, then dwords 0..3 of bytes 32..47.
    const __m256i joined = _mm256_permute2x128_si256(low, high, 0x21);
    const __m256i second =
        _mm256_permutevar8x32_epi32(joined, _mm256_setr_epi32(2, 3, 4, 5, 5, 6, 7, 7));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst),
                        _mm256_or_si256(_mm256_shuffle_epi8(first, spread), alpha));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 32),
                        _mm256_or_si256(_mm256_shuffle_epi8(second, spread), alpha));
  }
}

// Do destination pixels j to j + 15 have boxes 3 pixels wide side by side, with offsets that
// do not wrap?
[[gnu::always_inline]] inline bool DenseSixteen24(const uint32_t* xOffsets, const uint32_t* xCounts,
                                                  uint32_t j) {
  const int32_t base = static_cast<int32_t>(xOffsets[j]);
  if (base > INT32_MAX - 16 * 9) return false;
  const __m256i count = _mm256_set1_epi32(3);
  const __m256i first =
      _mm256_add_epi32(_mm256_set1_epi32(base), _mm256_setr_epi32(0, 9, 18, 27, 36, 45, 54, 63));
  const __m256i* offsets = reinterpret_cast<const __m256i*>(xOffsets + j);
  const __m256i* counts = reinterpret_cast<const __m256i*>(xCounts + j);
  const __m256i same = _mm256_and_si256(
      _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_loadu_si256(counts), count),
                       _mm256_cmpeq_epi32(_mm256_loadu_si256(counts + 1), count)),
      _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_loadu_si256(offsets), first),
                       _mm256_cmpeq_epi32(_mm256_loadu_si256(offsets + 1),
                                          _mm256_add_epi32(first, _mm256_set1_epi32(72)))));
  return _mm256_movemask_epi8(same) == -1;
}

// Pixels j, j + 1, ... of a row sixteen at a time while each sixteen are boxes 3
// pixels wide side by side; returns the index after the last pixel written. A group is
// checked whole before any of its bytes is read (kChecked, as in FusedRun24); the next
// group's sums are read before the current group's tails, so that its loads start a group
// early.
template <AreaShrinkFamily kFamily, uint32_t kRows, bool kChecked = true>
uint32_t DenseRun24(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
                    const uint32_t* xCounts, uint32_t j, uint32_t dstWidth, int32_t srcPitch) {
  constexpr uint32_t kDstBytes = kDestination24<kFamily> ? 3 : 4;
  const auto sideBySide = [&](uint32_t k) {
    return !kChecked || DenseSixteen24(xOffsets, xCounts, k);
  };
  if (dstWidth - j < 16 || !sideBySide(j)) return j;
  DenseGroupSums sums =
      DenseGroup24<kRows>(Advance(srcRow, static_cast<int32_t>(xOffsets[j])), srcPitch);
  for (;;) {
    uint8_t* pixel = dst + static_cast<uintptr_t>(j) * kDstBytes;
    j += 16;
    const bool more = dstWidth - j >= 16 && sideBySide(j);
    DenseGroupSums next = sums;
    if (more) {
      next = DenseGroup24<kRows>(Advance(srcRow, static_cast<int32_t>(xOffsets[j])), srcPitch);
    }
    DenseStore24<kFamily, kRows>(pixel, sums);
    if (!more) return j;
    sums = next;
  }
}

// The fused run from pixel j: boxes 4 pixels wide eight at a time, and boxes 3 pixels wide
// sixteen at a time in channel lanes; returns j itself when there is
// none (the caller goes its other ways, the eight-pixel fused path of
// area_shrink_avx2_fused32.h first).
template <AreaShrinkFamily kFamily, uint32_t kRows, bool kChecked = true>
uint32_t FusedRuns24(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
                     const uint32_t* xCounts, uint32_t j, uint32_t dstWidth, int32_t srcPitch) {
  static_assert(kSource24<kFamily>);
  if (dstWidth - j < 8) return j;
  switch (xCounts[j]) {
    case 3:
      return DenseRun24<kFamily, kRows, kChecked>(dst, srcRow, xOffsets, xCounts, j, dstWidth,
                                                  srcPitch);
    case 4:
      return FusedRun24<kFamily, kRows, 4, kChecked>(dst, srcRow, xOffsets, xCounts, j, dstWidth,
                                                     srcPitch);
    default:
      return j;
  }
}

}  // namespace
}  // namespace korvalis

#endif  // KORVALIS_SHRINK_AREA_SHRINK_AVX2_SOURCE24_H
