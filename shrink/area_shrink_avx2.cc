// AVX2 row kernels of the four area-average families: the bytes of the scalar kernels
// (area_shrink_c.cc) exactly. They are the SSE2 kernels of area_shrink_sse2.cc (the same
// loads, sums, tails and stores; see there) with the two pixels of a pair in the two
// 128-bit halves of one register, so a pair shares every add and its divide tail. Boxes
// 4 pixels wide go four at a time when they lie side by side (each box row of the four
// is 48 or 64 contiguous bytes), otherwise a side-by-side pair of 32-bit boxes reads each
// box row as one 32-byte load; every other pair reads each half with exactly the loads the
// SSE2 kernels use for one pixel. Unpaired pixels go the SSE2 way.
#include <cstdint>

#include <immintrin.h>

#include "shrink/area_shrink_kernels.h"
#include "shrink/area_shrink_sse2_pixel.h"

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
                    const uint32_t* xCounts, uint32_t j, uint32_t dstWidth, int32_t srcPitch) {
  constexpr uint32_t kDstBytes = kDestination24<kFamily> ? 3 : 4;
  const __m128i zero = _mm_setzero_si128();
  const __m256i zero256 = _mm256_setzero_si256();
  const TailRegisters tail = TailRegistersOf(AreaShrinkDivideTail(kFamily, kRows, kColumns));
  for (;;) {
    if constexpr (kColumns == 4) {
      constexpr uint32_t kSourceBytes = kSource24<kFamily> ? 3 : 4;
      if (j + 4 <= dstWidth && FourSideBySide<kSourceBytes>(xOffsets, xCounts, j)) {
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
        if (j >= dstWidth || xCounts[j] != kColumns) return j;
        continue;
      }
    }
    if (j + 1 < dstWidth && xCounts[j + 1] == kColumns) {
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
    if (j >= dstWidth || xCounts[j] != kColumns) return j;
  }
}

template <AreaShrinkFamily kFamily, uint32_t kRows>
void RowKernel(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
               const uint32_t* xCounts, uint32_t dstWidth, int32_t srcPitch) {
  constexpr uint32_t kDstBytes = kDestination24<kFamily> ? 3 : 4;
  uint32_t j = 0;
  while (j < dstWidth) {
    const uint32_t h = xCounts[j];
    uint8_t* pixel = dst + static_cast<uintptr_t>(j) * kDstBytes;
    uint32_t next = j + 1;
    switch (h) {
      case 0:
        StorePixel<kFamily>(pixel, 0, Written(xCounts, next, dstWidth));
        break;
#define KORVALIS_RUN_CASE(k)                                                                       \
  case k:                                                                                          \
    next = AverageRun<kFamily, kRows, k>(pixel, srcRow, xOffsets, xCounts, j, dstWidth, srcPitch); \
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

template <AreaShrinkFamily kFamily>
AreaShrinkKernels Avx2Table() {
  AreaShrinkKernels k = AreaShrinkSse2Kernels(kFamily);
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

const AreaShrinkKernels& AreaShrinkAvx2Kernels(AreaShrinkFamily family) {
  static const AreaShrinkKernels kTables[kAreaShrinkFamilyCount] = {
      Avx2Table<AreaShrinkFamily::k24To24>(), Avx2Table<AreaShrinkFamily::k24To32>(),
      Avx2Table<AreaShrinkFamily::k32To24>(), Avx2Table<AreaShrinkFamily::k32To32>()};
  return kTables[static_cast<uint32_t>(family) % kAreaShrinkFamilyCount];
}

}  // namespace korvalis
