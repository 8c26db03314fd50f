// AVX2 row kernels of the four area-average families: the bytes of the scalar kernels
// (area_shrink_c.cc) exactly. They are the SSE2 kernels of area_shrink_sse2.cc (the same
// loads, sums, tails and stores; see there) with the two pixels of a pair in the two
// 128-bit halves of one register, so a pair shares every add and its divide tail. Boxes
// 4 pixels wide go four at a time when they lie side by side (each box row of the four
// is 48 or 64 contiguous bytes), otherwise a side-by-side pair of 32-bit boxes reads each
// box row as one 32-byte load; every other pair reads each half with exactly the loads the
// SSE2 kernels use for one pixel. Unpaired pixels go the SSE2 way.
//
// The kernels are templates over (family, box height, box width); each family's table is
// built in a file of its own (area_shrink_<family>_avx2.cc), so that the four families
// compile side by side. Everything here has internal linkage on purpose: each of those
// files keeps its own copy, compiled for AVX2.
#ifndef KORVALIS_SHRINK_AREA_SHRINK_AVX2_ROWS_H
#define KORVALIS_SHRINK_AREA_SHRINK_AVX2_ROWS_H

#include <cstdint>

#include <immintrin.h>

#include "shrink/area_shrink_avx2_source24.h"
#include "shrink/area_shrink_kernels.h"
#include "shrink/area_shrink_sse2_pixel.h"
#include "shrink/area_shrink_avx2_common.h"
#include "shrink/area_shrink_tails.h"

namespace korvalis {
namespace {

// The box sums of two pixels of 32-bit sources: the first in the low half, the second
// in the high half (each half collecting pixel sums in both of its 64-bit parts).
template <uint32_t kRows, uint32_t kColumns>
inline __m256i PairBoxSums32(const uint8_t* a, const uint8_t* b, bool sideBySide, int32_t srcPitch,
                             __m256i zero) {
  __m256i sum = zero;
  for (uint32_t r = 0; r < kRows; ++r) {
    const uint8_t* ra = Advance(a, static_cast<int64_t>(r) * srcPitch);
    const uint8_t* rb = Advance(b, static_cast<int64_t>(r) * srcPitch);
    uint32_t i = 0;
    if (kColumns == 4 && sideBySide) {
      const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ra));
      sum = _mm256_add_epi16(
          sum, _mm256_add_epi16(_mm256_unpacklo_epi8(x, zero), _mm256_unpackhi_epi8(x, zero)));
      continue;
    }
    for (; i + 4 <= kColumns; i += 4) {
      const __m256i x = _mm256_inserti128_si256(
          _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ra + 4 * i))),
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(rb + 4 * i)), 1);
      sum = _mm256_add_epi16(
          sum, _mm256_add_epi16(_mm256_unpacklo_epi8(x, zero), _mm256_unpackhi_epi8(x, zero)));
    }
    if (i + 2 <= kColumns) {
      const __m256i x = _mm256_inserti128_si256(
          _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(ra + 4 * i))),
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rb + 4 * i)), 1);
      sum = _mm256_add_epi16(sum, _mm256_unpacklo_epi8(x, zero));
      i += 2;
    }
    if (i < kColumns) {
      const __m256i x = _mm256_inserti128_si256(
          _mm256_castsi128_si256(_mm_cvtsi32_si128(static_cast<int>(Load32(ra + 4 * i)))),
          _mm_cvtsi32_si128(static_cast<int>(Load32(rb + 4 * i))), 1);
      sum = _mm256_add_epi16(sum, _mm256_unpacklo_epi8(x, zero));
    }
  }
  return sum;
}

// Two registers' low 128-bit halves, one from each pointer: a's in the low half.
inline __m256i Halves(__m128i a, __m128i b) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
}

inline __m128i LastPixel24(const uint8_t* p, bool hasPredecessor) {
  uint32_t last;
  if (hasPredecessor) {
    last = Load32(p - 1) >> 8;
  } else {
    last = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16);
  }
  return _mm_cvtsi32_si128(static_cast<int>(last));
}

// The box sums of two pixels of 24-bit sources, read exactly as AddBoxRow24 reads one:
// the first pixel's sums in lanes 0..3 of the low half, the second's in lanes 0..3 of
// the high half (the other lanes are scratch).
template <uint32_t kRows, uint32_t kColumns>
inline __m256i PairBoxSums24(const uint8_t* a, const uint8_t* b, int32_t srcPitch, __m256i zero) {
  __m256i sum = zero;
  for (uint32_t r = 0; r < kRows; ++r) {
    const uint8_t* pa = Advance(a, static_cast<int64_t>(r) * srcPitch);
    const uint8_t* pb = Advance(b, static_cast<int64_t>(r) * srcPitch);
    uint32_t i = 0;
    for (; i + 3 <= kColumns; i += 2, pa += 6, pb += 6) {
      const __m256i two =
          _mm256_unpacklo_epi8(Halves(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pa)),
                                      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pb))),
                               zero);
      sum = _mm256_add_epi16(sum, _mm256_add_epi16(two, _mm256_srli_si256(two, 6)));
    }
    if (i + 2 <= kColumns) {
      sum = _mm256_add_epi16(
          sum, _mm256_unpacklo_epi8(Halves(_mm_cvtsi32_si128(static_cast<int>(Load32(pa))),
                                           _mm_cvtsi32_si128(static_cast<int>(Load32(pb)))),
                                    zero));
      pa += 3;
      pb += 3;
    }
    sum = _mm256_add_epi16(
        sum, _mm256_unpacklo_epi8(
                 Halves(LastPixel24(pa, kColumns >= 2), LastPixel24(pb, kColumns >= 2)), zero));
  }
  return sum;
}

// Four 32-bit boxes 4 pixels wide side by side: each box row of the four is 64
// contiguous bytes, two 32-byte loads. Rows are added two at a time: their bytes
// interleaved and summed pairwise by _mm256_maddubs_epi16 with weights 1 (at most
// 2 x 255, exact), then added to the 16-bit sums. Returns the sums of boxes 0 and 1 in
// `low` and of boxes 2 and 3 in `high`, each box in one 128-bit half (both 64-bit parts).
template <uint32_t kRows>
inline void QuadBoxSums32(const uint8_t* box, int32_t srcPitch, __m256i zero, __m256i* low,
                          __m256i* high) {
  const __m256i ones = _mm256_set1_epi8(1);
  __m256i sumLow = zero, sumHigh = zero;
  uint32_t r = 0;
  for (; r + 2 <= kRows; r += 2) {
    const uint8_t* upper = Advance(box, static_cast<int64_t>(r) * srcPitch);
    const uint8_t* lower = Advance(upper, srcPitch);
    const __m256i u0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper));
    const __m256i u1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + 32));
    const __m256i l0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower));
    const __m256i l1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + 32));
    sumLow = _mm256_add_epi16(
        sumLow, _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(u0, l0), ones),
                                 _mm256_maddubs_epi16(_mm256_unpackhi_epi8(u0, l0), ones)));
    sumHigh = _mm256_add_epi16(
        sumHigh, _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(u1, l1), ones),
                                  _mm256_maddubs_epi16(_mm256_unpackhi_epi8(u1, l1), ones)));
  }
  if (r < kRows) {
    const uint8_t* last = Advance(box, static_cast<int64_t>(r) * srcPitch);
    const __m256i x0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(last));
    const __m256i x1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(last + 32));
    sumLow = _mm256_add_epi16(
        sumLow, _mm256_add_epi16(_mm256_unpacklo_epi8(x0, zero), _mm256_unpackhi_epi8(x0, zero)));
    sumHigh = _mm256_add_epi16(
        sumHigh, _mm256_add_epi16(_mm256_unpacklo_epi8(x1, zero), _mm256_unpackhi_epi8(x1, zero)));
  }
  *low = sumLow;
  *high = sumHigh;
}

