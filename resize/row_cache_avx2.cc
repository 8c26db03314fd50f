// AVX2 helpers of the row cache, the bytes of the scalar references exactly.
//
// Fills: eight pixels per step, lerp(p00, p01, wx) as (a * (256 - w) + b * w) >> 8 in 16-bit
// lanes (the sum is at most 256 * 255). Every pixel pair is one 8-byte load at p00: for
// 32-bit pixels that is p00 and p01; for 24-bit pixels it is p00, p01 and two more bytes,
// taken only while every pixel of the step starts at least 2 bytes before the furthest
// pixel of the call (whose pair the scalar fill reads); the rest goes to the SSE2 fill.
// The 24-bit fill stores 16 bytes per four pixels, the last four bytes rewritten by the
// next store; the last step writes 4 bytes past its pixels and the SSE2 tail one.
//
// Blend: RowCacheBlend_SSE2 on 32 bytes per step, or, where every weight byte of the
// pixel's lanes is 1..255, the multiply-add form (BlendSteps). The weight pattern repeats
// every 96 bytes (a multiple of 3, 4 and 32); unpack and pack work within each 128-bit
// half, so the bytes come back in their order.
#include <algorithm>
#include <climits>
#include <cstdint>

#include <immintrin.h>

#include "resize/resize_32_32.h"
#include "resize/row_cache.h"

namespace korvalis {
namespace {

inline __m256i LerpProducts(__m256i a, __m256i b, __m256i w, __m256i full) {
  return _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(a, _mm256_sub_epi16(full, w)), _mm256_mullo_epi16(b, w)),
      8);
}

inline const uint8_t* Advance(const uint8_t* p, int64_t bytes) {
  return reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(p) +
                                          static_cast<uintptr_t>(bytes));
}

// The 8 bytes at srcRow + xOffsets[i + k] for k = 0..3: pixels i, i + 1 in the low half,
// i + 2, i + 3 in the high half.
inline __m256i LoadFourPairs(const uint8_t* srcRow, const uint32_t* xOffsets) {
  const auto at = [&](int k) { return Advance(srcRow, static_cast<int32_t>(xOffsets[k])); };
  // Two 8-byte loads into one register (loadh_pd reads through its pointer unaligned).
  const auto two = [&](int k) {
    const __m128d first =
        _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at(k))));
    return _mm_castpd_si128(_mm_loadh_pd(first, reinterpret_cast<const double*>(at(k + 1))));
  };
  return _mm256_inserti128_si256(_mm256_castsi128_si256(two(0)), two(2), 1);
}

inline __m256i WeightLanes(const uint32_t* xWeights) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(xWeights)));
}

// lerp(p00, p01, wx) of four 32-bit pixels as 16-bit lanes, in the order of LoadFourPairs.
inline __m256i Across32(const uint8_t* srcRow, const uint32_t* xOffsets, const uint32_t* xWeights,
                        __m256i zero, __m256i full) {
  // Per half p00 p01 of two pixels, reordered to p00 p00' p01 p01'.
  const __m256i parts = _mm256_shuffle_epi32(LoadFourPairs(srcRow, xOffsets), 0xD8);
  return LerpProducts(_mm256_unpacklo_epi8(parts, zero), _mm256_unpackhi_epi8(parts, zero),
                      WeightLanes(xWeights), full);
}

// The same for 24-bit pixels: lanes 0..2 of each pixel from bytes 0..2 (p00) and 3..5
// (p01) of its load, lane 3 zero.
inline __m256i Across24(const uint8_t* srcRow, const uint32_t* xOffsets, const uint32_t* xWeights,
                        __m256i leftBytes, __m256i rightBytes, __m256i full) {
  const __m256i pairs = LoadFourPairs(srcRow, xOffsets);
  return LerpProducts(_mm256_shuffle_epi8(pairs, leftBytes), _mm256_shuffle_epi8(pairs, rightBytes),
                      WeightLanes(xWeights), full);
}

