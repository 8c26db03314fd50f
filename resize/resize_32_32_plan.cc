// Building the per-call plans of the 32-bit rows (resize_32_32_plan.h).
#include "resize/resize_32_32_plan.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace korvalis {
namespace {

// The bytes a call may read, [nearest, furthest): from its nearest pixel to the end of
// the furthest pixel (pair) that the plain kernels read.
struct Reach {
  int64_t nearest, furthest;
};

// The window of windowBytes for the n pixels at offsets, or false when they do not fit
// one: placed at the nearest of them, moved back to end at the call's furthest byte, and
// every pixel (of pixelBytes) inside it and a whole number of 4-byte lanes into it.
bool WindowOf(const int32_t* offsets, uint32_t n, int64_t pixelBytes, int64_t windowBytes,
              const Reach& reach, int32_t* base) {
  int64_t least = offsets[0];
  for (uint32_t i = 1; i < n; ++i) least = std::min<int64_t>(least, offsets[i]);
  const int64_t at = std::min(least, reach.furthest - windowBytes);
  if (at < reach.nearest) return false;
  for (uint32_t i = 0; i < n; ++i) {
    const int64_t into = offsets[i] - at;
    if (into % 4 != 0 || into + pixelBytes > windowBytes) return false;
  }
  *base = static_cast<int32_t>(at);
  return true;
}

// Pixel i of a group sits in register i / 2 % 2 (pixels 0, 1, 4, 5 and 2, 3, 6, 7), at
// 16-bit lanes 4 * slot.. of it, slot = i % 2 + 2 * (i / 4), and reads the window
// bases[i / 2] in the low (slot < 2) or high 128-bit half.
uint32_t RegisterOf(uint32_t i) {
  return i / 2 % 2;
}
uint32_t SlotOf(uint32_t i) {
  return i % 2 + 2 * (i / 4);
}

// The interpolating group at offsets: its kind, bases, the shuffle bytes of the operand
// pairs and their weight bytes; plain when a window does not fit.
Row32GroupKind PairGroup(const int32_t* offsets, const uint32_t* words, const Reach& reach,
                         int32_t* bases, uint8_t* shuffle, uint8_t* weights) {
  Row32GroupKind kind = kPlainGroup;
  if (WindowOf(offsets, 4, 8, 16, reach, &bases[0]) &&
      WindowOf(offsets + 4, 4, 8, 16, reach, &bases[2])) {
    bases[1] = bases[0];
    bases[3] = bases[2];
    kind = kQuadWindows;
  } else {
    for (uint32_t j = 0; j < 4; ++j) {
      if (!WindowOf(offsets + 2 * j, 2, 8, 16, reach, &bases[j])) return kPlainGroup;
    }
    kind = kPairWindows;
  }
  for (uint32_t i = 0; i < kRow32GroupPixels; ++i) {
    const uint32_t into = static_cast<uint32_t>(offsets[i] - bases[i / 2]);
    uint8_t* pair = shuffle + 32 * RegisterOf(i) + 8 * SlotOf(i);
    uint8_t* weight = weights + 32 * RegisterOf(i) + 8 * SlotOf(i);
    for (uint32_t k = 0; k < 4; ++k) {
      const uint32_t w = (words[i] >> (8 * k)) & 0xFFu;
      // p00 and p01 of lane k (within the 128-bit half) with 256 - w and w; for w = 0,
      // whose 256 is no byte, p00 twice with 128 and 128: the same sum.
      pair[2 * k] = static_cast<uint8_t>(into + k);
      pair[2 * k + 1] = static_cast<uint8_t>(w == 0 ? into + k : into + 4 + k);
      weight[2 * k] = static_cast<uint8_t>(w == 0 ? 128 : 256 - w);
      weight[2 * k + 1] = static_cast<uint8_t>(w == 0 ? 128 : w);
    }
  }
  return kind;
}

// The nearest group at offsets: one window or two, with the permute lanes.
Row32GroupKind NearestGroup(const int32_t* offsets, const Reach& reach, int32_t* bases,
                            uint32_t* lanes) {
  Row32GroupKind kind = kPlainGroup;
  if (WindowOf(offsets, 8, 4, 32, reach, &bases[0])) {
    bases[1] = bases[0];
    kind = kOneWindow;
  } else if (WindowOf(offsets, 4, 4, 32, reach, &bases[0]) &&
             WindowOf(offsets + 4, 4, 4, 32, reach, &bases[1])) {
    kind = kTwoWindows;
  } else {
    return kPlainGroup;
  }
  for (uint32_t i = 0; i < kRow32GroupPixels; ++i) {
    lanes[i] = static_cast<uint32_t>((offsets[i] - bases[i / 4]) / 4);
  }
  return kind;
}

// Whether group g continues a stride run of the window kind, period and step (bytes per
// period): the kind, the lanes of the group a period before, and both of its bases step
// bytes further on.
bool ContinuesStride(const Row32Plan& plan, uint32_t g, uint8_t kind, uint32_t period,
                     int64_t step) {
  if (plan.kinds[g] != kind) return false;
  const int32_t* before = plan.bases + static_cast<size_t>(g - period) * kRow32Bases;
  const int32_t* bases = plan.bases + static_cast<size_t>(g) * kRow32Bases;
  if (int64_t{bases[0]} - before[0] != step || int64_t{bases[1]} - before[1] != step) return false;
  const uint32_t* lanesBefore = plan.lanes + static_cast<size_t>(g - period) * kRow32LaneWords;
  const uint32_t* lanes = plan.lanes + static_cast<size_t>(g) * kRow32LaneWords;
  for (uint32_t i = 0; i < kRow32GroupPixels; ++i) {
    if (lanes[i] != lanesBefore[i]) return false;
  }
  return true;
}

// The longest stride run over every period, the shorter period where two are as long.
void FindStrideRun(Row32Plan* plan) {
  plan->strideBegin = plan->strideEnd = 0;
  plan->strideBytes = 0;
  plan->strideKind = kPlainGroup;
  plan->stridePeriod = 1;
  const uint32_t groups = plan->groups;
  for (uint32_t period = 1; period <= kRow32MaxStridePeriod; ++period) {
    for (uint32_t g = 0; g + 2 * period <= groups;) {
      const uint8_t kind = plan->kinds[g];
      uint32_t end = g + 1;
      while (end < g + period && plan->kinds[end] == kind) ++end;
      if ((kind == kOneWindow || kind == kTwoWindows) && end == g + period) {
        const int64_t step = int64_t{plan->bases[(g + period) * kRow32Bases]} -
                             plan->bases[static_cast<size_t>(g) * kRow32Bases];
        // Steps that do not fit an int32_t cannot repeat within a row the plan could address.
        if (step >= INT32_MIN && step <= INT32_MAX) {
          while (end < groups && ContinuesStride(*plan, end, kind, period, step)) ++end;
        }
        if (end - g >= 2 * period && end - g > plan->strideEnd - plan->strideBegin) {
          plan->strideBegin = g;
          plan->strideEnd = end;
          plan->strideBytes = static_cast<int32_t>(step);
          plan->strideKind = kind;
          plan->stridePeriod = static_cast<uint8_t>(period);
        }
      }
      // A run that starts before end - period breaks at end too, and is shorter.
      g = end > g + period ? end - period : g + 1;
    }
  }
}

int gFailingPlans = 0;

uint64_t RoundUp32(uint64_t bytes) {
  return (bytes + 31) & ~uint64_t{31};
}

}  // namespace