// Four 24-bit boxes 4 pixels wide side by side: each box row of the four is 48
// contiguous bytes, read as 16-byte loads at bytes 0, 12, 24 and 32 (nothing past the
// 48) and spread by one byte shuffle per 128-bit half into 4-byte pixels, 0 in the
// fourth byte. Returns boxes 0 | 1 in `low` and 2 | 3 in `high`, as QuadBoxSums32 does.
template <uint32_t kRows>
inline void QuadBoxSums24(const uint8_t* box, int32_t srcPitch, __m256i zero, __m256i* low,
                          __m256i* high) {
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0,
                                          1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  // The load at byte 32 holds box 3 in its bytes 4..15.
  const __m256i spreadLast =
      _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 4, 5, 6, -1, 7, 8, 9,
                       -1, 10, 11, 12, -1, 13, 14, 15, -1);
  __m256i sumLow = zero, sumHigh = zero;
  for (uint32_t r = 0; r < kRows; ++r) {
    const uint8_t* row = Advance(box, static_cast<int64_t>(r) * srcPitch);
    const __m256i boxes01 =
        _mm256_shuffle_epi8(Halves(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 12))),
                            spread);
    const __m256i boxes23 =
        _mm256_shuffle_epi8(Halves(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 24)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 32))),
                            spreadLast);
    sumLow = _mm256_add_epi16(sumLow, _mm256_add_epi16(_mm256_unpacklo_epi8(boxes01, zero),
                                                       _mm256_unpackhi_epi8(boxes01, zero)));
    sumHigh = _mm256_add_epi16(sumHigh, _mm256_add_epi16(_mm256_unpacklo_epi8(boxes23, zero),
                                                         _mm256_unpackhi_epi8(boxes23, zero)));
  }
  *low = sumLow;
  *high = sumHigh;
}

// Are the boxes j to j + 3 all 4 pixels wide and side by side (pixels kSourceBytes apart)?
template <uint32_t kSourceBytes>
inline bool FourSideBySide(const uint32_t* xOffsets, const uint32_t* xCounts, uint32_t j) {
  constexpr int64_t kBox = 4 * kSourceBytes;
  const int64_t first = static_cast<int32_t>(xOffsets[j]);
  return xCounts[j + 1] == 4 && xCounts[j + 2] == 4 && xCounts[j + 3] == 4 &&
         static_cast<int32_t>(xOffsets[j + 1]) == first + kBox &&
         static_cast<int32_t>(xOffsets[j + 2]) == first + 2 * kBox &&
         static_cast<int32_t>(xOffsets[j + 3]) == first + 3 * kBox;
}

inline __m256i ApplyTail256(__m256i s, const TailRegisters& tail) {
  s = _mm256_srl_epi16(s, tail.pre);
  __m256i t = s;
  for (uint32_t k = 0; k < tail.count; ++k) {
    t = _mm256_srl_epi16(t, tail.shifts[k]);
    s = _mm256_add_epi16(s, t);
  }
  return _mm256_srl_epi16(s, tail.final);
}

// The pixels from j on whose column count is kColumns, up to the first other count;
// returns the index after them. Two pixels at a time share one register and one tail.
template <AreaShrinkFamily kFamily, uint32_t kRows, uint32_t kColumns>
uint32_t AverageRun(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
                    const uint32_t* xCounts, uint32_t j, uint32_t end, uint32_t dstWidth,
                    int32_t srcPitch) {
  constexpr uint32_t kDstBytes = kDestination24<kFamily> ? 3 : 4;
  const __m128i zero = _mm_setzero_si128();
  const __m256i zero256 = _mm256_setzero_si256();
  const TailRegisters tail = TailRegistersOf(AreaShrinkDivideTail(kFamily, kRows, kColumns));
  for (;;) {
    if constexpr (kColumns == 4) {
      constexpr uint32_t kSourceBytes = kSource24<kFamily> ? 3 : 4;
      if (j + 4 <= end && FourSideBySide<kSourceBytes>(xOffsets, xCounts, j)) {
        __m256i low, high;
        const uint8_t* box = Advance(srcRow, static_cast<int32_t>(xOffsets[j]));
        if constexpr (kSource24<kFamily>) {
          QuadBoxSums24<kRows>(box, srcPitch, zero256, &low, &high);
        } else {
          QuadBoxSums32<kRows>(box, srcPitch, zero256, &low, &high);
        }
        low = _mm256_add_epi16(low, _mm256_srli_si256(low, 8));     // boxes 0 | 1
        high = _mm256_add_epi16(high, _mm256_srli_si256(high, 8));  // boxes 2 | 3
        const __m256i average = ApplyTail256(_mm256_unpacklo_epi64(low, high), tail);
        // Bytes 0..3 box 0, 4..7 box 2 (low half); 16..19 box 1, 20..23 box 3.
        const __m256i packed = _mm256_packus_epi16(average, average);
        const __m128i four = _mm256_castsi256_si128(
            _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 0, 4, 1, 5)));
        j += 4;
        if constexpr (kDestination24<kFamily>) {
          const __m128i compact =
              _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
          const __m128i bytes = _mm_shuffle_epi8(four, compact);
          _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), bytes);
          Store32(dst + 8, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 8))));
        } else if constexpr (kFamily == AreaShrinkFamily::k24To32) {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                           _mm_or_si128(four, _mm_set1_epi32(static_cast<int>(0xFF000000u))));
        } else {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), four);
        }
        dst += 4 * kDstBytes;
        if (j >= end || xCounts[j] != kColumns) return j;
        continue;
      }
    }
    if (j + 1 < end && xCounts[j + 1] == kColumns) {
      const int32_t offsetA = static_cast<int32_t>(xOffsets[j]);
      const int32_t offsetB = static_cast<int32_t>(xOffsets[j + 1]);
      __m256i sums;
      if constexpr (kSource24<kFamily>) {
        sums = PairBoxSums24<kRows, kColumns>(Advance(srcRow, offsetA), Advance(srcRow, offsetB),
                                              srcPitch, zero256);
      } else {
        sums = PairBoxSums32<kRows, kColumns>(
            Advance(srcRow, offsetA), Advance(srcRow, offsetB),
            static_cast<int64_t>(offsetB) == static_cast<int64_t>(offsetA) + 16, srcPitch, zero256);
        sums = _mm256_add_epi16(sums, _mm256_srli_si256(sums, 8));
      }
      const __m256i average = ApplyTail256(sums, tail);
      const __m256i packed = _mm256_packus_epi16(average, average);
      const uint32_t a = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(packed)));
      const uint32_t b =
          static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_extracti128_si256(packed, 1)));
      StorePixel<kFamily>(dst, WithFourthByte<kFamily>(a), true);
      j += 2;
      StorePixel<kFamily>(dst + kDstBytes, WithFourthByte<kFamily>(b),
                          Written(xCounts, j, dstWidth));
      dst += 2 * kDstBytes;
    } else {
      __m128i sum = BoxSums<kFamily, kRows, kColumns>(
          Advance(srcRow, static_cast<int32_t>(xOffsets[j])), srcPitch, zero);
      if constexpr (!kSource24<kFamily>) sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
      const __m128i average = ApplyTail(sum, tail);
      const uint32_t a =
          static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(average, average)));
      ++j;
      StorePixel<kFamily>(dst, WithFourthByte<kFamily>(a), Written(xCounts, j, dstWidth));
      dst += kDstBytes;
    }
    if (j >= end || xCounts[j] != kColumns) return j;
  }
}

