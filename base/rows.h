// Row addressing. Pitches are signed 32-bit values and rows may run upward in memory,
// so every row address is formed in pointer-sized signed arithmetic.
#ifndef KORVALIS_BASE_ROWS_H
#define KORVALIS_BASE_ROWS_H

#include <cstddef>
#include <cstdint>

namespace korvalis {

template <typename T>
inline T* RowAt(T* bits, int64_t row, int32_t pitch) {
  return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(bits) +
                              static_cast<uintptr_t>(static_cast<ptrdiff_t>(row) * pitch));
}

// A 32-bit table offset, stored as the tables store it, added sign-extended.
template <typename T>
inline T* OffsetBy(T* base, int32_t offset) {
  return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(base) +
                              static_cast<uintptr_t>(static_cast<ptrdiff_t>(offset)));
}

inline uint32_t AbsPitch(int32_t pitch) {
  return pitch < 0 ? 0u - static_cast<uint32_t>(pitch) : static_cast<uint32_t>(pitch);
}

}  // namespace korvalis

#endif  // KORVALIS_BASE_ROWS_H
