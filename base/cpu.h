// Processor features that choose the SIMD tables of each kernel family.
#ifndef KORVALIS_BASE_CPU_H
#define KORVALIS_BASE_CPU_H

#include <cstdint>

namespace korvalis {

enum CpuFeature : uint32_t {
  kCpuSse2 = 1u << 0,   // the baseline of both builds
  kCpuSsse3 = 1u << 1,
  kCpuSse41 = 1u << 2,
  kCpuAvx2 = 1u << 3,   // needs the OS to save the YMM state (XGETBV)
};

// The features of this processor, detected once and cached, limited by the mask
// that SetCpuMaskForTesting set.
uint32_t CpuFeatures();

// Limits the reported features to mask (0: scalar only, ~0u: everything there is).
// For tests and benchmarks that compare the SIMD paths with the scalar ones.
void SetCpuMaskForTesting(uint32_t mask);

}  // namespace korvalis

#endif  // KORVALIS_BASE_CPU_H