template <AreaShrinkFamily kFamily, uint32_t kRows>
void BoxPath(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets, const uint32_t* xCounts,
             uint32_t j, uint32_t end, uint32_t dstWidth, int32_t srcPitch) {
  constexpr uint32_t kDstBytes = kDestination24<kFamily> ? 3 : 4;
  while (j < end) {
    const uint32_t h = xCounts[j];
    uint8_t* pixel = dst + static_cast<uintptr_t>(j) * kDstBytes;
    uint32_t next = j + 1;
    switch (h) {
      case 0:
        StorePixel<kFamily>(pixel, 0, Written(xCounts, next, dstWidth));
        break;
#define KORVALIS_RUN_CASE(k)                                                                 \
  case k:                                                                                    \
    next = AverageRun<kFamily, kRows, k>(pixel, srcRow, xOffsets, xCounts, j, end, dstWidth, \
                                         srcPitch);                                          \
    break;
        KORVALIS_RUN_CASE(1)
        KORVALIS_RUN_CASE(2)
        KORVALIS_RUN_CASE(3)
        KORVALIS_RUN_CASE(4)
        KORVALIS_RUN_CASE(5)
        KORVALIS_RUN_CASE(6)
        KORVALIS_RUN_CASE(7)
        KORVALIS_RUN_CASE(8)
        KORVALIS_RUN_CASE(9)
        KORVALIS_RUN_CASE(10)
        KORVALIS_RUN_CASE(11)
        KORVALIS_RUN_CASE(12)
        KORVALIS_RUN_CASE(13)
        KORVALIS_RUN_CASE(14)
        KORVALIS_RUN_CASE(15)
        KORVALIS_RUN_CASE(16)
#undef KORVALIS_RUN_CASE
      default:
        break;  // outside the contract: left unwritten, as the scalar kernels do
    }
    j = next;
  }
}

// ---------------------------------------------------------------------------------------
// The column-sum path.

// The most source bytes one chunk's column sums cover, and the buffer that holds them
// (one 16-bit sum per source byte, then zeros that the widest box loads may reach into).
constexpr uint32_t kSpanBytes = 2048;
constexpr uint32_t kSpanPadding = 16;

struct SpanChunk {
  uint32_t count;  // destination pixels, from the chunk's first
  int32_t start;   // byte offset in the source row of the first column summed
  uint32_t bytes;  // source bytes summed per row
  bool uniform;    // every pixel of the chunk has the first one's column count
  bool dense;      // the span is at most twice the bytes the box rows cover, plus one box
  bool regular;    // uniform, and every box starts where the one before ends
};

// The regular chunk from j on, taken on trust from its two ends: as many pixels as fit in
// kSpanBytes (or half as many, a quarter ..., at least eight) when pixel j's count is 1 to
// 16 and the chunk's last pixel has the same count and its box ends where side-by-side
// boxes would. Reading the span
// between the first box and the last is then safe; the pixels between are checked as the
// run goes (RegularRun). Count 0: no such chunk.
template <uint32_t kSourceBytes>
inline SpanChunk RegularChunk(const uint32_t* xOffsets, const uint32_t* xCounts, uint32_t j,
                              uint32_t dstWidth) {
  SpanChunk chunk = {0, 0, 0, true, true, true};
  const uint32_t h = xCounts[j];
  const int32_t base = static_cast<int32_t>(xOffsets[j]);
  if (h == 0 || h > kAreaShrinkMaxKernelBox ||
      base > INT32_MAX - static_cast<int32_t>(kSpanBytes)) {
    return chunk;
  }
  const uint32_t step = h * kSourceBytes;
  const uint32_t room = kSpanBytes / step;
  uint32_t count = dstWidth - j < room ? dstWidth - j : room;
  // A row whose last box is cut short keeps its regular chunks before it.
  for (;; count /= 2) {
    if (count < 8) return chunk;
    const uint32_t last = j + count - 1;
    if (xCounts[last] == h &&
        static_cast<int32_t>(xOffsets[last]) == base + static_cast<int32_t>((count - 1) * step)) {
      break;
    }
  }
  chunk.count = count;
  chunk.start = base;
  chunk.bytes = count * step;
  return chunk;
}

template <uint32_t kSourceBytes>
inline SpanChunk PlanSpanChunk(const uint32_t* xOffsets, const uint32_t* xCounts, uint32_t j,
                               uint32_t dstWidth) {
  if (dstWidth - j < 8) return SpanChunk{0, 0, 0, false, false, false};
  SpanChunk chunk = {0, 0, 0, false, false, false};
  const int32_t base = static_cast<int32_t>(xOffsets[j]);
  if (base > INT32_MAX - static_cast<int32_t>(kSpanBytes)) return chunk;
  const __m256i first = _mm256_set1_epi32(base);
  const __m256i limit = _mm256_set1_epi32(base + static_cast<int32_t>(kSpanBytes));
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i largest = _mm256_set1_epi32(static_cast<int32_t>(kAreaShrinkMaxKernelBox));
  const __m256i firstCount = _mm256_set1_epi32(static_cast<int32_t>(xCounts[j]));
  __m256i end = first, columns = _mm256_setzero_si256(), same = _mm256_set1_epi32(-1);
  uint32_t k = j;
  for (; dstWidth - k >= 8; k += 8) {
    const __m256i count = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(xCounts + k));
    const __m256i offset = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(xOffsets + k));
    const __m256i bytes = kSourceBytes == 4 ? _mm256_slli_epi32(count, 2)
                                            : _mm256_add_epi32(count, _mm256_slli_epi32(count, 1));
    // Signed compares: a count above 2^31 reads as negative and fails the first test.
    const __m256i bad = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpgt_epi32(one, count), _mm256_cmpgt_epi32(count, largest)),
        _mm256_or_si256(_mm256_cmpgt_epi32(first, offset),
                        _mm256_cmpgt_epi32(offset, _mm256_sub_epi32(limit, bytes))));
    if (!_mm256_testz_si256(bad, bad)) break;
    end = _mm256_max_epi32(end, _mm256_add_epi32(offset, bytes));
    columns = _mm256_add_epi32(columns, count);
    same = _mm256_and_si256(same, _mm256_cmpeq_epi32(count, firstCount));
  }
  if (k == j) return chunk;
  __m128i e = _mm_max_epi32(_mm256_castsi256_si128(end), _mm256_extracti128_si256(end, 1));
  e = _mm_max_epi32(e, _mm_shuffle_epi32(e, 0x4E));
  e = _mm_max_epi32(e, _mm_shuffle_epi32(e, 0xB1));
  __m128i c = _mm_add_epi32(_mm256_castsi256_si128(columns), _mm256_extracti128_si256(columns, 1));
  c = _mm_add_epi32(c, _mm_shuffle_epi32(c, 0x4E));
  c = _mm_add_epi32(c, _mm_shuffle_epi32(c, 0xB1));
  const uint32_t bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(e) - base);
  const uint32_t covered = static_cast<uint32_t>(_mm_cvtsi128_si32(c)) * kSourceBytes;
  chunk.count = k - j;
  chunk.dense = bytes <= 2 * covered + kAreaShrinkMaxKernelBox * kSourceBytes;
  chunk.start = base;
  chunk.bytes = bytes;
  chunk.uniform = _mm256_movemask_epi8(same) == -1;
  return chunk;
}

