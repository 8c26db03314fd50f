// AVX2 line converters between 24-bit and 32-bit pixels: the byte shuffles of
// convert_ssse3.cc on eight pixels per register (four in each 128-bit half). The bytes
// are those of the scalar converters (convert_c.cc) exactly.
//
// Bounds: 24 -> 32 reads 4 or 8 bytes past each group (see the loops), so a group is
// taken only while enough pixels of the row follow it;
// 32 -> 24 stores 32 bytes for 24, so a group is stored that way while at least three
// more pixels follow it (their bytes are written after it), else as 16 + 8 bytes. The
// last pixels go one by one.
#include <cstdint>

#include <immintrin.h>

#include "resize/convert.h"

namespace korvalis {

void ConvertLine24To32_AVX2(uint8_t* dst, const uint8_t* src, uint32_t count) {
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0,
                                          1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  // A 32-byte load of 8 pixels, its words 2..5 copied to the high half: the second four
  // pixels then lie in bytes 4..15 of that half.
  const __m256i spreadMoved =
      _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 4, 5, 6, -1, 7, 8, 9,
                       -1, 10, 11, 12, -1, 13, 14, 15, -1);
  const __m256i halves = _mm256_setr_epi32(0, 1, 2, 3, 2, 3, 4, 5);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  uint32_t i = 0;
  // 16 pixels a step from two 32-byte loads, which reach 8 bytes past the 48: taken while
  // three more pixels follow.
  for (; i + 16 + 3 <= count; i += 16, src += 48, dst += 64) {
    const __m256i first = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src)), halves);
    const __m256i second = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 24)), halves);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst),
                        _mm256_or_si256(_mm256_shuffle_epi8(first, spreadMoved), opaque));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 32),
                        _mm256_or_si256(_mm256_shuffle_epi8(second, spreadMoved), opaque));
  }
  for (; i + 8 + 2 <= count; i += 8, src += 24, dst += 32) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 12));
    const __m256i pixels = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst),
                        _mm256_or_si256(_mm256_shuffle_epi8(pixels, spread), opaque));
  }
  for (; i < count; ++i, src += 3, dst += 4) {
    dst[0] = src[0];
    dst[1] = src[1];
    dst[2] = src[2];
    dst[3] = 0xFF;
  }
}

void ConvertLine32To24_AVX2(uint8_t* dst, const uint8_t* src, uint32_t count) {
  const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0,
                                        1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  // 32-bit words 0, 1, 2 of the low half, then 0, 1, 2 of the high half: 24 bytes.
  const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
  uint32_t i = 0;
  for (; i + 8 <= count; i += 8, src += 32, dst += 24) {
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
    const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(pixels, pack), join);
    if (i + 8 + 3 <= count) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), packed);
    } else {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(packed));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 16), _mm256_extracti128_si256(packed, 1));
    }
  }
  for (; i < count; ++i, src += 4, dst += 3) {
    dst[0] = src[0];
    dst[1] = src[1];
    dst[2] = src[2];
  }
}

const ConvertLineKernels& ConvertLineKernelsAvx2() {
  static const ConvertLineKernels kAvx2 = [] {
    ConvertLineKernels k = ConvertLineKernelsScalar();
    k.line24To32 = ConvertLine24To32_AVX2;
    k.line32To24 = ConvertLine32To24_AVX2;
    return k;
  }();
  return kAvx2;
}

}  // namespace korvalis
