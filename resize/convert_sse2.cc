// SSE2 line converters between 24-bit and 32-bit pixels: the bytes of the scalar
// converters (convert_c.cc) exactly.
//
//   24 -> 32   B, G, R, 0xFF       32 -> 24   B, G, R (the fourth byte dropped)
//
// Sixteen pixels per step: 48 bytes on the 24-bit side as three 16-byte registers, 64
// bytes on the 32-bit side as four. Every load and store lies inside the count pixels of
// the call. The last 1 to 15 pixels of a row of 16 or more are the row's last 16 again
// (the pixels it repeats get the same bytes once more); shorter rows go one pixel at a time.
#include <cstdint>

#include <emmintrin.h>

#include "resize/convert.h"

namespace korvalis {
namespace {

// Four 3-byte pixels in bytes 0..11 of g become four 4-byte pixels, fourth byte 0xFF.
inline __m128i Expand4(__m128i g, __m128i mask0, __m128i mask1, __m128i mask2, __m128i mask3,
                       __m128i opaque) {
  const __m128i p0 = _mm_and_si128(g, mask0);
  const __m128i p1 = _mm_and_si128(_mm_slli_si128(g, 1), mask1);
  const __m128i p2 = _mm_and_si128(_mm_slli_si128(g, 2), mask2);
  const __m128i p3 = _mm_and_si128(_mm_slli_si128(g, 3), mask3);
  return _mm_or_si128(_mm_or_si128(_mm_or_si128(p0, p1), _mm_or_si128(p2, p3)), opaque);
}

// Four 4-byte pixels become four 3-byte pixels in bytes 0..11; bytes 12..15 are 0.
inline __m128i Compact4(__m128i x, __m128i mask0, __m128i mask1, __m128i mask2, __m128i mask3) {
  const __m128i p0 = _mm_and_si128(x, mask0);
  const __m128i p1 = _mm_srli_si128(_mm_and_si128(x, mask1), 1);
  const __m128i p2 = _mm_srli_si128(_mm_and_si128(x, mask2), 2);
  const __m128i p3 = _mm_srli_si128(_mm_and_si128(x, mask3), 3);
  return _mm_or_si128(_mm_or_si128(p0, p1), _mm_or_si128(p2, p3));
}

}  // namespace

void ConvertLine24To32_SSE2(uint8_t* dst, const uint8_t* src, uint32_t count) {
  const __m128i mask0 = _mm_set_epi32(0, 0, 0, 0x00FFFFFF);
  const __m128i mask1 = _mm_set_epi32(0, 0, 0x00FFFFFF, 0);
  const __m128i mask2 = _mm_set_epi32(0, 0x00FFFFFF, 0, 0);
  const __m128i mask3 = _mm_set_epi32(0x00FFFFFF, 0, 0, 0);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  // Sixteen pixels: exactly 48 source bytes and 64 destination bytes.
  const auto step = [=](uint8_t* to, const uint8_t* from) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
    const __m128i g1 = _mm_or_si128(_mm_srli_si128(a, 12), _mm_slli_si128(b, 4));
    const __m128i g2 = _mm_or_si128(_mm_srli_si128(b, 8), _mm_slli_si128(c, 8));
    const __m128i g3 = _mm_srli_si128(c, 4);
    __m128i* out = reinterpret_cast<__m128i*>(to);
    _mm_storeu_si128(out, Expand4(a, mask0, mask1, mask2, mask3, opaque));
    _mm_storeu_si128(out + 1, Expand4(g1, mask0, mask1, mask2, mask3, opaque));
    _mm_storeu_si128(out + 2, Expand4(g2, mask0, mask1, mask2, mask3, opaque));
    _mm_storeu_si128(out + 3, Expand4(g3, mask0, mask1, mask2, mask3, opaque));
  };
  uint8_t* const dstRow = dst;
  const uint8_t* const srcRow = src;
  uint32_t i = 0;
  for (; i + 16 <= count; i += 16, src += 48, dst += 64) step(dst, src);
  if (i == count) return;
  // The last 1 to 15 pixels of a row of at least 16: the row's last 16 pixels again.
  if (count >= 16) {
    step(dstRow + static_cast<size_t>(count - 16) * 4,
         srcRow + static_cast<size_t>(count - 16) * 3);
    return;
  }
  for (; i < count; ++i, src += 3, dst += 4) {
    dst[0] = src[0];
    dst[1] = src[1];
    dst[2] = src[2];
    dst[3] = 0xFF;
  }
}

void ConvertLine32To24_SSE2(uint8_t* dst, const uint8_t* src, uint32_t count) {
  const __m128i mask0 = _mm_set_epi32(0, 0, 0, 0x00FFFFFF);
  const __m128i mask1 = _mm_set_epi32(0, 0, 0x00FFFFFF, 0);
  const __m128i mask2 = _mm_set_epi32(0, 0x00FFFFFF, 0, 0);
  const __m128i mask3 = _mm_set_epi32(0x00FFFFFF, 0, 0, 0);
  // Sixteen pixels: exactly 64 source bytes and 48 destination bytes.
  const auto step = [=](uint8_t* to, const uint8_t* from) {
    const __m128i* in = reinterpret_cast<const __m128i*>(from);
    const __m128i c0 = Compact4(_mm_loadu_si128(in), mask0, mask1, mask2, mask3);
    const __m128i c1 = Compact4(_mm_loadu_si128(in + 1), mask0, mask1, mask2, mask3);
    const __m128i c2 = Compact4(_mm_loadu_si128(in + 2), mask0, mask1, mask2, mask3);
    const __m128i c3 = Compact4(_mm_loadu_si128(in + 3), mask0, mask1, mask2, mask3);
    __m128i* out = reinterpret_cast<__m128i*>(to);
    _mm_storeu_si128(out, _mm_or_si128(c0, _mm_slli_si128(c1, 12)));
    _mm_storeu_si128(out + 1, _mm_or_si128(_mm_srli_si128(c1, 4), _mm_slli_si128(c2, 8)));
    _mm_storeu_si128(out + 2, _mm_or_si128(_mm_srli_si128(c2, 8), _mm_slli_si128(c3, 4)));
  };
  uint8_t* const dstRow = dst;
  const uint8_t* const srcRow = src;
  uint32_t i = 0;
  for (; i + 16 <= count; i += 16, src += 64, dst += 48) step(dst, src);
  if (i == count) return;
  // The last 1 to 15 pixels of a row of at least 16: the row's last 16 pixels again
  // (unless the row is converted in place, where those source pixels are overwritten).
  if (count >= 16 && !RowsOverlap(dstRow, uintptr_t{count} * 3, srcRow, uintptr_t{count} * 4)) {
    step(dstRow + static_cast<size_t>(count - 16) * 3,
         srcRow + static_cast<size_t>(count - 16) * 4);
    return;
  }
  for (; i < count; ++i, src += 4, dst += 3) {
    dst[0] = src[0];
    dst[1] = src[1];
    dst[2] = src[2];
  }
}

const ConvertLineKernels& ConvertLineKernelsSse2() {
  static const ConvertLineKernels kSse2 = [] {
    ConvertLineKernels k = ConvertLineKernelsScalar();
    k.line24To32 = ConvertLine24To32_SSE2;
    k.line32To24 = ConvertLine32To24_SSE2;
    return k;
  }();
  return kSse2;
}

}  // namespace korvalis
