// Integer and floating-point helpers shared by every kernel family.
#ifndef KORVALIS_BASE_NUMERICS_H
#define KORVALIS_BASE_NUMERICS_H

#include <cstdint>

namespace korvalis {

// Truncation toward zero with the x86 conversion's result for values it cannot
// represent: NaN and anything outside [-2^31, 2^31) give INT32_MIN (0x80000000).
inline int32_t TruncateToInt32(double value) {
  if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// lerp(a, b, w) = a + floor((b - a) * w / 256), the interpolation of every resize
// and mix kernel. It equals (a * (256 - w) + b * w) >> 8 for bytes a, b and w in 0..255,
// the form that fits unsigned 16-bit SIMD lanes.
inline uint8_t LerpByte(uint32_t a, uint32_t b, uint32_t w) {
  return static_cast<uint8_t>((a * (256 - w) + b * w) >> 8);
}

}  // namespace korvalis

#endif  // KORVALIS_BASE_NUMERICS_H
