// SSE2 row-cache helpers: the bytes of the scalar references (row_cache_c.cc) exactly.
//
// RowCacheFill24_SSE2: two 3-byte pixels per step, the fill of resize_24_24_sse2.cc's Inner
// for one row. lerp(a, b, w) = a + floor((b - a) * w / 256) per 16-bit lane as
//   d = b - a (wrapping); p = (d * w mod 2^16) >> 8 (logical); a + p mod 256
// (exact for all bytes, see resize_24_24_sse2.cc). Reads: p00 and p01 are read as one 8-byte
// load when a pixel of the call starts at least 2 bytes further on (its pair, which the
// scalar fill reads, covers the two extra bytes), else as exactly six bytes. Writes: a
// 4-byte store per pixel, the last one writing one byte past the count pixels.
//
// RowCacheBlend_SSE2: sixteen bytes per step, lerp as (a * (256 - w) + b * w) >> 8 in 16-bit
// lanes (the sum is at most 256 * 255). The weight of byte j is byte (j mod pixelBytes)
// of the word, taken from a 48-byte pattern (48 is a multiple of 3 and 4 and of 16).
#include <algorithm>
#include <climits>
#include <cstdint>

#include <emmintrin.h>

#include "resize/row_cache.h"

namespace korvalis {
namespace {

inline const uint8_t* Advance(const uint8_t* p, int64_t bytes) {
  return reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(p) +
                                          static_cast<uintptr_t>(bytes));
}

inline __m128i LoadSixBytes(const uint8_t* p) {
  uint32_t low;
  __builtin_memcpy(&low, p, 4);
  const uint32_t high = static_cast<uint32_t>(p[4]) | (static_cast<uint32_t>(p[5]) << 8);
  return _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(low)),
                            _mm_cvtsi32_si128(static_cast<int>(high)));
}

inline __m128i PairLanes(const uint8_t* p, bool wide, __m128i zero) {
  return _mm_unpacklo_epi8(
      wide ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)) : LoadSixBytes(p), zero);
}

inline __m128i LerpMasked(__m128i a, __m128i b, __m128i w, __m128i lowBytes) {
  const __m128i p = _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(b, a), w), 8);
  return _mm_and_si128(_mm_add_epi16(a, p), lowBytes);
}

inline void Store4(uint8_t* p, __m128i v) {
  const uint32_t word = static_cast<uint32_t>(_mm_cvtsi128_si32(v));
  __builtin_memcpy(p, &word, 4);
}

inline __m128i LerpProducts(__m128i a, __m128i b, __m128i w, __m128i full) {
  return _mm_srli_epi16(
      _mm_add_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(full, w)), _mm_mullo_epi16(b, w)), 8);
}

// The largest of the count offsets as signed values, four lanes at a time.
inline int32_t FurthestOffset(const uint32_t* xOffsets, uint32_t count) {
  __m128i most = _mm_set1_epi32(INT32_MIN);
  uint32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xOffsets + i));
    const __m128i greater = _mm_cmpgt_epi32(v, most);
    most = _mm_or_si128(_mm_and_si128(greater, v), _mm_andnot_si128(greater, most));
  }
  alignas(16) int32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), most);
  int32_t furthest = INT32_MIN;
  for (int32_t lane : lanes) furthest = std::max(furthest, lane);
  for (; i < count; ++i) furthest = std::max(furthest, static_cast<int32_t>(xOffsets[i]));
  return furthest;
}

}  // namespace

void RowCacheFill24_SSE2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* /*unused*/,
                         const uint32_t* xOffsets, const uint32_t* xWeights, uint32_t count) {
  if (count == 0) return;
  const __m128i zero = _mm_setzero_si128();
  const __m128i lowBytes = _mm_set1_epi16(0x00FF);
  const int64_t furthest = FurthestOffset(xOffsets, count);
  uint32_t i = 0;
  for (; i + 2 <= count; i += 2, dst += 6) {
    const int32_t offsetA = static_cast<int32_t>(xOffsets[i]);
    const int32_t offsetB = static_cast<int32_t>(xOffsets[i + 1]);
    const __m128i a = PairLanes(Advance(srcRow, offsetA), offsetA + int64_t{2} <= furthest, zero);
    const __m128i b = PairLanes(Advance(srcRow, offsetB), offsetB + int64_t{2} <= furthest, zero);
    const __m128i wx =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(xWeights + i)), zero);
    const __m128i value =
        LerpMasked(_mm_unpacklo_epi64(a, b),
                   _mm_unpacklo_epi64(_mm_srli_si128(a, 6), _mm_srli_si128(b, 6)), wx, lowBytes);
    const __m128i packed = _mm_packus_epi16(value, value);
    Store4(dst, packed);
    Store4(dst + 3, _mm_srli_si128(packed, 4));
  }
  if (i < count) {
    const int32_t offset = static_cast<int32_t>(xOffsets[i]);
    const __m128i a = PairLanes(Advance(srcRow, offset), offset + int64_t{2} <= furthest, zero);
    const __m128i wx = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(xWeights[i])), zero);
    const __m128i value = LerpMasked(a, _mm_srli_si128(a, 6), wx, lowBytes);
    Store4(dst, _mm_packus_epi16(value, value));
  }
}

void RowCacheBlend_SSE2(uint8_t* dst, const uint8_t* upper, const uint8_t* lower, uint32_t yWeight,
                        uint32_t count, uint32_t pixelBytes) {
  constexpr uint32_t kPeriod = 48;
  alignas(16) uint8_t pattern[kPeriod + 16];
  FillWeightPattern(pattern, sizeof pattern, yWeight, pixelBytes);
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(256);
  const size_t bytes = static_cast<size_t>(count) * pixelBytes;
  size_t j = 0;
  uint32_t phase = 0;
  for (; j + 16 <= bytes; j += 16) {
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern + phase));
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + j));
    const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + j));
    const __m128i low = LerpProducts(_mm_unpacklo_epi8(u, zero), _mm_unpacklo_epi8(l, zero),
                                     _mm_unpacklo_epi8(w, zero), full);
    const __m128i high = LerpProducts(_mm_unpackhi_epi8(u, zero), _mm_unpackhi_epi8(l, zero),
                                      _mm_unpackhi_epi8(w, zero), full);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j), _mm_packus_epi16(low, high));
    phase = phase + 16 == kPeriod ? 0 : phase + 16;
  }
  for (; j < bytes; ++j, ++phase) dst[j] = LerpByte(upper[j], lower[j], pattern[phase]);
}

}  // namespace korvalis
