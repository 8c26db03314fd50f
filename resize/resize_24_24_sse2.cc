// SSE2 line helpers of the 24-bit to 24-bit resize: the bytes of the scalar helpers
// (resize_24_24_c.cc) exactly.
//
//   NearestRow   p00
//   Inner        lerp(lerp(p00, p01, wx), lerp(p10, p11, wx), wy)
//
// NearestRow: a pixel is read as 4 bytes when it starts before the further of the first
// and last pixels of the call (its fourth byte then lies between two pixels of the row),
// else as exactly 3; it is written as 4 bytes while another pixel of the call follows
// (which rewrites the fourth), the last one as exactly 3.
//
// Inner: lerp(a, b, w) = a + floor((b - a) * w / 256) per 16-bit lane is computed as
//   d = b - a (16-bit, wrapping); p = (d * w mod 2^16) >> 8 (logical); a + p mod 256.
// For b >= a that is floor((b - a) w / 256) with no wrap. For b < a, with e = a - b > 0,
// d * w mod 2^16 = 2^16 - e w (e w <= 65,025), so p = 256 - ceil(e w / 256) and
// a + p mod 256 = a - ceil(e w / 256) = a + floor(-e w / 256). w = 0 gives a.
// Two pixels share a register: lanes 0..3 the first, lanes 4..7 the second.
//
// Inner reads: p00 and p01 are the six bytes from p00; they are read as one 8-byte load when
// the two bytes after p01 lie inside the row: the last pixel of the call, whose pair is
// read, starts at least 2 bytes further on in the same row. Otherwise they are read as
// exactly six bytes. Writes: a 4-byte store for every pixel but the last of the call (the next
// pixel rewrites the fourth byte); the last pixel is written as exactly three bytes.
#include <cstdint>

#include <emmintrin.h>

#include "resize/resize_24_24.h"

namespace korvalis {
namespace {

inline const uint8_t* Advance(const uint8_t* p, int64_t bytes) {
  return reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(p) +
                                          static_cast<uintptr_t>(bytes));
}

inline uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  __builtin_memcpy(&v, p, 4);
  return v;
}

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

inline void StorePixel(uint8_t* dst, uint32_t pixel, bool fourBytes) {
  if (fourBytes) {
    __builtin_memcpy(dst, &pixel, 4);
  } else {
    dst[0] = static_cast<uint8_t>(pixel);
    dst[1] = static_cast<uint8_t>(pixel >> 8);
    dst[2] = static_cast<uint8_t>(pixel >> 16);
  }
}

// One pixel of a nearest row: four bytes read when the fourth lies inside the row, four
// written when the next pixel of the call rewrites the fourth.
inline void CopyNearestPixel(uint8_t* dst, const uint8_t* p, bool wideRead, bool wideWrite) {
  const uint32_t pixel = wideRead
                             ? Load32(p)
                             : static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                   (static_cast<uint32_t>(p[2]) << 16);
  StorePixel(dst, pixel, wideWrite);
}

inline void CopyFourBytes(uint8_t* dst, const uint8_t* srcRow, uint32_t offset) {
  const uint32_t pixel = Load32(Advance(srcRow, static_cast<int32_t>(offset)));
  __builtin_memcpy(dst, &pixel, 4);
}

}  // namespace

void ResizeNearestRow24To24_SSE2(uint8_t* dst, const uint8_t* srcRow,
                                 const uint32_t* /*background*/, const uint32_t* xOffsets,
                                 uint32_t count) {
  if (count == 0) return;
  const int32_t first = static_cast<int32_t>(xOffsets[0]);
  const int32_t last = static_cast<int32_t>(xOffsets[count - 1]);
  const int32_t reach = first > last ? first : last;
  const __m128i reachLanes = _mm_set1_epi32(reach);
  uint32_t i = 0;
  // Four pixels a step while a fifth follows: 4-byte loads when all four start before
  // the reach (one compare of the four offsets), 4-byte stores.
  for (; i + 4 + 1 <= count; i += 4, dst += 12) {
    const __m128i offsets = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xOffsets + i));
    if (_mm_movemask_epi8(_mm_cmplt_epi32(offsets, reachLanes)) == 0xFFFF) {
      CopyFourBytes(dst, srcRow, xOffsets[i]);
      CopyFourBytes(dst + 3, srcRow, xOffsets[i + 1]);
      CopyFourBytes(dst + 6, srcRow, xOffsets[i + 2]);
      CopyFourBytes(dst + 9, srcRow, xOffsets[i + 3]);
      continue;
    }
    for (uint32_t k = 0; k < 4; ++k) {
      const int32_t offset = static_cast<int32_t>(xOffsets[i + k]);
      CopyNearestPixel(dst + 3 * k, Advance(srcRow, offset), offset < reach, true);
    }
  }
  for (; i < count; ++i, dst += 3) {
    const int32_t offset = static_cast<int32_t>(xOffsets[i]);
    CopyNearestPixel(dst, Advance(srcRow, offset), offset < reach, i + 1 < count);
  }
}

void ResizeLineInner24To24_SSE2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* /*background*/,
                                const uint32_t* xOffsets, const uint32_t* xWeights,
                                int32_t srcPitch, uint32_t yWeight, uint32_t count) {
  if (count == 0) return;
  const __m128i zero = _mm_setzero_si128();
  const __m128i lowBytes = _mm_set1_epi16(0x00FF);
  __m128i wy = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(yWeight)), zero);
  wy = _mm_unpacklo_epi64(wy, wy);
  const int64_t lastOffset = static_cast<int32_t>(xOffsets[count - 1]);
  // Two pixels per step: the upper rows of pixels i and i + 1 in one register (lanes 0..3
  // and 4..7), the lower rows in another; one multiply per row interpolates both along x.
  uint32_t i = 0;
  for (; i + 2 <= count; i += 2, dst += 6) {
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
    const __m128i packed = _mm_packus_epi16(value, value);
    StorePixel(dst, static_cast<uint32_t>(_mm_cvtsi128_si32(packed)), true);
    StorePixel(dst + 3, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(packed, 4))),
               i + 2 < count);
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
    StorePixel(dst, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(value, value))),
               false);
  }
}

const Resize24To24Kernels& Resize24To24KernelsSse2() {
  static const Resize24To24Kernels kSse2 = [] {
    Resize24To24Kernels k = Resize24To24KernelsScalar();
    k.inner = ResizeLineInner24To24_SSE2;
    k.nearestRow = ResizeNearestRow24To24_SSE2;
    k.nearestLine = scalar::NearestRowAsLine<ResizeNearestRow24To24_SSE2>;
    return k;
  }();
  return kSse2;
}

}  // namespace korvalis
