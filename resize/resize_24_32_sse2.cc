// SSE2 nearest rows of the 24-bit to 32-bit resize: the bytes of the scalar helper
// (resize_24_32_c.cc) exactly.
//
//   NearestRow   B, G, R of p00, then 0xFF
//
// Four pixels a step, one 16-byte store. A pixel is read as 4 bytes (its fourth byte is
// replaced by 0xFF) when it starts before the further of the first and last pixels of the
// call: its fourth byte then lies between two pixels of the row. The four pixels of a step
// where one of them does not, and the last 0 to 3 pixels, go one at a time, each read as
// 4 bytes under the same rule or else as exactly 3.
//
//   Inner        lerp(lerp(p00, p01, wx), lerp(p10, p11, wx), wy), fourth byte 0xFF
//
// Inner: lerp(a, b, w) = a + floor((b - a) * w / 256) per 16-bit lane is computed as
//   d = b - a (16-bit, wrapping); p = (d * w mod 2^16) >> 8 (logical); a + p mod 256,
// exact for all bytes a, b, w (resize_24_24_sse2.cc has the proof). Two pixels share a
// register: lanes 0..3 the first, lanes 4..7 the second. p00 and p01 are the six bytes from
// p00, read as one 8-byte load when the last pixel of the call, whose pair is read, starts
// at least 2 bytes further on in the same row, else as exactly six bytes.
#include <cstdint>

#include <emmintrin.h>

#include "resize/resize_24_32.h"

namespace korvalis {
namespace {

inline const uint8_t* Advance(const uint8_t* p, int32_t bytes) {
  return reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(p) +
                                          static_cast<uintptr_t>(static_cast<intptr_t>(bytes)));
}

inline uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  __builtin_memcpy(&v, p, 4);
  return v;
}

inline __m128i PixelLane(const uint8_t* srcRow, uint32_t offset) {
  return _mm_cvtsi32_si128(static_cast<int>(Load32(Advance(srcRow, static_cast<int32_t>(offset)))));
}

// One pixel: 4 bytes read when it starts before the reach, else exactly 3.
inline void OnePixel(uint8_t* dst, const uint8_t* srcRow, uint32_t offsetWord, int32_t reach) {
  const int32_t offset = static_cast<int32_t>(offsetWord);
  const uint8_t* p = Advance(srcRow, offset);
  const uint32_t pixel = offset < reach
                             ? Load32(p)
                             : static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                   (static_cast<uint32_t>(p[2]) << 16);
  const uint32_t opaquePixel = pixel | 0xFF000000u;
  __builtin_memcpy(dst, &opaquePixel, 4);
}

}  // namespace

void ResizeNearestRow24To32_SSE2(uint8_t* dst, const uint8_t* srcRow,
                                 const uint32_t* /*background*/, const uint32_t* xOffsets,
                                 uint32_t count) {
  if (count == 0) return;
  const int32_t first = static_cast<int32_t>(xOffsets[0]);
  const int32_t last = static_cast<int32_t>(xOffsets[count - 1]);
  const int32_t reach = first > last ? first : last;
  const __m128i reachLanes = _mm_set1_epi32(reach);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  uint32_t i = 0;
  for (; i + 4 <= count; i += 4, dst += 16) {
    const __m128i offsets = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xOffsets + i));
    if (_mm_movemask_epi8(_mm_cmplt_epi32(offsets, reachLanes)) != 0xFFFF) {
      for (uint32_t k = 0; k < 4; ++k) OnePixel(dst + 4 * k, srcRow, xOffsets[i + k], reach);
      continue;
    }
    const __m128i low =
        _mm_unpacklo_epi32(PixelLane(srcRow, xOffsets[i]), PixelLane(srcRow, xOffsets[i + 1]));
    const __m128i high =
        _mm_unpacklo_epi32(PixelLane(srcRow, xOffsets[i + 2]), PixelLane(srcRow, xOffsets[i + 3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                     _mm_or_si128(_mm_unpacklo_epi64(low, high), opaque));
  }
  for (; i < count; ++i, dst += 4) OnePixel(dst, srcRow, xOffsets[i], reach);
}

namespace {

// The six bytes p[0..5] as the low 6 bytes of a register, read exactly.
inline __m128i LoadSixBytes(const uint8_t* p) {
  const uint32_t low = Load32(p);
  const uint32_t high = static_cast<uint32_t>(p[4]) | (static_cast<uint32_t>(p[5]) << 8);
  return _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(low)),
                            _mm_cvtsi32_si128(static_cast<int>(high)));
}

