// AVX2 line converters between 24-bit and 32-bit pixels: the byte shuffles of
// convert_ssse3.cc on eight pixels per register (four in each 128-bit half). The bytes
// are those of the scalar converters (convert_c.cc) exactly.
//
// Bounds: 24 -> 32 reads 8 bytes past a 16-pixel step, so that step is taken only while
// three more pixels follow; groups of 8 then read exactly their 24 bytes. 32 -> 24 goes 32
// pixels a step (exactly their 96 bytes, as three stores), then in groups of 8, which store
// 32 bytes for 24 while at least three more pixels follow (their bytes are written after
// it), else 16 + 8 bytes. The last 1 to 7 pixels of a row of 8 or more are the row's last
// group of 8 again (its first pixels get the same bytes once more); shorter rows go one
// pixel at a time.
#include <cstdint>

#include <immintrin.h>

#include "resize/convert.h"

namespace korvalis {

void ConvertLine24To32_AVX2(uint8_t* dst, const uint8_t* src, uint32_t count) {
  // Eight pixels as two 16-byte loads 8 bytes apart: the first four lie in bytes 0..11 of
  // the low half, the second four in bytes 4..15 of the high half.
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 4,
                                          5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
  // A 32-byte load of 8 pixels, its words 2..5 copied to the high half: the same layout.
  const __m256i halves = _mm256_setr_epi32(0, 1, 2, 3, 2, 3, 4, 5);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  uint8_t* const dstRow = dst;
  const uint8_t* const srcRow = src;
  uint32_t i = 0;
  // 16 pixels a step from two 32-byte loads, which reach 8 bytes past the 48: taken while
  // three more pixels follow.
  for (; i + 16 + 3 <= count; i += 16, src += 48, dst += 64) {
    const __m256i first = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src)), halves);
    const __m256i second = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 24)), halves);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst),
                        _mm256_or_si256(_mm256_shuffle_epi8(first, spread), opaque));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 32),
                        _mm256_or_si256(_mm256_shuffle_epi8(second, spread), opaque));
  }
  // Groups of 8 read exactly their 24 bytes.
  const auto group = [=](uint8_t* out, const uint8_t* in) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8));
    const __m256i pixels = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_or_si256(_mm256_shuffle_epi8(pixels, spread), opaque));
  };
  for (; i + 8 <= count; i += 8, src += 24, dst += 32) group(dst, src);
  if (i == count) return;
  // The last 1 to 7 pixels of a row of at least 8: the group of the row's last 8 pixels;
  // the pixels it repeats get the same bytes again.
  if (count >= 8) {
    group(dstRow + static_cast<size_t>(count - 8) * 4, srcRow + static_cast<size_t>(count - 8) * 3);
    return;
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
  uint8_t* const dstRow = dst;
  const uint8_t* const srcRow = src;
  // Eight pixels' 24 bytes: in dwords 0..2 of each half, then (packed) in dwords 0..5.
  const auto shuffled = [=](const uint8_t* in) {
    return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)), pack);
  };
  const auto packed = [=](const uint8_t* in) {
    return _mm256_permutevar8x32_epi32(shuffled(in), join);
  };
  // Exactly 24 bytes: the group that ends the row.
  const auto storeExact = [](uint8_t* out, __m256i bytes) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_extracti128_si256(bytes, 1));
  };
  uint32_t i = 0;
  // 32 pixels a step as three whole 32-byte stores: dword permutes put each group's six
  // dwords where its bytes go, and blends join neighbouring groups.
  const __m256i toHigh2 = _mm256_setr_epi32(0, 0, 0, 0, 0, 0, 0, 1);
  const __m256i fromDword2ToLow4 = _mm256_setr_epi32(2, 4, 5, 6, 0, 0, 0, 0);
  const __m256i toHigh4 = _mm256_setr_epi32(0, 0, 0, 0, 0, 1, 2, 4);
  const __m256i fromDword5ToLow2 = _mm256_setr_epi32(5, 6, 0, 0, 0, 0, 0, 0);
  const __m256i toHigh6 = _mm256_setr_epi32(0, 0, 0, 1, 2, 4, 5, 6);
  for (; i + 32 <= count; i += 32, src += 128, dst += 96) {
    const __m256i a = shuffled(src), b = shuffled(src + 32);
    const __m256i c = shuffled(src + 64), d = shuffled(src + 96);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst),
                        _mm256_blend_epi32(_mm256_permutevar8x32_epi32(a, join),
                                           _mm256_permutevar8x32_epi32(b, toHigh2), 0xC0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 32),
                        _mm256_blend_epi32(_mm256_permutevar8x32_epi32(b, fromDword2ToLow4),
                                           _mm256_permutevar8x32_epi32(c, toHigh4), 0xF0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 64),
                        _mm256_blend_epi32(_mm256_permutevar8x32_epi32(c, fromDword5ToLow2),
                                           _mm256_permutevar8x32_epi32(d, toHigh6), 0xFC));
  }
  for (; i + 8 + 3 <= count; i += 8, src += 32, dst += 24) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), packed(src));
  }
  for (; i + 8 <= count; i += 8, src += 32, dst += 24) storeExact(dst, packed(src));
  if (i == count) return;
  // The last 1 to 7 pixels of a row of at least 8: the group of the row's last 8 pixels;
  // the pixels it repeats get the same bytes again (unless the row is converted in place,
  // where those source pixels are overwritten).
  if (count >= 8 && !RowsOverlap(dstRow, uintptr_t{count} * 3, srcRow, uintptr_t{count} * 4)) {
    storeExact(dstRow + static_cast<size_t>(count - 8) * 3,
               packed(srcRow + static_cast<size_t>(count - 8) * 4));
    return;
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
