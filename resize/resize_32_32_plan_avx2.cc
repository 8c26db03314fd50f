// AVX2 kernels of the planned 32-bit rows (resize_32_32_plan.h): the bytes of the scalar
// helpers exactly.
//
//   nearest      d_i = p00_i
//   fill         c_i = lerp(p00_i, p01_i, wx_i)
//   fill-blend   c_i as the fill, d_i = lerp(c_i, o_i, wy) or lerp(o_i, c_i, wy)
//
// lerp along x is the multiply-add form of resize_32_32_plan.h. The y step of the
// fill-blend takes the same form with the pairs of the two rows' bytes and the bytes
// 256 - wy, wy where every byte of wy is 1..255, else (a * (256 - w) + b * w) >> 8 on 16-bit
// lanes: both products and their sum stay below 65,536 (the sum is 256 a + (b - a) w <=
// 256 * 255). All are the value a + floor((b - a) * w / 256).
//
// A nearest group is one or two 32-byte window loads and permutes; in the stride run
// (resize_32_32_plan.h) the lanes and window steps of a period stay in registers. An
// interpolating group is two registers for pixels 0, 1 | 4, 5 and 2, 3 | 6, 7, loaded
// from four 16-byte windows, or both the same two windows (pixels 0..3 | 4..7); per
// register one shuffle gives the operand pairs. packs of the two registers' results
// gives the eight pixels in their order, as unpacklo / unpackhi of eight stored pixels
// give the registers' order: everything stays within 128-bit halves. Plain groups and
// the last count % 8 pixels go to the SSE2 helpers.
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

// The multiply-add sums of one interpolating group, 256 c - 32768 per 16-bit lane: pixels
// 0, 1 | 4, 5 (first) and 2, 3 | 6, 7 (second).
struct Sums {
  __m256i first, second;
};

// One register: the operand pairs by shuffle, weighted and summed by maddubs.
inline __m256i SumsOfOne(__m256i windows, __m256i shuffle, const uint8_t* weights) {
  return _mm256_maddubs_epi16(Load(weights), _mm256_shuffle_epi8(windows, shuffle));
}

inline __m256i TwoWindows(const uint8_t* srcRow, int32_t low, int32_t high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(Load128(Advance(srcRow, low))),
                                 Load128(Advance(srcRow, high)), 1);
}

// The plan's tables as locals: a store through a row's byte pointer may alias the plan's
// fields, which a loop would then read again after every store.
struct Tables {
  const uint8_t* kinds;
  const int32_t* bases;
  const uint32_t* lanes;
  const uint8_t* weights;
  const uint32_t* xOffsets;
  const uint32_t* xWeights;
  uint32_t groups, count;
};

inline Tables TablesOf(const Row32Plan& plan) {
  return {plan.kinds,    plan.bases,    plan.lanes,  plan.weights,
          plan.xOffsets, plan.xWeights, plan.groups, plan.count};
}

// The two registers of a group, from the pixel bytes less 128 (top bits flipped).
inline Sums SumsOf(const uint8_t* srcRow, const Tables& t, uint32_t g, uint8_t kind, __m256i flip) {
  const int32_t* bases = t.bases + static_cast<size_t>(g) * kRow32Bases;
  const uint32_t* lanes = t.lanes + static_cast<size_t>(g) * kRow32LaneWords;
  const uint8_t* w = t.weights + static_cast<size_t>(g) * kRow32WeightBytes;
  const __m256i first = _mm256_xor_si256(TwoWindows(srcRow, bases[0], bases[2]), flip);
  const __m256i second =
      kind == kQuadWindows ? first : _mm256_xor_si256(TwoWindows(srcRow, bases[1], bases[3]), flip);
  return {SumsOfOne(first, Load(lanes), w), SumsOfOne(second, Load(lanes + 8), w + 32)};
}

// Sums 256 v - 32768 (v in [0, 65280] / 256) to the bytes floor(v / 256) - 128, in pixel
// order: the arithmetic shift gives floor(v / 256) - 128 in [-128, 127], which packs
// keeps; the halves' lanes 0, 1 | 4, 5 and 2, 3 | 6, 7 pack to 0..3 | 4..7.
inline __m256i FlippedBytes(__m256i first, __m256i second) {
  return _mm256_packs_epi16(_mm256_srai_epi16(first, 8), _mm256_srai_epi16(second, 8));
}

}  // namespace