// Column sums of 32 source bytes: sums[i] = the kRows bytes at first + i, rows srcPitch apart.
template <uint32_t kRows>
[[gnu::always_inline]] inline void ColumnSums32(uint16_t* sums, const uint8_t* first,
                                                int32_t srcPitch) {
  __m256i low = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first)));
  __m256i high =
      _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first + 16)));
  for (uint32_t r = 1; r < kRows; ++r) {
    const uint8_t* row = Advance(first, static_cast<int64_t>(r) * srcPitch);
    low = _mm256_add_epi16(
        low, _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row))));
    high = _mm256_add_epi16(
        high, _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16))));
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums), low);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + 16), high);
}

template <uint32_t kRows>
[[gnu::always_inline]] inline void ColumnSums16(uint16_t* sums, const uint8_t* first,
                                                int32_t srcPitch) {
  __m256i sum = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first)));
  for (uint32_t r = 1; r < kRows; ++r) {
    const uint8_t* row = Advance(first, static_cast<int64_t>(r) * srcPitch);
    sum = _mm256_add_epi16(
        sum, _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row))));
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums), sum);
}

// The column sums of `bytes` source bytes from `first` (bytes >= 1): wide loads, the last
// of them ending at the last byte (it sums again columns already summed); spans under 16
// bytes in 8-, 4- and 1-byte pieces. Then kSpanPadding zero sums.
template <uint32_t kRows>
void SpanColumnSums(uint16_t* sums, const uint8_t* first, uint32_t bytes, int32_t srcPitch) {
  uint32_t b = 0;
  if (bytes >= 16) {
    for (; bytes - b >= 32; b += 32) ColumnSums32<kRows>(sums + b, first + b, srcPitch);
    if (bytes - b >= 16) {
      ColumnSums16<kRows>(sums + b, first + b, srcPitch);
      b += 16;
    }
    if (b < bytes) ColumnSums16<kRows>(sums + bytes - 16, first + bytes - 16, srcPitch);
  } else {
    const __m128i zero = _mm_setzero_si128();
    if (bytes - b >= 8) {
      __m128i sum = zero;
      for (uint32_t r = 0; r < kRows; ++r) {
        const uint8_t* row = Advance(first + b, static_cast<int64_t>(r) * srcPitch);
        sum = _mm_add_epi16(
            sum, _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row)), zero));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + b), sum);
      b += 8;
    }
    if (bytes - b >= 4) {
      __m128i sum = zero;
      for (uint32_t r = 0; r < kRows; ++r) {
        const uint8_t* row = Advance(first + b, static_cast<int64_t>(r) * srcPitch);
        sum = _mm_add_epi16(
            sum, _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(Load32(row))), zero));
      }
      _mm_storel_epi64(reinterpret_cast<__m128i*>(sums + b), sum);
      b += 4;
    }
    for (; b < bytes; ++b) {
      uint32_t sum = 0;
      for (uint32_t r = 0; r < kRows; ++r)
        sum += *Advance(first + b, static_cast<int64_t>(r) * srcPitch);
      sums[b] = static_cast<uint16_t>(sum);
    }
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + bytes), _mm256_setzero_si256());
}

// The box sums of one destination pixel from the column sums of its box (kColumns source
// pixels from p, kSourceBytes sums each) in lanes 0..3 (lanes 4..7 are scratch). Pairs of
// source pixels are added as 16-byte loads and folded at the end; an odd last pixel comes
// from an 8-byte load. 24-bit sources: lane 3 holds a sum of the next source pixel (or a
// padding zero) and is never stored.
template <uint32_t kSourceBytes, uint32_t kColumns>
[[gnu::always_inline]] inline __m128i SpanBoxSums(const uint16_t* p) {
  if constexpr (kColumns == 1) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  } else {
    __m128i sum = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    for (uint32_t k = 1; k < kColumns / 2; ++k) {
      sum = _mm_add_epi16(
          sum, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * kSourceBytes * k)));
    }
    sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 2 * kSourceBytes));
    if constexpr (kColumns % 2 == 1) {
      sum = _mm_add_epi16(
          sum,
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + kSourceBytes * (kColumns - 1))));
    }
    return sum;
  }
}

// Writes four destination pixels from the averages in the low 4 bytes of each lane...
template <AreaShrinkFamily kFamily>
[[gnu::always_inline]] inline void StoreFour(uint8_t* dst, __m128i four) {
  if constexpr (kDestination24<kFamily>) {
    const __m128i compact = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m128i bytes = _mm_shuffle_epi8(four, compact);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), bytes);
    Store32(dst + 8, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 8))));
  } else if constexpr (kFamily == AreaShrinkFamily::k24To32) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                     _mm_or_si128(four, _mm_set1_epi32(static_cast<int>(0xFF000000u))));
  } else {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), four);
  }
}