inline __m128i Lerp16(__m128i a, __m128i b, __m128i w, __m128i lowBytes) {
  const __m128i p = _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(b, a), w), 8);
  return _mm_and_si128(_mm_add_epi16(a, p), lowBytes);
}

// The pair p00, p01 at p (six bytes) as lanes: p00 in lanes 0..2, p01 in lanes 3..5.
inline __m128i PairLanes(const uint8_t* p, bool wide, __m128i zero) {
  return _mm_unpacklo_epi8(
      wide ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)) : LoadSixBytes(p), zero);
}

}  // namespace

void ResizeLineInner24To32_SSE2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* /*background*/,
                                const uint32_t* xOffsets, const uint32_t* xWeights,
                                int32_t srcPitch, uint32_t yWeight, uint32_t count) {
  if (count == 0) return;
  const __m128i zero = _mm_setzero_si128();
  const __m128i lowBytes = _mm_set1_epi16(0x00FF);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  __m128i wy = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(yWeight)), zero);
  wy = _mm_unpacklo_epi64(wy, wy);
  const int64_t lastOffset = static_cast<int32_t>(xOffsets[count - 1]);
  uint32_t i = 0;
  for (; i + 2 <= count; i += 2, dst += 8) {
    const int32_t offsetA = static_cast<int32_t>(xOffsets[i]);
    const int32_t offsetB = static_cast<int32_t>(xOffsets[i + 1]);
    const bool wideA = offsetA + int64_t{2} <= lastOffset;
    const bool wideB = offsetB + int64_t{2} <= lastOffset;
    const uint8_t* a = Advance(srcRow, offsetA);
    const uint8_t* b = Advance(srcRow, offsetB);
    const __m128i upperA = PairLanes(a, wideA, zero);
    const __m128i upperB = PairLanes(b, wideB, zero);
    const __m128i lowerA = PairLanes(Advance(a, srcPitch), wideA, zero);
    const __m128i lowerB = PairLanes(Advance(b, srcPitch), wideB, zero);
    const __m128i wx =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(xWeights + i)), zero);
    const __m128i top = Lerp16(
        _mm_unpacklo_epi64(upperA, upperB),
        _mm_unpacklo_epi64(_mm_srli_si128(upperA, 6), _mm_srli_si128(upperB, 6)), wx, lowBytes);
    const __m128i bottom = Lerp16(
        _mm_unpacklo_epi64(lowerA, lowerB),
        _mm_unpacklo_epi64(_mm_srli_si128(lowerA, 6), _mm_srli_si128(lowerB, 6)), wx, lowBytes);
    const __m128i value = Lerp16(top, bottom, wy, lowBytes);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst),
                     _mm_or_si128(_mm_packus_epi16(value, value), opaque));
  }
  if (i < count) {
    const int32_t offset = static_cast<int32_t>(xOffsets[i]);
    const bool wide = offset + int64_t{2} <= lastOffset;
    const uint8_t* p00 = Advance(srcRow, offset);
    const __m128i u = PairLanes(p00, wide, zero);
    const __m128i l = PairLanes(Advance(p00, srcPitch), wide, zero);
    const __m128i left = _mm_unpacklo_epi64(u, l);  // p00, p10
    const __m128i right = _mm_unpacklo_epi64(_mm_srli_si128(u, 6), _mm_srli_si128(l, 6));
    __m128i wx = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(xWeights[i])), zero);
    wx = _mm_unpacklo_epi64(wx, wx);
    const __m128i across = Lerp16(left, right, wx, lowBytes);
    const __m128i value = Lerp16(across, _mm_srli_si128(across, 8), wy, lowBytes);
    const uint32_t pixel =
        static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(value, value))) | 0xFF000000u;
    __builtin_memcpy(dst, &pixel, 4);
  }
}

const Resize24To32Kernels& Resize24To32KernelsSse2() {
  static const Resize24To32Kernels kSse2 = [] {
    Resize24To32Kernels k = Resize24To32KernelsScalar();
    k.nearestRow = ResizeNearestRow24To32_SSE2;
    k.inner = ResizeLineInner24To32_SSE2;
    k.nearestRowLine = scalar::NearestRowAsLine<ResizeNearestRow24To32_SSE2>;
    return k;
  }();
  return kSse2;
}

}  // namespace korvalis