namespace {

template <uint8_t kKind>
inline void NearestGroup(uint8_t* dst, const uint8_t* srcRow, const Row32Plan& plan, uint32_t g) {
  const int32_t* bases = plan.bases + static_cast<size_t>(g) * kRow32Bases;
  const __m256i idx = Load(plan.lanes + static_cast<size_t>(g) * kRow32LaneWords);
  if (kKind == kOneWindow) {
    Store(dst, _mm256_permutevar8x32_epi32(Load(Advance(srcRow, bases[0])), idx));
  } else if (kKind == kTwoWindows) {
    const __m256i first = _mm256_permutevar8x32_epi32(Load(Advance(srcRow, bases[0])), idx);
    const __m256i second = _mm256_permutevar8x32_epi32(Load(Advance(srcRow, bases[1])), idx);
    Store(dst, _mm256_blend_epi32(first, second, 0xF0));
  } else {
    ResizeNearestRow32To32_SSE2(dst, srcRow, nullptr, plan.xOffsets + g * kRow32GroupPixels,
                                kRow32GroupPixels);
  }
}

// Groups [begin, end) by their kinds.
void NearestGroups(uint8_t* dst, const uint8_t* srcRow, const Row32Plan& plan, uint32_t begin,
                   uint32_t end) {
  for (uint32_t g = begin; g < end; ++g) {
    uint8_t* at = dst + static_cast<size_t>(g) * 32;
    const uint8_t kind = plan.kinds[g];
    if (kind == kOneWindow) {
      NearestGroup<kOneWindow>(at, srcRow, plan, g);
    } else if (kind == kTwoWindows) {
      NearestGroup<kTwoWindows>(at, srcRow, plan, g);
    } else {
      NearestGroup<kPlainGroup>(at, srcRow, plan, g);
    }
  }
}

template <uint8_t kKind>
void NearestRun(uint8_t* dst, const uint8_t* srcRow, const Row32Plan& plan) {
  const uint32_t end = plan.runEnd;
  const int32_t* bases = plan.bases + static_cast<size_t>(plan.runBegin) * kRow32Bases;
  const uint32_t* lanes = plan.lanes + static_cast<size_t>(plan.runBegin) * kRow32LaneWords;
  dst += static_cast<size_t>(plan.runBegin) * 32;
  for (uint32_t g = plan.runBegin; g < end;
       ++g, dst += 32, bases += kRow32Bases, lanes += kRow32LaneWords) {
    const __m256i idx = Load(lanes);
    const __m256i first = _mm256_permutevar8x32_epi32(Load(Advance(srcRow, bases[0])), idx);
    if (kKind == kOneWindow) {
      Store(dst, first);
    } else {
      const __m256i second = _mm256_permutevar8x32_epi32(Load(Advance(srcRow, bases[1])), idx);
      Store(dst, _mm256_blend_epi32(first, second, 0xF0));
    }
  }
}

// The stride run, a period of kPeriod groups a step: per group of the period its lanes
// in a register, its first window's place from the period's first and its second
// window's from its first. A plan's period of 1 takes two groups a step.
template <uint8_t kKind, uint32_t kPeriod>
void NearestStrideRun(uint8_t* dst, const uint8_t* srcRow, const Row32Plan& plan) {
  const uint32_t repeats = kPeriod / plan.stridePeriod;  // 2 for a period of 1, else 1
  const int32_t* bases = plan.bases + static_cast<size_t>(plan.strideBegin) * kRow32Bases;
  const uint32_t* lanes = plan.lanes + static_cast<size_t>(plan.strideBegin) * kRow32LaneWords;
  __m256i idx[kPeriod];
  int64_t from[kPeriod], second[kPeriod];
  for (uint32_t k = 0; k < kPeriod; ++k) {
    const uint32_t phase = k % plan.stridePeriod;
    idx[k] = Load(lanes + static_cast<size_t>(phase) * kRow32LaneWords);
    from[k] = int64_t{bases[phase * kRow32Bases]} - bases[0] +
              static_cast<int64_t>(k / plan.stridePeriod) * plan.strideBytes;
    second[k] = int64_t{bases[phase * kRow32Bases + 1]} - bases[phase * kRow32Bases];
  }
  const int64_t step = static_cast<int64_t>(plan.strideBytes) * repeats;
  const auto group = [&](int64_t at, uint32_t k) {
    const __m256i first = _mm256_permutevar8x32_epi32(Load(Advance(srcRow, at + from[k])), idx[k]);
    if (kKind == kOneWindow) return first;
    const __m256i other =
        _mm256_permutevar8x32_epi32(Load(Advance(srcRow, at + from[k] + second[k])), idx[k]);
    return _mm256_blend_epi32(first, other, 0xF0);
  };
  const uint32_t end = plan.strideEnd;
  uint32_t g = plan.strideBegin;
  int64_t at = bases[0];
  dst += static_cast<size_t>(g) * 32;
  for (; g + kPeriod <= end; g += kPeriod, at += step, dst += 32 * kPeriod) {
    for (uint32_t k = 0; k < kPeriod; ++k) Store(dst + 32 * k, group(at, k));
  }
  for (uint32_t k = 0; g < end; ++g, ++k) Store(dst + 32 * k, group(at, k));
}

template <uint8_t kKind>
void NearestStrideRunOfKind(uint8_t* dst, const uint8_t* srcRow, const Row32Plan& plan) {
  switch (plan.stridePeriod) {
    case 1:
    case 2:
      NearestStrideRun<kKind, 2>(dst, srcRow, plan);
      break;
    case 3:
      NearestStrideRun<kKind, 3>(dst, srcRow, plan);
      break;
    default:
      NearestStrideRun<kKind, 4>(dst, srcRow, plan);
      break;
  }
}

}  // namespace