// The pixels [j, end) of a chunk, all with column count kColumns, from the chunk's column
// sums (sums[i] is the sum of source byte start + i). Eight pixels share two tails and one
// pack, four one tail; the last one to three pixels go one or two to a 128-bit tail.
template <AreaShrinkFamily kFamily, uint32_t kRows, uint32_t kColumns>
void SpanRun(uint8_t* dst, const uint16_t* sums, int32_t start, const uint32_t* xOffsets,
             uint32_t j, uint32_t end) {
  constexpr uint32_t kSourceBytes = kSource24<kFamily> ? 3 : 4;
  constexpr uint32_t kDstBytes = kDestination24<kFamily> ? 3 : 4;
  auto box = [&](uint32_t i) {
    return SpanBoxSums<kSourceBytes, kColumns>(
        sums + (static_cast<uint32_t>(static_cast<int32_t>(xOffsets[i]) - start)));
  };
  for (; end - j >= 8; j += 8, dst += 8 * kDstBytes) {
    // Pixels 0 1 | 4 5 and 2 3 | 6 7, so that one pack puts all eight in order.
    const __m256i a =
        Halves(_mm_unpacklo_epi64(box(j), box(j + 1)), _mm_unpacklo_epi64(box(j + 4), box(j + 5)));
    const __m256i b = Halves(_mm_unpacklo_epi64(box(j + 2), box(j + 3)),
                             _mm_unpacklo_epi64(box(j + 6), box(j + 7)));
    const __m256i packed = _mm256_packus_epi16(BoxTail256<kFamily, kRows, kColumns>(a),
                                               BoxTail256<kFamily, kRows, kColumns>(b));
    StoreEight<kFamily>(dst, packed);
  }
  if (end - j >= 4) {
    const __m256i a =
        Halves(_mm_unpacklo_epi64(box(j), box(j + 1)), _mm_unpacklo_epi64(box(j + 2), box(j + 3)));
    const __m256i average = BoxTail256<kFamily, kRows, kColumns>(a);
    StoreFour<kFamily>(dst, _mm_packus_epi16(_mm256_castsi256_si128(average),
                                             _mm256_extracti128_si256(average, 1)));
    j += 4;
    dst += 4 * kDstBytes;
  }
  for (; j < end; ++j, dst += kDstBytes) {
    const __m128i average = BoxTail128<kFamily, kRows, kColumns>(box(j));
    const uint32_t a = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(average, average)));
    StorePixel<kFamily>(dst, WithFourthByte<kFamily>(a), false);
  }
}

// 32-bit sources: the column sums of box a (low half) and box b (high half), unfolded:
// the even columns of a box in the low 64 bits of its half, the odd ones in the high 64
// bits. kColumns columns; for an odd kColumns the column after them too, where oddMask
// keeps it (the last load reads both).
template <uint32_t kColumns>
[[gnu::always_inline]] inline __m256i UnfoldedPairSums32(const uint16_t* a, const uint16_t* b,
                                                         __m256i oddMask) {
  auto columnPair = [&](uint32_t column) {
    return Halves(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 4 * column)),
                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 4 * column)));
  };
  __m256i sum = _mm256_setzero_si256();
  for (uint32_t column = 0; column + 2 <= kColumns; column += 2) {
    sum = _mm256_add_epi16(sum, columnPair(column));
  }
  if constexpr (kColumns % 2 == 1) {
    sum = _mm256_add_epi16(sum, _mm256_and_si256(columnPair(kColumns - 1), oddMask));
  }
  return sum;
}

// Each 16-bit lane's sum divided by the tail of a box kColumns wide, or kColumns + 1 wide
// where mask is set.
template <AreaShrinkFamily kFamily, uint32_t kRows, uint32_t kColumns>
[[gnu::always_inline]] inline __m256i MixedTails(__m256i s, __m256i mask) {
  return _mm256_blendv_epi8(BoxTail256<kFamily, kRows, kColumns>(s),
                            BoxTail256<kFamily, kRows, kColumns + 1>(s), mask);
}

// 32-bit sources, counts kColumns or kColumns + 1 (mask set, one per 64-bit part): the
// averages of the boxes at offsets 0, 1 | 4, 5 (their column sums from sums, which start at
// source byte start), summed unfolded and folded four at a time.
template <AreaShrinkFamily kFamily, uint32_t kRows, uint32_t kColumns>
[[gnu::always_inline]] inline __m256i FourOfEight32(const uint16_t* sums, int32_t start,
                                                    const uint32_t* offsets, __m256i mask) {
  auto box = [&](uint32_t k) {
    return sums + (static_cast<uint32_t>(static_cast<int32_t>(offsets[k]) - start));
  };
  const __m256i ones = _mm256_set1_epi32(-1);
  const __m256i x = UnfoldedPairSums32<kColumns>(box(0), box(4), _mm256_unpacklo_epi64(ones, mask));
  const __m256i y = UnfoldedPairSums32<kColumns>(box(1), box(5), _mm256_unpackhi_epi64(ones, mask));
  __m256i s = _mm256_add_epi16(_mm256_unpacklo_epi64(x, y), _mm256_unpackhi_epi64(x, y));
  if constexpr (kColumns % 2 == 0) {
    auto next = [&](uint32_t k) {
      return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(box(k) + 4 * kColumns));
    };
    const __m256i column =
        Halves(_mm_unpacklo_epi64(next(0), next(1)), _mm_unpacklo_epi64(next(4), next(5)));
    s = _mm256_add_epi16(s, _mm256_and_si256(column, mask));
  }
  return MixedTails<kFamily, kRows, kColumns>(s, mask);
}

// The pixels [j, end) of a chunk whose column counts are kColumns or kColumns + 1, as a
// factor between kColumns and kColumns + 1 gives them, from the chunk's column sums. Each
// pixel's box sums are those of its first kColumns columns plus, for the pixels of count
// kColumns + 1, the next column (masked in per pixel); both divide tails are worked out on
// the register and the mask picks each pixel's own. Eight pixels share four tails and one
// pack, four share two; the last one to three go one at a time. The boxes lie in the
// column sums (PlanSpanChunk); the column after a box of count kColumns may lie past the
// span, in the zero padding, and is masked out.
template <AreaShrinkFamily kFamily, uint32_t kRows, uint32_t kColumns>
void MixedSpanRun(uint8_t* dst, const uint16_t* sums, int32_t start, const uint32_t* xOffsets,
                  const uint32_t* xCounts, uint32_t j, uint32_t end) {
  constexpr uint32_t kSourceBytes = kSource24<kFamily> ? 3 : 4;
  constexpr uint32_t kDstBytes = kDestination24<kFamily> ? 3 : 4;
  auto at = [&](uint32_t i) {
    return sums + (static_cast<uint32_t>(static_cast<int32_t>(xOffsets[i]) - start));
  };
  auto box = [&](uint32_t i) { return SpanBoxSums<kSourceBytes, kColumns>(at(i)); };
  auto next = [&](uint32_t i) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at(i) + kSourceBytes * kColumns));
  };
  const __m256i wider = _mm256_set1_epi32(static_cast<int32_t>(kColumns + 1));
  auto average = [&](__m256i narrow, __m256i column, __m256i mask) {
    return MixedTails<kFamily, kRows, kColumns>(
        _mm256_add_epi16(narrow, _mm256_and_si256(column, mask)), mask);
  };
  for (; end - j >= 8; j += 8, dst += 8 * kDstBytes) {
    // Pixels 0 1 | 4 5 and 2 3 | 6 7, so that one pack puts all eight in order; the masks
    // (one per 64-bit part) in the same order.
    const __m256i wide = _mm256_permutevar8x32_epi32(
        _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(xCounts + j)),
                           wider),
        _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7));
    const __m256i maskA = _mm256_cvtepi32_epi64(_mm256_castsi256_si128(wide));
    const __m256i maskB = _mm256_cvtepi32_epi64(_mm256_extracti128_si256(wide, 1));
    if constexpr (kSourceBytes == 4) {
      StoreEight<kFamily>(
          dst, _mm256_packus_epi16(
                   FourOfEight32<kFamily, kRows, kColumns>(sums, start, xOffsets + j, maskA),
                   FourOfEight32<kFamily, kRows, kColumns>(sums, start, xOffsets + j + 2, maskB)));
      continue;
    }
    const __m256i a = average(
        Halves(_mm_unpacklo_epi64(box(j), box(j + 1)), _mm_unpacklo_epi64(box(j + 4), box(j + 5))),
        Halves(_mm_unpacklo_epi64(next(j), next(j + 1)),
               _mm_unpacklo_epi64(next(j + 4), next(j + 5))),
        maskA);
    const __m256i b = average(Halves(_mm_unpacklo_epi64(box(j + 2), box(j + 3)),
                                     _mm_unpacklo_epi64(box(j + 6), box(j + 7))),
                              Halves(_mm_unpacklo_epi64(next(j + 2), next(j + 3)),
                                     _mm_unpacklo_epi64(next(j + 6), next(j + 7))),
                              maskB);
    StoreEight<kFamily>(dst, _mm256_packus_epi16(a, b));
  }
  if (end - j >= 4) {
    const __m256i mask = _mm256_cvtepi32_epi64(
        _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(xCounts + j)),
                        _mm256_castsi256_si128(wider)));
    const __m256i four = average(
        Halves(_mm_unpacklo_epi64(box(j), box(j + 1)), _mm_unpacklo_epi64(box(j + 2), box(j + 3))),
        Halves(_mm_unpacklo_epi64(next(j), next(j + 1)),
               _mm_unpacklo_epi64(next(j + 2), next(j + 3))),
        mask);
    StoreFour<kFamily>(
        dst, _mm_packus_epi16(_mm256_castsi256_si128(four), _mm256_extracti128_si256(four, 1)));
    j += 4;
    dst += 4 * kDstBytes;
  }
  for (; j < end; ++j, dst += kDstBytes) {
    const __m128i one = xCounts[j] == kColumns
                            ? BoxTail128<kFamily, kRows, kColumns>(box(j))
                            : BoxTail128<kFamily, kRows, kColumns + 1>(
                                  SpanBoxSums<kSourceBytes, kColumns + 1>(at(j)));
    const uint32_t a = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(one, one)));
    StorePixel<kFamily>(dst, WithFourthByte<kFamily>(a), false);
  }
}

