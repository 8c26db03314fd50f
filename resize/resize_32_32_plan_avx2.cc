// AVX2 kernels of the planned 32-bit rows (resize_32_32_plan.h): the bytes of the scalar
// helpers exactly.
//
//   nearest      d_i = p00_i
//   fill         c_i = lerp(p00_i, p01_i, wx_i)
//   fill-blend   c_i as the fill, d_i = lerp(c_i, o_i, wy) or lerp(o_i, c_i, wy)
//
// lerp(a, b, w) = (a * (256 - w) + b * w) >> 8 per 16-bit lane: both products and their sum
// stay below 65,536 (the sum is 256 a + (b - a) w <= 256 * 255), the same value as
// a + floor((b - a) * w / 256); the fill's lerp along x is the multiply-add form of
// resize_32_32_plan.h, the same value. A nearest group is one or two 32-byte window loads
// and permutes. An interpolating group is two registers for pixels 0, 1 | 4, 5 and
// 2, 3 | 6, 7, loaded from four 16-byte windows, or both the same two windows (pixels
// 0..3 | 4..7); per register one shuffle gives the operand pairs. packus of the two
// registers' results gives the eight pixels in their order, and unpacklo / unpackhi of
// eight stored pixels give the registers' order back, so the fill-blend keeps c in
// 16-bit lanes (each 0..255) for its y step. Plain groups and the last count % 8 pixels
// go to the SSE2 helpers.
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

inline __m128i Load128(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store(void* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

inline __m256i Lerp16(__m256i a, __m256i b, __m256i w, __m256i inverse) {
  return _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(a, inverse), _mm256_mullo_epi16(b, w)), 8);
}

// c of one interpolating group: pixels 0, 1 | 4, 5 (first) and 2, 3 | 6, 7 (second).
struct Across {
  __m256i first, second;
};

// c of one register: the operand pairs by shuffle, weighted and summed by maddubs, the
// 32768 added back by flipping the top bit (resize_32_32_plan.h).
inline __m256i AcrossOne(__m256i windows, __m256i shuffle, const uint8_t* weights) {
  const __m256i sum = _mm256_maddubs_epi16(Load(weights), _mm256_shuffle_epi8(windows, shuffle));
  return _mm256_srli_epi16(_mm256_xor_si256(sum, _mm256_set1_epi16(-32768)), 8);
}

inline __m256i TwoWindows(const uint8_t* srcRow, int32_t low, int32_t high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(Load128(Advance(srcRow, low))),
                                 Load128(Advance(srcRow, high)), 1);
}

// The two registers of a group, the pixel bytes less 128 (top bits flipped).
inline Across AcrossOf(const uint8_t* srcRow, const Row32Plan& plan, uint32_t g, uint8_t kind) {
  const __m256i flip = _mm256_set1_epi8(-128);
  const int32_t* bases = plan.bases + static_cast<size_t>(g) * kRow32Bases;
  const uint32_t* lanes = plan.lanes + static_cast<size_t>(g) * kRow32LaneWords;
  const uint8_t* w = plan.weights + static_cast<size_t>(g) * kRow32WeightBytes;
  const __m256i first = _mm256_xor_si256(TwoWindows(srcRow, bases[0], bases[2]), flip);
  const __m256i second =
      kind == kQuadWindows ? first : _mm256_xor_si256(TwoWindows(srcRow, bases[1], bases[3]), flip);
  return {AcrossOne(first, Load(lanes), w), AcrossOne(second, Load(lanes + 8), w + 32)};
}

}  // namespace

void NearestRow32Planned_AVX2(uint8_t* dst, const uint8_t* srcRow, const Row32Plan& plan) {
  const uint32_t groups = plan.groups;
  for (uint32_t g = 0; g < groups; ++g, dst += 32) {
    const uint8_t kind = plan.kinds[g];
    const int32_t* bases = plan.bases + static_cast<size_t>(g) * kRow32Bases;
    const __m256i idx = Load(plan.lanes + static_cast<size_t>(g) * kRow32LaneWords);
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
  const uint32_t done = groups * kRow32GroupPixels;
  ResizeNearestRow32To32_SSE2(dst, srcRow, nullptr, plan.xOffsets + done, plan.count - done);
}

void FillRow32Planned_AVX2(uint8_t* dst, const uint8_t* srcRow, const Row32Plan& plan) {
  const uint32_t groups = plan.groups;
  for (uint32_t g = 0; g < groups; ++g, dst += 32) {
    const uint8_t kind = plan.kinds[g];
    if (kind == kPlainGroup) {
      const size_t first = static_cast<size_t>(g) * kRow32GroupPixels;
      ResizeRowHorizontal32To32_SSE2(dst, srcRow, nullptr, plan.xOffsets + first,
                                     plan.xWeights + first, kRow32GroupPixels);
      continue;
    }
    const Across c = AcrossOf(srcRow, plan, g, kind);
    Store(dst, _mm256_packus_epi16(c.first, c.second));
  }
  const uint32_t done = groups * kRow32GroupPixels;
  ResizeRowHorizontal32To32_SSE2(dst, srcRow, nullptr, plan.xOffsets + done, plan.xWeights + done,
                                 plan.count - done);
}

namespace {

template <bool kFilledIsUpper>
void FillBlend(uint8_t* dst, uint8_t* filled, const uint8_t* srcRow, const Row32Plan& plan,
               const uint8_t* other, uint32_t yWeight) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i wy = _mm256_cvtepu8_epi16(_mm_set1_epi32(static_cast<int>(yWeight)));
  const __m256i wyInverse = _mm256_sub_epi16(_mm256_set1_epi16(256), wy);
  const uint32_t groups = plan.groups;
  for (uint32_t g = 0; g < groups; ++g, dst += 32, filled += 32, other += 32) {
    Across c;
    const uint8_t kind = plan.kinds[g];
    if (kind == kPlainGroup) {
      const size_t first = static_cast<size_t>(g) * kRow32GroupPixels;
      ResizeRowHorizontal32To32_SSE2(filled, srcRow, nullptr, plan.xOffsets + first,
                                     plan.xWeights + first, kRow32GroupPixels);
      const __m256i bytes = Load(filled);
      c = {_mm256_unpacklo_epi8(bytes, zero), _mm256_unpackhi_epi8(bytes, zero)};
    } else {
      c = AcrossOf(srcRow, plan, g, kind);
      Store(filled, _mm256_packus_epi16(c.first, c.second));
    }
    const __m256i o = Load(other);
    const __m256i oFirst = _mm256_unpacklo_epi8(o, zero);
    const __m256i oSecond = _mm256_unpackhi_epi8(o, zero);
    const __m256i first = kFilledIsUpper ? Lerp16(c.first, oFirst, wy, wyInverse)
                                         : Lerp16(oFirst, c.first, wy, wyInverse);
    const __m256i second = kFilledIsUpper ? Lerp16(c.second, oSecond, wy, wyInverse)
                                          : Lerp16(oSecond, c.second, wy, wyInverse);
    Store(dst, _mm256_packus_epi16(first, second));
  }
  const uint32_t done = groups * kRow32GroupPixels;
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
