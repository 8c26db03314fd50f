/*
 * Queries CPUID on the first call only, then applies the current mask to the cached bits on every
 * call.
 */
#include "base/cpu.h"

#include <cpuid.h>

namespace korvalis {
namespace {

uint32_t DetectFeatures() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return 0;
  uint32_t features = 0;
  if (edx & bit_SSE2) features |= kCpuSse2;
  if (ecx & bit_SSSE3) features |= kCpuSsse3;
  if (ecx & bit_SSE4_1) features |= kCpuSse41;
  // XGETBV raises an invalid-opcode fault unless OSXSAVE is set, so this test must come first.
  const bool osSavesYmm = (ecx & bit_OSXSAVE) && (ecx & bit_AVX);
  if (osSavesYmm) {
    unsigned xcrLow = 0, xcrHigh = 0;
    __asm__("xgetbv" : "=a"(xcrLow), "=d"(xcrHigh) : "c"(0));
    // Both bits are required: an XCR0 of 3 has SSE state enabled but not YMM, so AVX2 stays off.
    if ((xcrLow & 6) == 6 && __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) &&
        (ebx & bit_AVX2)) {
      features |= kCpuAvx2;
    }
  }
  return features;
}

uint32_t gCpuMask = ~0u;

}  // namespace

uint32_t CpuFeatures() {
  static const uint32_t detected = DetectFeatures();
  return detected & gCpuMask;
}

void SetCpuMaskForTesting(uint32_t mask) { gCpuMask = mask; }

}  // namespace korvalis