[[gnu::always_inline]] inline __m256i Load256(const uint16_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Four side-by-side boxes of kColumns source pixels from the column sums at p: their box
// sums, one pixel per 64-bit part. kFourNatural: pixels 0 1 | 2 3; otherwise 0 2 | 1 3.
template <uint32_t kSourceBytes, uint32_t kColumns>
constexpr bool kFourNatural = !((kSourceBytes == 4 && (kColumns == 2 || kColumns == 3)) ||
                                (kSourceBytes == 3 && kColumns == 3));

template <uint32_t kSourceBytes, uint32_t kColumns>
[[gnu::always_inline]] inline __m256i FourBoxSums(const uint16_t* p) {
  constexpr uint32_t kStep = kSourceBytes * kColumns;  // sums per box
  if constexpr (kSourceBytes == 4 && kColumns == 1) {
    return Load256(p);
  } else if constexpr (kSourceBytes == 4 && kColumns == 2) {
    // Sums of two neighbouring columns at every column: boxes at parts 0 and 2.
    const __m256i x = _mm256_add_epi16(Load256(p), Load256(p + 4));
    const __m256i y = _mm256_add_epi16(Load256(p + 16), Load256(p + 20));
    return _mm256_unpacklo_epi64(x, y);  // 0 2 | 1 3
  } else if constexpr (kSourceBytes == 4 && kColumns == 3) {
    // Sums of three neighbouring columns at every column: boxes at parts 0 and 3.
    const __m256i x =
        _mm256_add_epi16(_mm256_add_epi16(Load256(p), Load256(p + 4)), Load256(p + 8));
    const __m256i y =
        _mm256_add_epi16(_mm256_add_epi16(Load256(p + 24), Load256(p + 28)), Load256(p + 32));
    return _mm256_blend_epi32(_mm256_unpacklo_epi64(x, y), _mm256_unpackhi_epi64(x, y),
                              0xF0);  // 0 2 | 1 3
  } else if constexpr (kSourceBytes == 4 && kColumns == 4) {
    const __m256i a = Load256(p), b = Load256(p + kStep);
    const __m256i c = Load256(p + 2 * kStep), d = Load256(p + 3 * kStep);
    const __m256i ab = _mm256_add_epi16(_mm256_unpacklo_epi64(a, b), _mm256_unpackhi_epi64(a, b));
    const __m256i cd = _mm256_add_epi16(_mm256_unpacklo_epi64(c, d), _mm256_unpackhi_epi64(c, d));
    return _mm256_add_epi16(_mm256_permute2x128_si256(ab, cd, 0x20),
                            _mm256_permute2x128_si256(ab, cd, 0x31));
  } else if constexpr (kSourceBytes == 3 && kColumns == 3) {
    // Sums of three neighbouring pixels at every sum: boxes at sums 0 and 9, moved to the
    // low part of each half.
    const __m256i gather = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, -1, -1, -1, -1, -1, -1, -1, -1,
                                            2, 3, 4, 5, 6, 7, 8, 9, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i x = _mm256_shuffle_epi8(
        _mm256_add_epi16(_mm256_add_epi16(Load256(p), Load256(p + 3)), Load256(p + 6)), gather);
    const __m256i y = _mm256_shuffle_epi8(
        _mm256_add_epi16(_mm256_add_epi16(Load256(p + 18), Load256(p + 21)), Load256(p + 24)),
        gather);
    return _mm256_unpacklo_epi64(x, y);  // 0 2 | 1 3
  } else {
    return Halves(_mm_unpacklo_epi64(SpanBoxSums<kSourceBytes, kColumns>(p),
                                     SpanBoxSums<kSourceBytes, kColumns>(p + kStep)),
                  _mm_unpacklo_epi64(SpanBoxSums<kSourceBytes, kColumns>(p + 2 * kStep),
                                     SpanBoxSums<kSourceBytes, kColumns>(p + 3 * kStep)));
  }
}

// Side-by-side pixels j, j + 1, ... of a regular chunk (`sums` at the column sums of pixel
// j's box), up to `end` or to the first pixel whose count or offset is not the regular
// one; returns the index after the last pixel written. Eight pixels share two tails, one
// pack and one reorder; then four, then one at a time.
template <AreaShrinkFamily kFamily, uint32_t kRows, uint32_t kColumns>
uint32_t RegularRun(uint8_t* dst, const uint16_t* sums, const uint32_t* xOffsets,
                    const uint32_t* xCounts, uint32_t j, uint32_t end) {
  constexpr uint32_t kSourceBytes = kSource24<kFamily> ? 3 : 4;
  constexpr uint32_t kDstBytes = kDestination24<kFamily> ? 3 : 4;
  constexpr uint32_t kStep = kSourceBytes * kColumns;
  constexpr bool kNatural = kFourNatural<kSourceBytes, kColumns>;
  // After the pack the pixels are 0 1 4 5 | 2 3 6 7 (natural) or 0 2 4 6 | 1 3 5 7.
  const __m256i order = kNatural ? _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7)
                                 : _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  const int32_t base = static_cast<int32_t>(xOffsets[j]);
  const __m256i count = _mm256_set1_epi32(static_cast<int32_t>(kColumns));
  const __m256i advance = _mm256_set1_epi32(static_cast<int32_t>(8 * kStep));
  __m256i expected = _mm256_add_epi32(_mm256_set1_epi32(base),
                                      _mm256_setr_epi32(0, kStep, 2 * kStep, 3 * kStep, 4 * kStep,
                                                        5 * kStep, 6 * kStep, 7 * kStep));
  for (; end - j >= 8; j += 8, sums += 8 * kStep, dst += 8 * kDstBytes) {
    const __m256i same = _mm256_and_si256(
        _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(xCounts + j)),
                           count),
        _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(xOffsets + j)),
                           expected));
    if (_mm256_movemask_epi8(same) != -1) return j;
    expected = _mm256_add_epi32(expected, advance);
    const __m256i a =
        BoxTail256<kFamily, kRows, kColumns>(FourBoxSums<kSourceBytes, kColumns>(sums));
    const __m256i b =
        BoxTail256<kFamily, kRows, kColumns>(FourBoxSums<kSourceBytes, kColumns>(sums + 4 * kStep));
    StoreEight<kFamily>(dst, _mm256_permutevar8x32_epi32(_mm256_packus_epi16(a, b), order));
  }
  for (int32_t offset = _mm256_cvtsi256_si32(expected); j < end;
       ++j, sums += kStep, dst += kDstBytes, offset += static_cast<int32_t>(kStep)) {
    if (xCounts[j] != kColumns || static_cast<int32_t>(xOffsets[j]) != offset) return j;
    const __m128i average =
        BoxTail128<kFamily, kRows, kColumns>(SpanBoxSums<kSourceBytes, kColumns>(sums));
    const uint32_t pixel =
        static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(average, average)));
    StorePixel<kFamily>(dst, WithFourthByte<kFamily>(pixel), false);
  }
  return j;
}