void NearestRow32Planned_AVX2(uint8_t* dst, const uint8_t* srcRow, const Row32Plan& plan) {
  if (plan.strideEnd > plan.strideBegin) {
    // The stride run from registers, the groups around it by their kinds.
    NearestGroups(dst, srcRow, plan, 0, plan.strideBegin);
    if (plan.strideKind == kOneWindow) {
      NearestStrideRunOfKind<kOneWindow>(dst, srcRow, plan);
    } else {
      NearestStrideRunOfKind<kTwoWindows>(dst, srcRow, plan);
    }
    NearestGroups(dst, srcRow, plan, plan.strideEnd, plan.groups);
    const uint32_t done = plan.groups * kRow32GroupPixels;
    ResizeNearestRow32To32_SSE2(dst + static_cast<size_t>(done) * 4, srcRow, nullptr,
                                plan.xOffsets + done, plan.count - done);
    return;
  }
  // The run of one kind without a look at the kinds, the groups around it by theirs.
  NearestGroups(dst, srcRow, plan, 0, plan.runBegin);
  if (plan.runKind == kTwoWindows) {
    NearestRun<kTwoWindows>(dst, srcRow, plan);
  } else if (plan.runKind == kOneWindow) {
    NearestRun<kOneWindow>(dst, srcRow, plan);
  } else {
    NearestGroups(dst, srcRow, plan, plan.runBegin, plan.runEnd);
  }
  NearestGroups(dst, srcRow, plan, plan.runEnd, plan.groups);
  const uint32_t done = plan.groups * kRow32GroupPixels;
  ResizeNearestRow32To32_SSE2(dst + static_cast<size_t>(done) * 4, srcRow, nullptr,
                              plan.xOffsets + done, plan.count - done);
}

void FillRow32Planned_AVX2(uint8_t* dst, const uint8_t* srcRow, const Row32Plan& plan) {
  const __m256i flip = _mm256_set1_epi8(-128);
  const Tables t = TablesOf(plan);
  for (uint32_t g = 0; g < t.groups; ++g, dst += 32) {
    const uint8_t kind = t.kinds[g];
    if (kind == kPlainGroup) {
      const size_t first = static_cast<size_t>(g) * kRow32GroupPixels;
      ResizeRowHorizontal32To32_SSE2(dst, srcRow, nullptr, t.xOffsets + first, t.xWeights + first,
                                     kRow32GroupPixels);
      continue;
    }
    const Sums sums = SumsOf(srcRow, t, g, kind, flip);
    Store(dst, _mm256_xor_si256(FlippedBytes(sums.first, sums.second), flip));
  }
  const uint32_t done = t.groups * kRow32GroupPixels;
  ResizeRowHorizontal32To32_SSE2(dst, srcRow, nullptr, t.xOffsets + done, t.xWeights + done,
                                 t.count - done);
}

