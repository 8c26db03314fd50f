// What the AVX2 area-average kernels share: the divide tails, unrolled with their shift
// counts as immediates (the sequences of area_shrink_tails.h), the side-by-side check of eight
// boxes and the eight-pixel store. The terms
// t_k = s >> (a_1 + ... + a_k) that a sequence adds one after the other are taken here from s at
// once (floor(floor(x / 2^a) / 2^b) = floor(x / 2^(a + b)), and a count of 16 or more gives 0); the
// 16-bit sum is the same in any order.
//
// Internal linkage on purpose: each AVX2 area-average file keeps its own copy.
#ifndef KORVALIS_SHRINK_AREA_SHRINK_AVX2_COMMON_H
#define KORVALIS_SHRINK_AREA_SHRINK_AVX2_COMMON_H

#include <cstdint>

#include <immintrin.h>

#include "shrink/area_shrink_kernels.h"
#include "shrink/area_shrink_sse2_pixel.h"
#include "shrink/area_shrink_tails.h"

namespace korvalis {
namespace {

// The divide tail of a kRows x kColumns box on sixteen lanes. Every other term is taken as
// the high half of a product, floor(s / 2^n) = mulhi(s, 2^(16 - n)) for n = 1 to 15, so
// that the multipliers share the work of the shifters (which the unpacks keep busy).
template <AreaShrinkFamily kFamily, uint32_t kRows, uint32_t kColumns, uint32_t kStep = 0,
          uint32_t kShift = 0>
[[gnu::always_inline]] inline __m256i TailTerms256(__m256i s) {
  constexpr AreaDivideTail kTail = AreaShrinkTailOf(kFamily, kRows, kColumns);
  if constexpr (kStep == kTail.shiftCount) {
    return _mm256_setzero_si256();
  } else {
    constexpr uint32_t kNext = kShift + kTail.shifts[kStep];
    __m256i term;
    if constexpr (kNext >= 16) {
      term = _mm256_setzero_si256();
    } else if constexpr (kStep % 2 == 1) {
      term = _mm256_mulhi_epu16(
          s, _mm256_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(1u << (16 - kNext)))));
    } else {
      term = _mm256_srli_epi16(s, kNext);
    }
    return _mm256_add_epi16(term, TailTerms256<kFamily, kRows, kColumns, kStep + 1, kNext>(s));
  }
}

template <AreaShrinkFamily kFamily, uint32_t kRows, uint32_t kColumns>
[[gnu::always_inline]] inline __m256i BoxTail256(__m256i s) {
  constexpr AreaDivideTail kTail = AreaShrinkTailOf(kFamily, kRows, kColumns);
  if constexpr (kTail.preShift != 0) s = _mm256_srli_epi16(s, kTail.preShift);
  if constexpr (kTail.shiftCount != 0) {
    s = _mm256_add_epi16(s, TailTerms256<kFamily, kRows, kColumns>(s));
  }
  return kTail.finalShift != 0 ? _mm256_srli_epi16(s, kTail.finalShift) : s;
}

template <AreaShrinkFamily kFamily, uint32_t kRows, uint32_t kColumns, uint32_t kStep = 0,
          uint32_t kShift = 0>
[[gnu::always_inline]] inline __m128i TailTerms128(__m128i s) {
  constexpr AreaDivideTail kTail = AreaShrinkTailOf(kFamily, kRows, kColumns);
  if constexpr (kStep == kTail.shiftCount) {
    return _mm_setzero_si128();
  } else {
    constexpr uint32_t kNext = kShift + kTail.shifts[kStep];
    const __m128i term = kNext >= 16 ? _mm_setzero_si128() : _mm_srli_epi16(s, kNext);
    return _mm_add_epi16(term, TailTerms128<kFamily, kRows, kColumns, kStep + 1, kNext>(s));
  }
}

template <AreaShrinkFamily kFamily, uint32_t kRows, uint32_t kColumns>
[[gnu::always_inline]] inline __m128i BoxTail128(__m128i s) {
  constexpr AreaDivideTail kTail = AreaShrinkTailOf(kFamily, kRows, kColumns);
  if constexpr (kTail.preShift != 0) s = _mm_srli_epi16(s, kTail.preShift);
  if constexpr (kTail.shiftCount != 0) {
    s = _mm_add_epi16(s, TailTerms128<kFamily, kRows, kColumns>(s));
  }
  return kTail.finalShift != 0 ? _mm_srli_epi16(s, kTail.finalShift) : s;
}

// Do destination pixels j to j + 7 (all in the row) have count kColumns, and do their
// boxes lie side by side, with offsets that do not wrap?
template <uint32_t kColumns, uint32_t kSourceBytes>
[[gnu::always_inline]] inline bool SideBySideEight32(const uint32_t* xOffsets,
                                                     const uint32_t* xCounts, uint32_t j) {
  constexpr int32_t kStep = static_cast<int32_t>(kSourceBytes * kColumns);
  const int32_t base = static_cast<int32_t>(xOffsets[j]);
  if (base > INT32_MAX - 8 * kStep) return false;
  const __m256i expected = _mm256_add_epi32(
      _mm256_set1_epi32(base), _mm256_setr_epi32(0, kStep, 2 * kStep, 3 * kStep, 4 * kStep,
                                                 5 * kStep, 6 * kStep, 7 * kStep));
  const __m256i same = _mm256_and_si256(
      _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(xCounts + j)),
                         _mm256_set1_epi32(static_cast<int32_t>(kColumns))),
      _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(xOffsets + j)),
                         expected));
  return _mm256_movemask_epi8(same) == -1;
}

// 16 bytes from `low` in the low 128-bit half, 16 from `high` in the high one.
[[gnu::always_inline]] inline __m256i LoadHalves24(const uint8_t* low, const uint8_t* high) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

// The B G R of each half's four 4-byte pixels in its first 12 bytes, 0 in its last 4.
[[gnu::always_inline]] inline __m256i CompactEachHalf24(__m256i eight) {
  return _mm256_shuffle_epi8(
      eight, _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5,
                              6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1));
}

// Writes eight destination pixels from their averages, 4 bytes each in order.
template <AreaShrinkFamily kFamily>
[[gnu::always_inline]] inline void StoreEight(uint8_t* dst, __m256i eight) {
  if constexpr (kDestination24<kFamily>) {
    const __m256i bytes = _mm256_permutevar8x32_epi32(CompactEachHalf24(eight),
                                                      _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(bytes));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 16), _mm256_extracti128_si256(bytes, 1));
  } else if constexpr (kFamily == AreaShrinkFamily::k24To32) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst),
                        _mm256_or_si256(eight, _mm256_set1_epi32(static_cast<int>(0xFF000000u))));
  } else {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), eight);
  }
}

// StoreEight where the next eight pixels of the row are stored right after: 24-bit pixels
// go out as two 16-byte stores, the second one 12 bytes on. The last 4 bytes of each
// store are not pixels; the second one's fall on the next eight's first two pixels, whose
// store overwrites them. Saves StoreEight's dword permute.
template <AreaShrinkFamily kFamily>
[[gnu::always_inline]] inline void StoreEightBeforeMore(uint8_t* dst, __m256i eight) {
  if constexpr (kDestination24<kFamily>) {
    const __m256i bytes = CompactEachHalf24(eight);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(bytes));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 12), _mm256_extracti128_si256(bytes, 1));
  } else {
    StoreEight<kFamily>(dst, eight);
  }
}

}  // namespace
}  // namespace korvalis

#endif  // KORVALIS_SHRINK_AREA_SHRINK_AVX2_COMMON_H