// The pixels [j, end) of counts low and low + 1 (low 1 to 15) the mixed way; false for
// any other low.
template <AreaShrinkFamily kFamily, uint32_t kRows>
bool MixedSpanRuns(uint8_t* pixel, const uint16_t* sums, int32_t start, const uint32_t* xOffsets,
                   const uint32_t* xCounts, uint32_t j, uint32_t end, uint32_t low) {
  switch (low) {
#define KORVALIS_MIXED_CASE(k)                                                      \
  case k:                                                                           \
    MixedSpanRun<kFamily, kRows, k>(pixel, sums, start, xOffsets, xCounts, j, end); \
    return true;
    KORVALIS_MIXED_CASE(1)
    KORVALIS_MIXED_CASE(2)
    KORVALIS_MIXED_CASE(3)
    KORVALIS_MIXED_CASE(4)
    KORVALIS_MIXED_CASE(5)
    KORVALIS_MIXED_CASE(6)
    KORVALIS_MIXED_CASE(7)
    KORVALIS_MIXED_CASE(8)
    KORVALIS_MIXED_CASE(9)
    KORVALIS_MIXED_CASE(10)
    KORVALIS_MIXED_CASE(11)
    KORVALIS_MIXED_CASE(12)
    KORVALIS_MIXED_CASE(13)
    KORVALIS_MIXED_CASE(14)
    KORVALIS_MIXED_CASE(15)
#undef KORVALIS_MIXED_CASE
    default:
      return false;
  }
}

// The pixels [j, j + chunk.count) from the chunk's column sums, run by run of equal counts
// or of two neighbouring ones.
template <AreaShrinkFamily kFamily, uint32_t kRows>
void SpanAverages(uint8_t* dst, const uint16_t* sums, const SpanChunk& chunk,
                  const uint32_t* xOffsets, const uint32_t* xCounts, uint32_t j) {
  constexpr uint32_t kDstBytes = kDestination24<kFamily> ? 3 : 4;
  const uint32_t end = j + chunk.count;
  while (j < end) {
    const uint32_t h = xCounts[j];
    uint32_t runEnd = end;
    uint8_t* pixel = dst + static_cast<uintptr_t>(j) * kDstBytes;
    if (!chunk.uniform) {
      runEnd = j + 1;
      while (runEnd < end && xCounts[runEnd] == h) ++runEnd;
      // Counts of two neighbouring values (a fractional factor) go together. The plan
      // takes counts 1 to 16 only, so the lower of the two is 1 to 15.
      if (runEnd < end && (xCounts[runEnd] == h + 1 || xCounts[runEnd] + 1 == h)) {
        const uint32_t low = h < xCounts[runEnd] ? h : xCounts[runEnd];
        const __m256i lowCount = _mm256_set1_epi32(static_cast<int32_t>(low));
        const __m256i highCount = _mm256_set1_epi32(static_cast<int32_t>(low + 1));
        for (; end - runEnd >= 8; runEnd += 8) {
          const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(xCounts + runEnd));
          const __m256i both =
              _mm256_or_si256(_mm256_cmpeq_epi32(c, lowCount), _mm256_cmpeq_epi32(c, highCount));
          if (_mm256_movemask_epi8(both) != -1) break;
        }
        while (runEnd < end && xCounts[runEnd] - low <= 1) ++runEnd;
        if (MixedSpanRuns<kFamily, kRows>(pixel, sums, chunk.start, xOffsets, xCounts, j, runEnd,
                                          low)) {
          j = runEnd;
          continue;
        }
      }
    }
    switch (h) {
#define KORVALIS_SPAN_CASE(k)                                                  \
  case k:                                                                      \
    SpanRun<kFamily, kRows, k>(pixel, sums, chunk.start, xOffsets, j, runEnd); \
    break;
      KORVALIS_SPAN_CASE(1)
      KORVALIS_SPAN_CASE(2)
      KORVALIS_SPAN_CASE(3)
      KORVALIS_SPAN_CASE(4)
      KORVALIS_SPAN_CASE(5)
      KORVALIS_SPAN_CASE(6)
      KORVALIS_SPAN_CASE(7)
      KORVALIS_SPAN_CASE(8)
      KORVALIS_SPAN_CASE(9)
      KORVALIS_SPAN_CASE(10)
      KORVALIS_SPAN_CASE(11)
      KORVALIS_SPAN_CASE(12)
      KORVALIS_SPAN_CASE(13)
      KORVALIS_SPAN_CASE(14)
      KORVALIS_SPAN_CASE(15)
      KORVALIS_SPAN_CASE(16)
#undef KORVALIS_SPAN_CASE
      default:
        break;  // not in a chunk: the plan takes counts 1 to 16 only
    }
    j = runEnd;
  }
}