bool OpenRow32Plan(Row32Plan* plan, const uint32_t* xOffsets, const uint32_t* xWeights,
                   uint32_t count) {
  const uint32_t groups = count / kRow32GroupPixels;
  if (groups == 0) return false;
  const bool interpolating = xWeights != nullptr;
  // Sizes in 64 bits: a 32-bit build cannot hold the block of every count.
  const uint64_t lanesBytes = RoundUp32(uint64_t{groups} * kRow32LaneWords * 4);
  const uint64_t weightBytes = interpolating ? RoundUp32(uint64_t{groups} * kRow32WeightBytes) : 0;
  const uint64_t basesBytes = RoundUp32(uint64_t{groups} * kRow32Bases * 4);
  const uint64_t kindBytes = RoundUp32(groups);
  const uint64_t blockBytes =
      31 + lanesBytes + weightBytes + basesBytes + kindBytes;  // 31: to align
  if (blockBytes > SIZE_MAX) return false;
  if (gFailingPlans > 0) {
    --gFailingPlans;
    return false;
  }
  void* block = std::malloc(static_cast<size_t>(blockBytes));
  if (block == nullptr) return false;
  uint8_t* at = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(block) + 31) &
                                           ~static_cast<uintptr_t>(31));
  plan->lanes = reinterpret_cast<uint32_t*>(at);
  at += static_cast<size_t>(lanesBytes);
  plan->weights = interpolating ? at : nullptr;
  at += static_cast<size_t>(weightBytes);
  plan->bases = reinterpret_cast<int32_t*>(at);
  at += static_cast<size_t>(basesBytes);
  plan->kinds = at;
  plan->block = block;
  plan->count = count;
  plan->groups = groups;
  plan->xOffsets = xOffsets;
  plan->xWeights = xWeights;

  const int64_t pixelBytes = interpolating ? 8 : 4;  // p00 and p01, or p00
  Reach reach{INT64_MAX, INT64_MIN};
  for (uint32_t i = 0; i < count; ++i) {
    const int64_t offset = static_cast<int32_t>(xOffsets[i]);
    reach.nearest = std::min(reach.nearest, offset);
    reach.furthest = std::max(reach.furthest, offset + pixelBytes);
  }
  for (uint32_t g = 0; g < groups; ++g) {
    const size_t first = static_cast<size_t>(g) * kRow32GroupPixels;
    int32_t offsets[kRow32GroupPixels];
    for (uint32_t i = 0; i < kRow32GroupPixels; ++i) {
      offsets[i] = static_cast<int32_t>(xOffsets[first + i]);
    }
    int32_t* bases = plan->bases + static_cast<size_t>(g) * kRow32Bases;
    uint32_t* lanes = plan->lanes + static_cast<size_t>(g) * kRow32LaneWords;
    if (interpolating) {
      plan->kinds[g] =
          PairGroup(offsets, xWeights + first, reach, bases, reinterpret_cast<uint8_t*>(lanes),
                    plan->weights + static_cast<size_t>(g) * kRow32WeightBytes);
    } else {
      plan->kinds[g] = NearestGroup(offsets, reach, bases, lanes);
    }
  }
  plan->runBegin = plan->runEnd = 0;
  plan->runKind = plan->kinds[0];
  for (uint32_t g = 0; g < groups;) {
    uint32_t end = g + 1;
    while (end < groups && plan->kinds[end] == plan->kinds[g]) ++end;
    if (end - g > plan->runEnd - plan->runBegin) {
      plan->runBegin = g;
      plan->runEnd = end;
      plan->runKind = plan->kinds[g];
    }
    g = end;
  }
  if (!interpolating) FindStrideRun(plan);
  return true;
}

void FailNextRow32PlansForTesting(int count) {
  gFailingPlans = count;
}

void CloseRow32Plan(Row32Plan* plan) {
  std::free(plan->block);
  plan->block = nullptr;
}

}  // namespace korvalis
