// AVX2 kernels of the planned 32-bit rows (resize_32_32_plan.h): the bytes of the scalar
// helpers exactly.
//
//   nearest      d_i = p00_i
//   fill         c_i = lerp(p00_i, p01_i, wx_i)
//   fill-blend   c_i as the fill, d_i = lerp(c_i, o_i, wy) or lerp(o_i, c_i, wy)
//
// lerp(a, b, w) = (a * (256 - w) + b * w) >> 8 per 16-bit lane: both products and their sum
// stay below 65,536 (the sum is 256 a + (b - a) w <= 256 * 255), the same value as
// a + floor((b - a) * w / 256). A group of eight pixels is one or two 32-byte window loads;
// p00 of pixel i is lane lanes[i] of its window and p01 the lane after it (the plan keeps
// both inside the window). Widening by unpacklo/unpackhi with zero and narrowing by packus
// work within each 128-bit half, so the pixels come back in their order. The fill-blend
// keeps c in 16-bit lanes (each 0..255) for the y step, and stores its bytes as the fill
// would. Plain groups and the last count % 8 pixels go to the SSE2 helpers.
#include <cstdint>

#include <immintrin.h>

#include "resize/resize_32_32_plan.h"

namespace korvalis {
namespace {

inline const uint8_t* Advance(const uint8_t* p, int64_t bytes) {
  return reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(p) +
                                          static_cast<uintptr_t>(bytes));
}

inline __m256i Load(const void* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

inline void Store(void* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

inline __m256i Lerp16(__m256i a, __m256i b, __m256i w, __m256i inverse) {
  return _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(a, inverse), _mm256_mullo_epi16(b, w)), 8);
}

// The pixels of one planned group at lanes idx (p00) and idx + 1 (p01).
struct GroupPixels {
  __m256i p00, p01;
};

inline GroupPixels PixelsOf(const uint8_t* srcRow, const int32_t* bases, uint8_t kind, __m256i idx,
                            __m256i one) {
  const __m256i next = _mm256_add_epi32(idx, one);
  const __m256i first = Load(Advance(srcRow, bases[0]));
  if (kind == kOneWindow) {
    return {_mm256_permutevar8x32_epi32(first, idx), _mm256_permutevar8x32_epi32(first, next)};
  }
  const __m256i second = Load(Advance(srcRow, bases[1]));
  return {_mm256_blend_epi32(_mm256_permutevar8x32_epi32(first, idx),
                             _mm256_permutevar8x32_epi32(second, idx), 0xF0),
          _mm256_blend_epi32(_mm256_permutevar8x32_epi32(first, next),
                             _mm256_permutevar8x32_epi32(second, next), 0xF0)};
}

// c of one group as 16-bit lanes: low (pixels 0, 1, 4, 5) and high (2, 3, 6, 7).
struct Across {
  __m256i low, high;
};

inline Across AcrossOf(const GroupPixels& p, const uint16_t* weights) {
  const __m256i zero = _mm256_setzero_si256();
  return {Lerp16(_mm256_unpacklo_epi8(p.p00, zero), _mm256_unpacklo_epi8(p.p01, zero),
                 Load(weights), Load(weights + 32)),
          Lerp16(_mm256_unpackhi_epi8(p.p00, zero), _mm256_unpackhi_epi8(p.p01, zero),
                 Load(weights + 16), Load(weights + 48))};
}

}  // namespace

void NearestRow32Planned_AVX2(uint8_t* dst, const uint8_t* srcRow, const Row32Plan& plan) {
  for (uint32_t g = 0; g < plan.groups; ++g, dst += 32) {
    const uint8_t kind = plan.kinds[g];
    const int32_t* bases = plan.bases + static_cast<size_t>(g) * 2;
    const __m256i idx = Load(plan.lanes + static_cast<size_t>(g) * 8);
    if (kind == kOneWindow) {
      Store(dst, _mm256_permutevar8x32_epi32(Load(Advance(srcRow, bases[0])), idx));
    } else if (kind == kTwoWindows) {
      const __m256i first = _mm256_permutevar8x32_epi32(Load(Advance(srcRow, bases[0])), idx);
      const __m256i second = _mm256_permutevar8x32_epi32(Load(Advance(srcRow, bases[1])), idx);
      Store(dst, _mm256_blend_epi32(first, second, 0xF0));
    } else {
      ResizeNearestRow32To32_SSE2(dst, srcRow, nullptr, plan.xOffsets + g * kRow32GroupPixels,
                                  kRow32GroupPixels);
    }
  }
  const uint32_t done = plan.groups * kRow32GroupPixels;
  ResizeNearestRow32To32_SSE2(dst, srcRow, nullptr, plan.xOffsets + done, plan.count - done);
}

