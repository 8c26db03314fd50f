// SSSE3 line converters between 24-bit and 32-bit pixels: the SSE2 steps of
// convert_sse2.cc with one byte shuffle per four pixels in place of the masks and shifts.
// The bytes are those of the scalar converters (convert_c.cc) exactly; every load and
// store lies inside the count pixels of the call. The last 1 to 15 pixels of a row of 16
// or more are the row's last 16 again; shorter rows go one pixel at a time.
#include <cstdint>

#include <tmmintrin.h>

#include "resize/convert.h"

namespace korvalis {

void ConvertLine24To32_SSSE3(uint8_t* dst, const uint8_t* src, uint32_t count) {
  // Byte k of a 4-pixel group: B, G, R of pixel k / 4; the fourth byte from the 0xFF mask.
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  // Sixteen pixels: exactly 48 source bytes and 64 destination bytes.
  const auto step = [=](uint8_t* to, const uint8_t* from) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
    const __m128i g1 = _mm_alignr_epi8(b, a, 12);  // source bytes 12..27
    const __m128i g2 = _mm_alignr_epi8(c, b, 8);   // 24..39
    const __m128i g3 = _mm_srli_si128(c, 4);       // 36..47
    __m128i* out = reinterpret_cast<__m128i*>(to);
    _mm_storeu_si128(out, _mm_or_si128(_mm_shuffle_epi8(a, spread), opaque));
    _mm_storeu_si128(out + 1, _mm_or_si128(_mm_shuffle_epi8(g1, spread), opaque));
    _mm_storeu_si128(out + 2, _mm_or_si128(_mm_shuffle_epi8(g2, spread), opaque));
    _mm_storeu_si128(out + 3, _mm_or_si128(_mm_shuffle_epi8(g3, spread), opaque));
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

void ConvertLine32To24_SSSE3(uint8_t* dst, const uint8_t* src, uint32_t count) {
  // Bytes 0..11: B, G, R of the four pixels; bytes 12..15 zero.
  const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  // Sixteen pixels: exactly 64 source bytes and 48 destination bytes.
  const auto step = [=](uint8_t* to, const uint8_t* from) {
    const __m128i* in = reinterpret_cast<const __m128i*>(from);
    const __m128i c0 = _mm_shuffle_epi8(_mm_loadu_si128(in), pack);
    const __m128i c1 = _mm_shuffle_epi8(_mm_loadu_si128(in + 1), pack);
    const __m128i c2 = _mm_shuffle_epi8(_mm_loadu_si128(in + 2), pack);
    const __m128i c3 = _mm_shuffle_epi8(_mm_loadu_si128(in + 3), pack);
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

const ConvertLineKernels& ConvertLineKernelsSsse3() {
  static const ConvertLineKernels kSsse3 = [] {
    ConvertLineKernels k = ConvertLineKernelsScalar();
    k.line24To32 = ConvertLine24To32_SSSE3;
    k.line32To24 = ConvertLine32To24_SSSE3;
    return k;
  }();
  return kSsse3;
}

}  // namespace korvalis