// The largest of the count offsets as signed values.
inline int32_t FurthestOffset(const uint32_t* xOffsets, uint32_t count) {
  __m256i most = _mm256_set1_epi32(INT32_MIN);
  uint32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    most =
        _mm256_max_epi32(most, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(xOffsets + i)));
  }
  alignas(32) int32_t lanes[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), most);
  int32_t furthest = INT32_MIN;
  for (int32_t lane : lanes) furthest = std::max(furthest, lane);
  for (; i < count; ++i) furthest = std::max(furthest, static_cast<int32_t>(xOffsets[i]));
  return furthest;
}

}  // namespace

void RowCacheFill32_AVX2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* unused,
                         const uint32_t* xOffsets, const uint32_t* xWeights, uint32_t count) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i full = _mm256_set1_epi16(256);
  uint32_t i = 0;
  for (; i + 8 <= count; i += 8, dst += 32) {
    const __m256i first = Across32(srcRow, xOffsets + i, xWeights + i, zero, full);
    const __m256i second = Across32(srcRow, xOffsets + i + 4, xWeights + i + 4, zero, full);
    // Quadwords i..i+1, i+4..i+5, i+2..i+3, i+6..i+7 back into pixel order.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), packed);
  }
  ResizeRowHorizontal32To32_SSE2(dst, srcRow, unused, xOffsets + i, xWeights + i, count - i);
}

void RowCacheFill24_AVX2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* unused,
                         const uint32_t* xOffsets, const uint32_t* xWeights, uint32_t count) {
  if (count == 0) return;
  const int32_t furthest = FurthestOffset(xOffsets, count);
  // Offsets above limit, the last whose 8-byte load stays inside, go to the SSE2 fill;
  // when furthest - 2 does not fit, all of them.
  const bool anyWide = furthest >= INT32_MIN + 2;
  const __m256i limit = _mm256_set1_epi32(anyWide ? furthest - 2 : INT32_MIN);
  const __m256i full = _mm256_set1_epi16(256);
  const int8_t z = -128;  // a shuffle index that gives 0
  const __m256i leftBytes = _mm256_setr_epi8(0, z, 1, z, 2, z, z, z, 8, z, 9, z, 10, z, z, z,  //
                                             0, z, 1, z, 2, z, z, z, 8, z, 9, z, 10, z, z, z);
  const __m256i rightBytes = _mm256_setr_epi8(3, z, 4, z, 5, z, z, z, 11, z, 12, z, 13, z, z, z, 3,
                                              z, 4, z, 5, z, z, z, 11, z, 12, z, 13, z, z, z);
  // Per half four 4-byte pixels to twelve bytes at its start.
  const __m256i squeeze = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, z, z, z, z,  //
                                           0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, z, z, z, z);
  uint32_t i = 0;
  for (; anyWide && i + 8 <= count; i += 8, dst += 24) {
    const __m256i offsets = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(xOffsets + i));
    if (!_mm256_testz_si256(_mm256_cmpgt_epi32(offsets, limit),
                            _mm256_cmpgt_epi32(offsets, limit))) {
      break;
    }
    const __m256i first = Across24(srcRow, xOffsets + i, xWeights + i, leftBytes, rightBytes, full);
    const __m256i second =
        Across24(srcRow, xOffsets + i + 4, xWeights + i + 4, leftBytes, rightBytes, full);
    const __m256i ordered = _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8);
    const __m256i packed = _mm256_shuffle_epi8(ordered, squeeze);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(packed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 12), _mm256_extracti128_si256(packed, 1));
  }
  RowCacheFill24_SSE2(dst, srcRow, unused, xOffsets + i, xWeights + i, count - i);
}