void FillRow32Planned_AVX2(uint8_t* dst, const uint8_t* srcRow, const Row32Plan& plan) {
  const __m256i one = _mm256_set1_epi32(1);
  for (uint32_t g = 0; g < plan.groups; ++g, dst += 32) {
    const uint8_t kind = plan.kinds[g];
    if (kind == kPlainGroup) {
      const size_t first = static_cast<size_t>(g) * kRow32GroupPixels;
      ResizeRowHorizontal32To32_SSE2(dst, srcRow, nullptr, plan.xOffsets + first,
                                     plan.xWeights + first, kRow32GroupPixels);
      continue;
    }
    const GroupPixels p = PixelsOf(srcRow, plan.bases + static_cast<size_t>(g) * 2, kind,
                                   Load(plan.lanes + static_cast<size_t>(g) * 8), one);
    const Across c = AcrossOf(p, plan.weights + static_cast<size_t>(g) * kRow32WeightLanes);
    Store(dst, _mm256_packus_epi16(c.low, c.high));
  }
  const uint32_t done = plan.groups * kRow32GroupPixels;
  ResizeRowHorizontal32To32_SSE2(dst, srcRow, nullptr, plan.xOffsets + done, plan.xWeights + done,
                                 plan.count - done);
}

namespace {

template <bool kFilledIsUpper>
void FillBlend(uint8_t* dst, uint8_t* filled, const uint8_t* srcRow, const Row32Plan& plan,
               const uint8_t* other, uint32_t yWeight) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i wy = _mm256_cvtepu8_epi16(_mm_set1_epi32(static_cast<int>(yWeight)));
  const __m256i wyInverse = _mm256_sub_epi16(_mm256_set1_epi16(256), wy);
  for (uint32_t g = 0; g < plan.groups; ++g, dst += 32, filled += 32, other += 32) {
    const uint8_t kind = plan.kinds[g];
    Across c;
    if (kind == kPlainGroup) {
      const size_t first = static_cast<size_t>(g) * kRow32GroupPixels;
      ResizeRowHorizontal32To32_SSE2(filled, srcRow, nullptr, plan.xOffsets + first,
                                     plan.xWeights + first, kRow32GroupPixels);
      const __m256i bytes = Load(filled);
      c = {_mm256_unpacklo_epi8(bytes, zero), _mm256_unpackhi_epi8(bytes, zero)};
    } else {
      const GroupPixels p = PixelsOf(srcRow, plan.bases + static_cast<size_t>(g) * 2, kind,
                                     Load(plan.lanes + static_cast<size_t>(g) * 8), one);
      c = AcrossOf(p, plan.weights + static_cast<size_t>(g) * kRow32WeightLanes);
      Store(filled, _mm256_packus_epi16(c.low, c.high));
    }
    const __m256i o = Load(other);
    const __m256i oLow = _mm256_unpacklo_epi8(o, zero);
    const __m256i oHigh = _mm256_unpackhi_epi8(o, zero);
    const __m256i low =
        kFilledIsUpper ? Lerp16(c.low, oLow, wy, wyInverse) : Lerp16(oLow, c.low, wy, wyInverse);
    const __m256i high = kFilledIsUpper ? Lerp16(c.high, oHigh, wy, wyInverse)
                                        : Lerp16(oHigh, c.high, wy, wyInverse);
    Store(dst, _mm256_packus_epi16(low, high));
  }
  const uint32_t done = plan.groups * kRow32GroupPixels;
  ResizeRowHorizontal32To32_SSE2(filled, srcRow, nullptr, plan.xOffsets + done,
                                 plan.xWeights + done, plan.count - done);
  const size_t bytes = static_cast<size_t>(plan.count - done) * 4;
  for (size_t j = 0; j < bytes; ++j) {
    const uint32_t w = LaneWeight(yWeight, static_cast<int>(j % 4));
    dst[j] = kFilledIsUpper ? LerpByte(filled[j], other[j], w) : LerpByte(other[j], filled[j], w);
  }
}

}  // namespace

void FillBlendRow32Planned_AVX2(uint8_t* dst, uint8_t* filled, const uint8_t* srcRow,
                                const Row32Plan& plan, const uint8_t* other, uint32_t yWeight,
                                bool filledIsUpper) {
  if (filledIsUpper) {
    FillBlend<true>(dst, filled, srcRow, plan, other, yWeight);
  } else {
    FillBlend<false>(dst, filled, srcRow, plan, other, yWeight);
  }
}

}  // namespace korvalis
