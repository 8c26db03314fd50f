// SSE2 row kernels of the four area-average shrink families: the bytes of the scalar
// kernels (area_shrink_c.cc) exactly.
//
// A pixel is four 16-bit lanes (B, G, R, X). Per destination pixel j with h = xCounts[j]:
//   box sums   the K box rows of h pixels each, widened to 16 bits and added lane by lane
//              (at most 16 x 16 x 255 = 65,280: no lane wraps);
//   divide     the box's tail (AreaShrinkDivideTail): s >>= pre; t = s; t >>= a, s += t
//              for each shift a; s >>= final, with _mm_srl_epi16 and _mm_add_epi16, the
//              unsigned 16-bit arithmetic the tails are defined in;
//   store      packed with unsigned saturation, as the scalar store saturates.
// 24-bit sources: a box row is 3h bytes and is read as exactly those bytes: two pixels
// at a time with 8-byte loads while a third pixel follows, a 4-byte load for a pixel with
// another after it, and the last pixel from the 4 bytes that end at its last byte (the
// byte before it is the previous pixel's). Lane X then holds bytes of neighbouring pixels;
// it is never stored. 32-bit sources: 16, 8 and 4-byte loads of whole pixels.
// 24-bit destinations: a 4-byte store only where the next pixel of the call is written
// next; otherwise exactly three bytes. Counts above 16 leave their pixel unwritten, as in
// the scalar kernels.
#include <cstdint>

#include <emmintrin.h>

#include "shrink/area_shrink_kernels.h"
#include "shrink/area_shrink_sse2_pixel.h"

namespace korvalis {
namespace {

// The pixels from j on whose column count is kColumns, up to the first other count;
// returns the index after them. Two pixels at a time share one divide tail: the sums of
// the first in lanes 0..3, of the second in lanes 4..7.
template <AreaShrinkFamily kFamily, uint32_t kRows, uint32_t kColumns>
uint32_t AverageRun(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
                    const uint32_t* xCounts, uint32_t j, uint32_t dstWidth, int32_t srcPitch) {
  constexpr uint32_t kDstBytes = kDestination24<kFamily> ? 3 : 4;
  const __m128i zero = _mm_setzero_si128();
  const TailRegisters tail = TailRegistersOf(AreaShrinkDivideTail(kFamily, kRows, kColumns));
  for (;;) {
    const __m128i first = BoxSums<kFamily, kRows, kColumns>(
        Advance(srcRow, static_cast<int32_t>(xOffsets[j])), srcPitch, zero);
    if (j + 1 < dstWidth && xCounts[j + 1] == kColumns) {
      const __m128i second = BoxSums<kFamily, kRows, kColumns>(
          Advance(srcRow, static_cast<int32_t>(xOffsets[j + 1])), srcPitch, zero);
      __m128i both = _mm_unpacklo_epi64(first, second);
      if constexpr (!kSource24<kFamily>) {
        both = _mm_add_epi16(both, _mm_unpackhi_epi64(first, second));
      }
      const __m128i average = ApplyTail(both, tail);
      const __m128i packed = _mm_packus_epi16(average, average);
      const uint32_t a = static_cast<uint32_t>(_mm_cvtsi128_si32(packed));
      const uint32_t b = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(packed, 4)));
      StorePixel<kFamily>(dst, WithFourthByte<kFamily>(a), true);
      j += 2;
      StorePixel<kFamily>(dst + kDstBytes, WithFourthByte<kFamily>(b),
                          Written(xCounts, j, dstWidth));
      dst += 2 * kDstBytes;
    } else {
      __m128i sum = first;
      if constexpr (!kSource24<kFamily>) sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
      const __m128i average = ApplyTail(sum, tail);
      const uint32_t a =
          static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(average, average)));
      ++j;
      StorePixel<kFamily>(dst, WithFourthByte<kFamily>(a), Written(xCounts, j, dstWidth));
      dst += kDstBytes;
    }
    if (j >= dstWidth || xCounts[j] != kColumns) return j;
  }
}

template <AreaShrinkFamily kFamily, uint32_t kRows>
void RowKernel(uint8_t* dst, const uint8_t* srcRow, const uint32_t* xOffsets,
               const uint32_t* xCounts, uint32_t dstWidth, int32_t srcPitch) {
  constexpr uint32_t kDstBytes = kDestination24<kFamily> ? 3 : 4;
  uint32_t j = 0;
  while (j < dstWidth) {
    const uint32_t h = xCounts[j];
    uint8_t* pixel = dst + static_cast<uintptr_t>(j) * kDstBytes;
    uint32_t next = j + 1;
    switch (h) {
      case 0:
        StorePixel<kFamily>(pixel, 0, Written(xCounts, next, dstWidth));
        break;
#define KORVALIS_RUN_CASE(k)                                                                       \
  case k:                                                                                          \
    next = AverageRun<kFamily, kRows, k>(pixel, srcRow, xOffsets, xCounts, j, dstWidth, srcPitch); \
    break;
        KORVALIS_RUN_CASE(1)
        KORVALIS_RUN_CASE(2)
        KORVALIS_RUN_CASE(3)
        KORVALIS_RUN_CASE(4)
        KORVALIS_RUN_CASE(5)
        KORVALIS_RUN_CASE(6)
        KORVALIS_RUN_CASE(7)
        KORVALIS_RUN_CASE(8)
        KORVALIS_RUN_CASE(9)
        KORVALIS_RUN_CASE(10)
        KORVALIS_RUN_CASE(11)
        KORVALIS_RUN_CASE(12)
        KORVALIS_RUN_CASE(13)
        KORVALIS_RUN_CASE(14)
        KORVALIS_RUN_CASE(15)
        KORVALIS_RUN_CASE(16)
#undef KORVALIS_RUN_CASE
      default:
        break;  // outside the contract: left unwritten, as the scalar kernels do
    }
    j = next;
  }
}

template <AreaShrinkFamily kFamily>
AreaShrinkKernels Sse2Table() {
  AreaShrinkKernels k = AreaShrinkScalarKernels(kFamily);
  k.rows[1] = RowKernel<kFamily, 1>;
  k.rows[2] = RowKernel<kFamily, 2>;
  k.rows[3] = RowKernel<kFamily, 3>;
  k.rows[4] = RowKernel<kFamily, 4>;
  k.rows[5] = RowKernel<kFamily, 5>;
  k.rows[6] = RowKernel<kFamily, 6>;
  k.rows[7] = RowKernel<kFamily, 7>;
  k.rows[8] = RowKernel<kFamily, 8>;
  k.rows[9] = RowKernel<kFamily, 9>;
  k.rows[10] = RowKernel<kFamily, 10>;
  k.rows[11] = RowKernel<kFamily, 11>;
  k.rows[12] = RowKernel<kFamily, 12>;
  k.rows[13] = RowKernel<kFamily, 13>;
  k.rows[14] = RowKernel<kFamily, 14>;
  k.rows[15] = RowKernel<kFamily, 15>;
  k.rows[16] = RowKernel<kFamily, 16>;
  return k;
}

}  // namespace

const AreaShrinkKernels& AreaShrinkSse2Kernels(AreaShrinkFamily family) {
  static const AreaShrinkKernels kTables[kAreaShrinkFamilyCount] = {
      Sse2Table<AreaShrinkFamily::k24To24>(), Sse2Table<AreaShrinkFamily::k24To32>(),
      Sse2Table<AreaShrinkFamily::k32To24>(), Sse2Table<AreaShrinkFamily::k32To32>()};
  return kTables[static_cast<uint32_t>(family) % kAreaShrinkFamilyCount];
}

}  // namespace korvalis