namespace {

// kBytePairs: every byte of the y weight is 1..255, and the y step takes the multiply-
// add form too, with the pairs u - 128, l - 128 of the two rows' bytes and 256 - wy, wy;
// else the two-product form on 16-bit lanes.
template <bool kFilledIsUpper, bool kBytePairs>
void FillBlend(uint8_t* dst, uint8_t* filled, const uint8_t* srcRow, const Row32Plan& plan,
               const uint8_t* other, uint32_t yWeight) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i flip = _mm256_set1_epi8(-128);
  const __m256i wy = _mm256_cvtepu8_epi16(_mm_set1_epi32(static_cast<int>(yWeight)));
  const __m256i wyInverse = _mm256_sub_epi16(_mm256_set1_epi16(256), wy);
  // Bytes 256 - wy_k, wy_k per 16-bit lane k mod 4 (valid when kBytePairs).
  const __m256i wyPairs = _mm256_packus_epi16(_mm256_unpacklo_epi16(wyInverse, wy),
                                              _mm256_unpackhi_epi16(wyInverse, wy));
  const Tables t = TablesOf(plan);
  for (uint32_t g = 0; g < t.groups; ++g, dst += 32, filled += 32, other += 32) {
    __m256i c;  // the filled bytes less 128
    const uint8_t kind = t.kinds[g];
    if (kind == kPlainGroup) {
      const size_t first = static_cast<size_t>(g) * kRow32GroupPixels;
      ResizeRowHorizontal32To32_SSE2(filled, srcRow, nullptr, t.xOffsets + first,
                                     t.xWeights + first, kRow32GroupPixels);
      c = _mm256_xor_si256(Load(filled), flip);
    } else {
      const Sums sums = SumsOf(srcRow, t, g, kind, flip);
      c = FlippedBytes(sums.first, sums.second);
      Store(filled, _mm256_xor_si256(c, flip));
    }
    const __m256i o = _mm256_xor_si256(Load(other), flip);
    const __m256i u = kFilledIsUpper ? c : o;
    const __m256i l = kFilledIsUpper ? o : c;
    if (kBytePairs) {
      const __m256i low = _mm256_maddubs_epi16(wyPairs, _mm256_unpacklo_epi8(u, l));
      const __m256i high = _mm256_maddubs_epi16(wyPairs, _mm256_unpackhi_epi8(u, l));
      Store(dst, _mm256_xor_si256(FlippedBytes(low, high), flip));
    } else {
      const __m256i uBytes = _mm256_xor_si256(u, flip);
      const __m256i lBytes = _mm256_xor_si256(l, flip);
      const __m256i low = Lerp16(_mm256_unpacklo_epi8(uBytes, zero),
                                 _mm256_unpacklo_epi8(lBytes, zero), wy, wyInverse);
      const __m256i high = Lerp16(_mm256_unpackhi_epi8(uBytes, zero),
                                  _mm256_unpackhi_epi8(lBytes, zero), wy, wyInverse);
      Store(dst, _mm256_packus_epi16(low, high));
    }
  }
  const uint32_t done = t.groups * kRow32GroupPixels;
  ResizeRowHorizontal32To32_SSE2(filled, srcRow, nullptr, t.xOffsets + done, t.xWeights + done,
                                 t.count - done);
  const size_t bytes = static_cast<size_t>(t.count - done) * 4;
  for (size_t j = 0; j < bytes; ++j) {
    const uint32_t w = LaneWeight(yWeight, static_cast<int>(j % 4));
    dst[j] = kFilledIsUpper ? LerpByte(filled[j], other[j], w) : LerpByte(other[j], filled[j], w);
  }
}

bool AllBytesNonZero(uint32_t word) {
  return (word & 0xFFu) != 0 && (word & 0xFF00u) != 0 && (word & 0xFF0000u) != 0 &&
         (word & 0xFF000000u) != 0;
}

}  // namespace

void FillBlendRow32Planned_AVX2(uint8_t* dst, uint8_t* filled, const uint8_t* srcRow,
                                const Row32Plan& plan, const uint8_t* other, uint32_t yWeight,
                                bool filledIsUpper) {
  const bool bytePairs = AllBytesNonZero(yWeight);
  if (filledIsUpper) {
    (bytePairs ? FillBlend<true, true> : FillBlend<true, false>)(dst, filled, srcRow, plan, other,
                                                                 yWeight);
  } else {
    (bytePairs ? FillBlend<false, true> : FillBlend<false, false>)(dst, filled, srcRow, plan, other,
                                                                   yWeight);
  }
}

}  // namespace korvalis
