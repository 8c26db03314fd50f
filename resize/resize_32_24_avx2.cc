// AVX2 nearest rows of the 32-bit to 24-bit resize: the bytes of the scalar helper
// (resize_32_24_c.cc) exactly.
//
//   NearestRow   B, G, R of p00 (its fourth byte dropped)
//
// Eight pixels a step, read as their 4 bytes, packed to 24 and stored as 32 bytes while
// three more pixels follow (they rewrite the 8 extra bytes). The last pixels go to the
// SSSE3 helper.
#include <cstdint>

#include <immintrin.h>

#include "resize/resize_32_24.h"

namespace korvalis {
namespace {

inline __m128i PixelLane(const uint8_t* srcRow, uint32_t offset) {
  uint32_t v;
  __builtin_memcpy(&v,
                   reinterpret_cast<const uint8_t*>(
                       reinterpret_cast<uintptr_t>(srcRow) +
                       static_cast<uintptr_t>(static_cast<intptr_t>(static_cast<int32_t>(offset)))),
                   4);
  return _mm_cvtsi32_si128(static_cast<int>(v));
}

// The pixels at four offsets, in 32-bit lanes 0..3.
inline __m128i GatherFour(const uint8_t* srcRow, const uint32_t* offsets) {
  return _mm_unpacklo_epi64(
      _mm_unpacklo_epi32(PixelLane(srcRow, offsets[0]), PixelLane(srcRow, offsets[1])),
      _mm_unpacklo_epi32(PixelLane(srcRow, offsets[2]), PixelLane(srcRow, offsets[3])));
}

}  // namespace

void ResizeNearestRow32To24_AVX2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* background,
                                 const uint32_t* xOffsets, uint32_t count) {
  // B, G, R of the four pixels of each half in bytes 0..11 of the half, then the two
  // halves' 12 bytes side by side.
  const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0,
                                        1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
  uint32_t i = 0;
  for (; i + 8 + 3 <= count; i += 8, dst += 24) {
    const __m256i pixels =
        _mm256_inserti128_si256(_mm256_castsi128_si256(GatherFour(srcRow, xOffsets + i)),
                                GatherFour(srcRow, xOffsets + i + 4), 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst),
                        _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(pixels, pack), join));
  }
  ResizeNearestRow32To24_SSSE3(dst, srcRow, background, xOffsets + i, count - i);
}

const Resize32To24Kernels& Resize32To24KernelsAvx2() {
  static const Resize32To24Kernels kAvx2 = [] {
    Resize32To24Kernels k = Resize32To24KernelsSsse3();
    k.nearestRow = ResizeNearestRow32To24_AVX2;
    return k;
  }();
  return kAvx2;
}

}  // namespace korvalis