// The regular run of a chunk from its first pixel; returns the index after it.
template <AreaShrinkFamily kFamily, uint32_t kRows>
uint32_t RegularRuns(uint8_t* dst, const uint16_t* sums, const uint32_t* xOffsets,
                     const uint32_t* xCounts, uint32_t j, uint32_t end) {
  constexpr uint32_t kDstBytes = kDestination24<kFamily> ? 3 : 4;
  uint8_t* pixel = dst + static_cast<uintptr_t>(j) * kDstBytes;
  switch (xCounts[j]) {
#define KORVALIS_REGULAR_CASE(k) \
  case k:                        \
    return RegularRun<kFamily, kRows, k>(pixel, sums, xOffsets, xCounts, j, end);
    KORVALIS_REGULAR_CASE(1)
    KORVALIS_REGULAR_CASE(2)
    KORVALIS_REGULAR_CASE(3)
    KORVALIS_REGULAR_CASE(4)
    KORVALIS_REGULAR_CASE(5)
    KORVALIS_REGULAR_CASE(6)
    KORVALIS_REGULAR_CASE(7)
    KORVALIS_REGULAR_CASE(8)
    KORVALIS_REGULAR_CASE(9)
    KORVALIS_REGULAR_CASE(10)
    KORVALIS_REGULAR_CASE(11)
    KORVALIS_REGULAR_CASE(12)
    KORVALIS_REGULAR_CASE(13)
    KORVALIS_REGULAR_CASE(14)
    KORVALIS_REGULAR_CASE(15)
    KORVALIS_REGULAR_CASE(16)
#undef KORVALIS_REGULAR_CASE
    default:
      return j;  // not a regular chunk: RegularChunk takes counts 1 to 16 only
  }
}

}  // namespace
}  // namespace korvalis

#include "shrink/area_shrink_avx2_fused32.h"

namespace korvalis {
namespace {

// One destination row. Eight side-by-side 32-bit boxes 1 to 4 pixels wide go the fused way
// (area_shrink_avx2_fused32.h). A chunk of side-by-side boxes of one count goes the regular
// way as far as its pixels keep to it; other chunks that qualify go the general column-sum way;
// the rest, eight pixels at a time (or a whole chunk that is not dense), go the box way.
template <AreaShrinkFamily kFamily, uint32_t kRows>
void RowKernel(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
               const uint32_t* xCounts, uint32_t dstWidth, int32_t srcPitch) {
  constexpr uint32_t kSourceBytes = kSource24<kFamily> ? 3 : 4;
  alignas(32) uint16_t sums[kSpanBytes + kSpanPadding];
  uint32_t j = 0;
  while (j < dstWidth) {
    // Side-by-side eights of the narrow boxes, their rows summed in registers.
    uint32_t fused = j;
    if constexpr (kSource24<kFamily>) {
      fused = FusedRuns24<kFamily, kRows>(dst, srcRow, xOffsets, xCounts, j, dstWidth, srcPitch);
    }
    if (fused == j) {
      fused = FusedRuns32<kFamily, kRows>(dst, srcRow, xOffsets, xCounts, j, dstWidth, srcPitch);
    }
    if (fused != j) {
      j = fused;
      continue;
    }
    const SpanChunk regular = RegularChunk<kSourceBytes>(xOffsets, xCounts, j, dstWidth);
    if (regular.count != 0) {
      SpanColumnSums<kRows>(sums, Advance(srcRow, regular.start), regular.bytes, srcPitch);
      const uint32_t next =
          RegularRuns<kFamily, kRows>(dst, sums, xOffsets, xCounts, j, j + regular.count);
      if (next != j) {
        j = next;
        continue;
      }
    }
    const SpanChunk chunk = PlanSpanChunk<kSourceBytes>(xOffsets, xCounts, j, dstWidth);
    if (chunk.count != 0 && chunk.dense) {
      SpanColumnSums<kRows>(sums, Advance(srcRow, chunk.start), chunk.bytes, srcPitch);
      SpanAverages<kFamily, kRows>(dst, sums, chunk, xOffsets, xCounts, j);
      j += chunk.count;
    } else {
      const uint32_t end =
          chunk.count != 0 ? j + chunk.count : (dstWidth - j < 8 ? dstWidth : j + 8);
      BoxPath<kFamily, kRows>(dst, srcRow, xOffsets, xCounts, j, end, dstWidth, srcPitch);
      j = end;
    }
  }
}

// rows[k] for a row whose boxes the driver has found side by side (one count, each box
// where the one before ends): the fused runs of boxes 1 to 4 pixels wide go without their
// group checks, the pixels after the last whole group the way of RowKernel.
template <AreaShrinkFamily kFamily, uint32_t kRows>
void SideBySideRowKernel(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
                         const uint32_t* xCounts, uint32_t dstWidth, int32_t srcPitch) {
  constexpr uint32_t kDstBytes = kDestination24<kFamily> ? 3 : 4;
  if (dstWidth == 0) return;
  uint32_t j = 0;
  if constexpr (kSource24<kFamily>) {
    j = FusedRuns24<kFamily, kRows, false>(dst, srcRow, xOffsets, xCounts, 0, dstWidth, srcPitch);
  }
  if (j == 0) {
    j = FusedRuns32<kFamily, kRows, false>(dst, srcRow, xOffsets, xCounts, 0, dstWidth, srcPitch);
  }
  if (j < dstWidth) {
    RowKernel<kFamily, kRows>(dst + static_cast<uintptr_t>(j) * kDstBytes, srcRow, xOffsets + j,
                              xCounts + j, dstWidth - j, srcPitch);
  }
}

template <AreaShrinkFamily kFamily>
AreaShrinkKernels Avx2Table() {
  AreaShrinkKernels k = AreaShrinkSse2Kernels(kFamily);
  // The heights that gain from it: boxes 2, 3 or 4 rows high.
  k.sideBySide[2] = SideBySideRowKernel<kFamily, 2>;
  k.sideBySide[3] = SideBySideRowKernel<kFamily, 3>;
  k.sideBySide[4] = SideBySideRowKernel<kFamily, 4>;
  k.rows[1] = RowKernel<kFamily, 1>;
  k.rows[2] = RowKernel<kFamily, 2>;
  k.rows[3] = RowKernel<kFamily, 3>;
  k.rows[4] = RowKernel<kFamily, 4>;
  k.rows[5] = RowKernel<kFamily, 5>;
  k.rows[6] = RowKernel<kFamily, 6>;
  k.rows[7] = RowKernel<kFamily, 7>;
  k.rows[8] = RowKernel<kFamily, 8>;
  k.rows[9] = RowKernel<kFamily, 9>;
  k.rows[10] = RowKernel<kFamily, 10>;
  k.rows[11] = RowKernel<kFamily, 11>;
  k.rows[12] = RowKernel<kFamily, 12>;
  k.rows[13] = RowKernel<kFamily, 13>;
  k.rows[14] = RowKernel<kFamily, 14>;
  k.rows[15] = RowKernel<kFamily, 15>;
  k.rows[16] = RowKernel<kFamily, 16>;
  return k;
}

}  // namespace

}  // namespace korvalis

#endif  // KORVALIS_SHRINK_AREA_SHRINK_AVX2_ROWS_H