namespace {

// The blend's 32-byte steps. Products: (a * (256 - w) + b * w) >> 8 on 16-bit lanes.
// Pairs (every weight byte 1..255): the same value as ((256 - w) * (a - 128) + w * (b - 128)
// + 32768) >> 8 by maddubs of the bytes 256 - w, w (unsigned) and a - 128, b - 128 (signed):
// each product lies in [-32640, 32385], their sum in [-32768, 32512], so the arithmetic
// shift gives the result less 128 and packs keeps it.
template <bool kPairs>
void BlendSteps(uint8_t* dst, const uint8_t* upper, const uint8_t* lower, const uint8_t* pattern,
                size_t bytes, size_t* done, uint32_t* phaseOut) {
  constexpr uint32_t kPeriod = 96;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i full = _mm256_set1_epi16(256);
  const __m256i flip = _mm256_set1_epi8(-128);
  // The weights of the three 32-byte steps of a period, prepared once per row.
  __m256i wLow[3], wHigh[3], invLow[3], invHigh[3];
  for (int k = 0; k < 3; ++k) {
    const __m256i w = _mm256_load_si256(reinterpret_cast<const __m256i*>(pattern + 32 * k));
    if (kPairs) {
      const __m256i inverse = _mm256_sub_epi8(zero, w);  // 256 - w as a byte, w >= 1
      wLow[k] = _mm256_unpacklo_epi8(inverse, w);
      wHigh[k] = _mm256_unpackhi_epi8(inverse, w);
    } else {
      wLow[k] = _mm256_unpacklo_epi8(w, zero);
      wHigh[k] = _mm256_unpackhi_epi8(w, zero);
      invLow[k] = _mm256_sub_epi16(full, wLow[k]);
      invHigh[k] = _mm256_sub_epi16(full, wHigh[k]);
    }
  }
  const auto step = [&](size_t j, int k) {
    const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + j));
    const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + j));
    __m256i out;
    if (kPairs) {
      const __m256i uFlipped = _mm256_xor_si256(u, flip);
      const __m256i lFlipped = _mm256_xor_si256(l, flip);
      const __m256i low = _mm256_maddubs_epi16(wLow[k], _mm256_unpacklo_epi8(uFlipped, lFlipped));
      const __m256i high = _mm256_maddubs_epi16(wHigh[k], _mm256_unpackhi_epi8(uFlipped, lFlipped));
      out = _mm256_xor_si256(
          _mm256_packs_epi16(_mm256_srai_epi16(low, 8), _mm256_srai_epi16(high, 8)), flip);
    } else {
      const __m256i low = _mm256_srli_epi16(
          _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(u, zero), invLow[k]),
                           _mm256_mullo_epi16(_mm256_unpacklo_epi8(l, zero), wLow[k])),
          8);
      const __m256i high = _mm256_srli_epi16(
          _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(u, zero), invHigh[k]),
                           _mm256_mullo_epi16(_mm256_unpackhi_epi8(l, zero), wHigh[k])),
          8);
      out = _mm256_packus_epi16(low, high);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + j), out);
  };
  size_t j = 0;
  for (; j + kPeriod <= bytes; j += kPeriod) {
    step(j, 0);
    step(j + 32, 1);
    step(j + 64, 2);
  }
  uint32_t phase = 0;
  for (; j + 32 <= bytes; j += 32, phase += 32) step(j, static_cast<int>(phase / 32));
  *done = j;
  *phaseOut = phase;
}

}  // namespace

void RowCacheBlend_AVX2(uint8_t* dst, const uint8_t* upper, const uint8_t* lower, uint32_t yWeight,
                        uint32_t count, uint32_t pixelBytes) {
  constexpr uint32_t kPeriod = 96;
  alignas(32) uint8_t pattern[kPeriod + 32];
  FillWeightPattern(pattern, sizeof pattern, yWeight, pixelBytes);
  bool pairs = true;
  for (uint32_t k = 0; k < pixelBytes; ++k)
    pairs = pairs && LaneWeight(yWeight, static_cast<int>(k)) != 0;
  const size_t bytes = static_cast<size_t>(count) * pixelBytes;
  size_t j = 0;
  uint32_t phase = 0;
  (pairs ? BlendSteps<true> : BlendSteps<false>)(dst, upper, lower, pattern, bytes, &j, &phase);
  // The last 0 to 31 bytes go on along the pattern from phase.
  for (; j < bytes; ++j, ++phase) dst[j] = LerpByte(upper[j], lower[j], pattern[phase]);
}

}  // namespace korvalis
