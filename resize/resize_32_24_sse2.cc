// SSE2-level nearest rows of the 32-bit to 24-bit resize: the bytes of the scalar helper
// (resize_32_24_c.cc) exactly.
//
//   NearestRow   B, G, R of p00 (its fourth byte dropped)
//
// Each source pixel is read as its 4 bytes and written as 4 bytes while another pixel of
// the call follows (that pixel rewrites the fourth byte); the last pixel of the call is
// written as exactly 3. Byte shuffles are no faster here without SSSE3: the pixels go
// through general registers, four a step.
//
//   Inner        lerp(lerp(p00, p01, wx), lerp(p10, p11, wx), wy), B G R stored
//
// Inner: lerp(a, b, w) = a + floor((b - a) * w / 256) per 16-bit lane is computed as
//   d = b - a (16-bit, wrapping); p = (d * w mod 2^16) >> 8 (logical); a + p mod 256,
// exact for all bytes a, b, w (resize_24_24_sse2.cc has the proof). Two pixels share a
// register (lanes 0..3 and 4..7); a pixel pair p00, p01 is one 8-byte load. A 4-byte store
// for every pixel but the last of the call, which is written as exactly three bytes.
#include <cstdint>

#include <emmintrin.h>

#include "resize/resize_32_24.h"

namespace korvalis {
namespace {

inline uint32_t LoadPixel(const uint8_t* srcRow, uint32_t offset) {
  uint32_t v;
  __builtin_memcpy(&v,
                   reinterpret_cast<const uint8_t*>(
                       reinterpret_cast<uintptr_t>(srcRow) +
                       static_cast<uintptr_t>(static_cast<intptr_t>(static_cast<int32_t>(offset)))),
                   4);
  return v;
}

inline void Store32(uint8_t* dst, uint32_t v) {
  __builtin_memcpy(dst, &v, 4);
}

}  // namespace

void ResizeNearestRow32To24_SSE2(uint8_t* dst, const uint8_t* srcRow,
                                 const uint32_t* /*background*/, const uint32_t* xOffsets,
                                 uint32_t count) {
  if (count == 0) return;
  uint32_t i = 0;
  for (; i + 4 + 1 <= count; i += 4, dst += 12) {
    Store32(dst, LoadPixel(srcRow, xOffsets[i]));
    Store32(dst + 3, LoadPixel(srcRow, xOffsets[i + 1]));
    Store32(dst + 6, LoadPixel(srcRow, xOffsets[i + 2]));
    Store32(dst + 9, LoadPixel(srcRow, xOffsets[i + 3]));
  }
  for (; i + 1 < count; ++i, dst += 3) Store32(dst, LoadPixel(srcRow, xOffsets[i]));
  const uint32_t pixel = LoadPixel(srcRow, xOffsets[i]);
  dst[0] = static_cast<uint8_t>(pixel);
  dst[1] = static_cast<uint8_t>(pixel >> 8);
  dst[2] = static_cast<uint8_t>(pixel >> 16);
}

namespace {

inline const uint8_t* Advance(const uint8_t* p, int64_t bytes) {
  return reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(p) +
                                          static_cast<uintptr_t>(bytes));
}

inline __m128i LoadPair(const uint8_t* p) {
  return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

inline __m128i Lerp16(__m128i a, __m128i b, __m128i w, __m128i lowBytes) {
  const __m128i p = _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(b, a), w), 8);
  return _mm_and_si128(_mm_add_epi16(a, p), lowBytes);
}

inline __m128i WeightLanes(uint32_t word, __m128i zero) {
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(word)), zero);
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

}  // namespace

void ResizeLineInner32To24_SSE2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* /*background*/,
                                const uint32_t* xOffsets, const uint32_t* xWeights,
                                int32_t srcPitch, uint32_t yWeight, uint32_t count) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lowBytes = _mm_set1_epi16(0x00FF);
  __m128i wy = WeightLanes(yWeight, zero);
  wy = _mm_unpacklo_epi64(wy, wy);
  uint32_t i = 0;
  for (; i + 2 <= count; i += 2, dst += 6) {
    const uint8_t* a = Advance(srcRow, static_cast<int32_t>(xOffsets[i]));
    const uint8_t* b = Advance(srcRow, static_cast<int32_t>(xOffsets[i + 1]));
    const __m128i upperA = _mm_unpacklo_epi8(LoadPair(a), zero);  // p00 | p01 of pixel i
    const __m128i upperB = _mm_unpacklo_epi8(LoadPair(b), zero);
    const __m128i lowerA = _mm_unpacklo_epi8(LoadPair(Advance(a, srcPitch)), zero);
    const __m128i lowerB = _mm_unpacklo_epi8(LoadPair(Advance(b, srcPitch)), zero);
    const __m128i wx =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(xWeights + i)), zero);
    const __m128i top = Lerp16(_mm_unpacklo_epi64(upperA, upperB),
                               _mm_unpackhi_epi64(upperA, upperB), wx, lowBytes);
    const __m128i bottom = Lerp16(_mm_unpacklo_epi64(lowerA, lowerB),
                                  _mm_unpackhi_epi64(lowerA, lowerB), wx, lowBytes);
    const __m128i value = Lerp16(top, bottom, wy, lowBytes);
    const __m128i packed = _mm_packus_epi16(value, value);
    StorePixel(dst, static_cast<uint32_t>(_mm_cvtsi128_si32(packed)), true);
    StorePixel(dst + 3, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(packed, 4))),
               i + 2 < count);
  }
  if (i < count) {
    const uint8_t* a = Advance(srcRow, static_cast<int32_t>(xOffsets[i]));
    const __m128i upper = _mm_unpacklo_epi8(LoadPair(a), zero);
    const __m128i lower = _mm_unpacklo_epi8(LoadPair(Advance(a, srcPitch)), zero);
    __m128i wx = WeightLanes(xWeights[i], zero);
    wx = _mm_unpacklo_epi64(wx, wx);
    // lanes 0..3: the upper pair across, lanes 4..7: the lower pair across
    const __m128i across =
        Lerp16(_mm_unpacklo_epi64(upper, lower), _mm_unpackhi_epi64(upper, lower), wx, lowBytes);
    const __m128i value = Lerp16(across, _mm_srli_si128(across, 8), wy, lowBytes);
    StorePixel(dst, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(value, value))),
               false);
  }
}

const Resize32To24Kernels& Resize32To24KernelsSse2() {
  static const Resize32To24Kernels kSse2 = [] {
    Resize32To24Kernels k = Resize32To24KernelsScalar();
    k.nearestRow = ResizeNearestRow32To24_SSE2;
    k.inner = ResizeLineInner32To24_SSE2;
    return k;
  }();
  return kSse2;
}

}  // namespace korvalis
