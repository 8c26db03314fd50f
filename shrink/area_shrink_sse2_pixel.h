// The one-pixel SSE2 steps of the area-average row kernels (box-row sums, divide tail,
// stores), shared by area_shrink_sse2.cc and area_shrink_avx2.cc: the SSE2 kernels use
// them for every pixel, the AVX2 kernels for unpaired ones.
//
// Everything here has internal linkage on purpose: each kernel file gets its own copy,
// compiled with that file's instruction set, so no AVX2-compiled copy can stand in for
// the SSE2 kernels' one at link time. Include it only from those two files.
#ifndef KORVALIS_SHRINK_AREA_SHRINK_SSE2_PIXEL_H
#define KORVALIS_SHRINK_AREA_SHRINK_SSE2_PIXEL_H

#include <cstdint>

#include <emmintrin.h>

#include "shrink/area_shrink_kernels.h"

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

inline void Store32(uint8_t* p, uint32_t v) {
  __builtin_memcpy(p, &v, 4);
}

// Adds the 3h bytes of one 24-bit box row to lanes 0..3 of sum (lanes 4..7 are scratch).
template <uint32_t kColumns>
inline __m128i AddBoxRow24(__m128i sum, const uint8_t* p, __m128i zero) {
  uint32_t i = 0;
  for (; i + 3 <= kColumns; i += 2, p += 6) {
    const __m128i two =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    sum = _mm_add_epi16(sum, _mm_add_epi16(two, _mm_srli_si128(two, 6)));
  }
  if (i + 2 <= kColumns) {  // two pixels left: a 4-byte load, then the last pixel
    sum =
        _mm_add_epi16(sum, _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(Load32(p))), zero));
    ++i;
    p += 3;
  }
  // The last pixel: its three bytes, from a load that ends at its last byte when it has
  // a predecessor in the row.
  uint32_t last;
  if (kColumns >= 2) {
    last = Load32(p - 1) >> 8;
  } else {
    last = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16);
  }
  return _mm_add_epi16(sum, _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(last)), zero));
}

// Adds the h pixels of one 32-bit box row; pixel sums collect in both halves of sum.
template <uint32_t kColumns>
inline __m128i AddBoxRow32(__m128i sum, const uint8_t* p, __m128i zero) {
  uint32_t i = 0;
  for (; i + 4 <= kColumns; i += 4, p += 16) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    sum = _mm_add_epi16(
        sum, _mm_add_epi16(_mm_unpacklo_epi8(four, zero), _mm_unpackhi_epi8(four, zero)));
  }
  if (i + 2 <= kColumns) {
    sum = _mm_add_epi16(
        sum, _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero));
    i += 2;
    p += 8;
  }
  if (i < kColumns) {
    sum =
        _mm_add_epi16(sum, _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(Load32(p))), zero));
  }
  return sum;
}

// A divide tail with its shift counts in registers, for a run of boxes of one size.
struct TailRegisters {
  __m128i pre, final;
  __m128i shifts[6];
  uint32_t count;
};

inline TailRegisters TailRegistersOf(const AreaDivideTail& tail) {
  TailRegisters r;
  r.pre = _mm_cvtsi32_si128(tail.preShift);
  r.final = _mm_cvtsi32_si128(tail.finalShift);
  r.count = tail.shiftCount > 6 ? 6 : tail.shiftCount;
  for (uint32_t k = 0; k < 6; ++k)
    r.shifts[k] = _mm_cvtsi32_si128(k < r.count ? tail.shifts[k] : 0);
  return r;
}

inline __m128i ApplyTail(__m128i s, const TailRegisters& tail) {
  s = _mm_srl_epi16(s, tail.pre);
  __m128i t = s;
  for (uint32_t k = 0; k < tail.count; ++k) {
    t = _mm_srl_epi16(t, tail.shifts[k]);
    s = _mm_add_epi16(s, t);
  }
  return _mm_srl_epi16(s, tail.final);
}

template <AreaShrinkFamily kFamily>
constexpr bool kSource24 =
    kFamily == AreaShrinkFamily::k24To24 || kFamily == AreaShrinkFamily::k24To32;
template <AreaShrinkFamily kFamily>
constexpr bool kDestination24 =
    kFamily == AreaShrinkFamily::k24To24 || kFamily == AreaShrinkFamily::k32To24;

// Writes one destination pixel (B, G, R and, for 32-bit destinations, X) as given. A 24-bit pixel
// is stored as four bytes when the next pixel of the call is written after it, else as exactly
// three.
template <AreaShrinkFamily kFamily>
inline void StorePixel(uint8_t* dst, uint32_t pixel, bool nextWritten) {
  if (!kDestination24<kFamily> || nextWritten) {
    Store32(dst, pixel);
  } else {
    dst[0] = static_cast<uint8_t>(pixel);
    dst[1] = static_cast<uint8_t>(pixel >> 8);
    dst[2] = static_cast<uint8_t>(pixel >> 16);
  }
}

inline bool Written(const uint32_t* xCounts, uint32_t j, uint32_t dstWidth) {
  return j < dstWidth && xCounts[j] <= kAreaShrinkMaxKernelBox;
}

// The box sums of one destination pixel: lanes 0..3 of the low half (32-bit sources
// also collect sums in the high half, to be added to the low one).
template <AreaShrinkFamily kFamily, uint32_t kRows, uint32_t kColumns>
inline __m128i BoxSums(const uint8_t* box, int32_t srcPitch, __m128i zero) {
  __m128i sum = zero;
  for (uint32_t r = 0; r < kRows; ++r) {
    const uint8_t* row = Advance(box, static_cast<int64_t>(r) * srcPitch);
    if constexpr (kSource24<kFamily>) {
      sum = AddBoxRow24<kColumns>(sum, row, zero);
    } else {
      sum = AddBoxRow32<kColumns>(sum, row, zero);
    }
  }
  return sum;
}

template <AreaShrinkFamily kFamily>
inline uint32_t WithFourthByte(uint32_t pixel) {
  if constexpr (kFamily == AreaShrinkFamily::k24To32) return (pixel & 0x00FFFFFFu) | 0xFF000000u;
  return pixel;
}

}  // namespace
}  // namespace korvalis

#endif  // KORVALIS_SHRINK_AREA_SHRINK_SSE2_PIXEL_H
