// Building the per-call plans of the 32-bit rows (resize_32_32_plan.h).
#include "resize/resize_32_32_plan.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace korvalis {
namespace {

constexpr int64_t kWindowBytes = 32;

// The bytes a call may read, [nearest, furthest): from its nearest pixel to the end of
// the furthest pixel (pair) that the plain kernels read.
struct Reach {
  int64_t nearest, furthest;
};

// The window of pixels [first, first + n) of a group, or false when they do not fit one:
// placed at the group's nearest pixel, moved back to end at the call's furthest byte, and
// every pixel (of pixelBytes) a whole number of lanes into it.
bool WindowOf(const int32_t* offsets, uint32_t n, int64_t pixelBytes, const Reach& reach,
              int32_t* base, uint32_t* lanes) {
  int64_t least = offsets[0];
  for (uint32_t i = 1; i < n; ++i) least = std::min<int64_t>(least, offsets[i]);
  const int64_t at = std::min(least, reach.furthest - kWindowBytes);
  if (at < reach.nearest) return false;
  for (uint32_t i = 0; i < n; ++i) {
    const int64_t into = offsets[i] - at;
    if (into % 4 != 0 || into + pixelBytes > kWindowBytes) return false;
  }
  for (uint32_t i = 0; i < n; ++i) lanes[i] = static_cast<uint32_t>((offsets[i] - at) / 4);
  *base = static_cast<int32_t>(at);
  return true;
}

// The 16-bit weight lanes of one group's eight words: wLo (pixels 0, 1, 4, 5, four lanes
// each), wHi (pixels 2, 3, 6, 7), then 256 minus each lane of both.
void GroupWeights(const uint32_t* words, uint16_t* out) {
  static const uint32_t kLowPixels[4] = {0, 1, 4, 5};
  static const uint32_t kHighPixels[4] = {2, 3, 6, 7};
  for (uint32_t slot = 0; slot < 4; ++slot) {
    for (uint32_t k = 0; k < 4; ++k) {
      const uint16_t low = static_cast<uint16_t>((words[kLowPixels[slot]] >> (8 * k)) & 0xFFu);
      const uint16_t high = static_cast<uint16_t>((words[kHighPixels[slot]] >> (8 * k)) & 0xFFu);
      out[slot * 4 + k] = low;
      out[16 + slot * 4 + k] = high;
      out[32 + slot * 4 + k] = static_cast<uint16_t>(256 - low);
      out[48 + slot * 4 + k] = static_cast<uint16_t>(256 - high);
    }
  }
}

size_t RoundUp32(size_t bytes) {
  return (bytes + 31) & ~static_cast<size_t>(31);
}

}  // namespace

bool OpenRow32Plan(Row32Plan* plan, const uint32_t* xOffsets, const uint32_t* xWeights,
                   uint32_t count) {
  const uint32_t groups = count / kRow32GroupPixels;
  if (groups == 0) return false;
  const bool interpolating = xWeights != nullptr;
  const size_t lanesBytes = RoundUp32(static_cast<size_t>(groups) * 8 * sizeof(uint32_t));
  const size_t weightBytes =
      interpolating ? RoundUp32(static_cast<size_t>(groups) * kRow32WeightLanes * 2) : 0;
  const size_t basesBytes = RoundUp32(static_cast<size_t>(groups) * 2 * sizeof(int32_t));
  const size_t kindBytes = RoundUp32(groups);
  // 31 bytes to align the start; the sizes are far below SIZE_MAX for any 32-bit count.
  void* block = std::malloc(31 + lanesBytes + weightBytes + basesBytes + kindBytes);
  if (block == nullptr) return false;
  uint8_t* at = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(block) + 31) &
                                           ~static_cast<uintptr_t>(31));
  plan->lanes = reinterpret_cast<uint32_t*>(at);
  at += lanesBytes;
  plan->weights = interpolating ? reinterpret_cast<uint16_t*>(at) : nullptr;
  at += weightBytes;
  plan->bases = reinterpret_cast<int32_t*>(at);
  at += basesBytes;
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
    int32_t offsets[kRow32GroupPixels];
    for (uint32_t i = 0; i < kRow32GroupPixels; ++i) {
      offsets[i] = static_cast<int32_t>(xOffsets[g * kRow32GroupPixels + i]);
    }
    uint32_t* lanes = plan->lanes + static_cast<size_t>(g) * 8;
    int32_t* bases = plan->bases + static_cast<size_t>(g) * 2;
    if (WindowOf(offsets, 8, pixelBytes, reach, &bases[0], lanes)) {
      bases[1] = bases[0];
      plan->kinds[g] = kOneWindow;
    } else if (WindowOf(offsets, 4, pixelBytes, reach, &bases[0], lanes) &&
               WindowOf(offsets + 4, 4, pixelBytes, reach, &bases[1], lanes + 4)) {
      plan->kinds[g] = kTwoWindows;
    } else {
      plan->kinds[g] = kPlainGroup;
      continue;
    }
    if (interpolating) {
      GroupWeights(xWeights + static_cast<size_t>(g) * kRow32GroupPixels,
                   plan->weights + static_cast<size_t>(g) * kRow32WeightLanes);
    }
  }
  return true;
}

void CloseRow32Plan(Row32Plan* plan) {
  std::free(plan->block);
  plan->block = nullptr;
}

}  // namespace korvalis
