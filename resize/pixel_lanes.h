// Pixels as four 8-bit lanes (B, G, R, X) and the lane arithmetic shared by every
// resize line helper and line converter.
//
//   lerp(a, b, w)      = a + floor((b - a) * w / 256)        per lane, w = byte k of the word
//   combined(wx, wy)   = floor(wx * wy / 256)                per lane
//
// Formats say how a stored pixel becomes lanes and lanes become a stored pixel:
//   24-bit  B, G, R bytes; lane X of a loaded pixel is 0 and never stored.
//   32-bit  B, G, R, X bytes; Bgrx32 stores lane X, Bgr32Opaque stores 0xFF there.
//   5-5-5   blue bits 0-4, green 5-9, red 10-14; widened by << 3 (31 gives 248), narrowed
//           by >> 3; bit 15 is never read and written as 0.
//   5-6-5   blue bits 0-4, green 5-10, red 11-15; green widened by << 2 and narrowed by >> 2.
// Widening leaves the new low bits 0; narrowing keeps the top bits without rounding.
#ifndef KORVALIS_RESIZE_PIXEL_LANES_H
#define KORVALIS_RESIZE_PIXEL_LANES_H

#include <cstdint>

#include "base/numerics.h"

namespace korvalis {

struct Lanes {
  uint32_t c[4];  // B, G, R, X, each 0..255
};

inline uint32_t LaneWeight(uint32_t word, int lane) {
  return (word >> (8 * lane)) & 0xFFu;
}

inline Lanes LanesOfWord(uint32_t word) {
  return {{word & 0xFFu, (word >> 8) & 0xFFu, (word >> 16) & 0xFFu, word >> 24}};
}

inline Lanes LerpLanes(const Lanes& a, const Lanes& b, uint32_t weightWord) {
  Lanes out;
  for (int k = 0; k < 4; ++k) out.c[k] = LerpByte(a.c[k], b.c[k], LaneWeight(weightWord, k));
  return out;
}

// The weight word whose byte k is floor(wx_k * wy_k / 256).
inline uint32_t CombinedWeight(uint32_t wx, uint32_t wy) {
  uint32_t word = 0;
  for (int k = 0; k < 4; ++k) word |= ((LaneWeight(wx, k) * LaneWeight(wy, k)) >> 8) << (8 * k);
  return word;
}

inline uint16_t LoadLe16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline void StoreLe16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

struct Bgr24 {
  static constexpr uint32_t kBytes = 3;
  static Lanes Load(const uint8_t* p) { return {{p[0], p[1], p[2], 0}}; }
  static void Store(uint8_t* p, const Lanes& v) {
    p[0] = static_cast<uint8_t>(v.c[0]);
    p[1] = static_cast<uint8_t>(v.c[1]);
    p[2] = static_cast<uint8_t>(v.c[2]);
  }
};

// 32-bit pixels whose fourth byte is sampled and stored like a colour channel.
struct Bgrx32 {
  static constexpr uint32_t kBytes = 4;
  static Lanes Load(const uint8_t* p) { return {{p[0], p[1], p[2], p[3]}}; }
  static void Store(uint8_t* p, const Lanes& v) {
    for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(v.c[k]);
  }
};

// 32-bit destination made from a source without a fourth byte: X is always 0xFF.
struct Bgr32Opaque {
  static constexpr uint32_t kBytes = 4;
  static void Store(uint8_t* p, const Lanes& v) {
    Bgr24::Store(p, v);
    p[3] = 0xFF;
  }
};

struct Rgb555 {
  static constexpr uint32_t kBytes = 2;
  static Lanes Load(const uint8_t* p) {
    const uint32_t v = LoadLe16(p);
    return {{(v & 0x1Fu) << 3, ((v >> 5) & 0x1Fu) << 3, ((v >> 10) & 0x1Fu) << 3, 0}};
  }
  static void Store(uint8_t* p, const Lanes& v) {
    StoreLe16(p, (v.c[0] >> 3) | ((v.c[1] >> 3) << 5) | ((v.c[2] >> 3) << 10));
  }
};

struct Rgb565 {
  static constexpr uint32_t kBytes = 2;
  static Lanes Load(const uint8_t* p) {
    const uint32_t v = LoadLe16(p);
    return {{(v & 0x1Fu) << 3, ((v >> 5) & 0x3Fu) << 2, ((v >> 11) & 0x1Fu) << 3, 0}};
  }
  static void Store(uint8_t* p, const Lanes& v) {
    StoreLe16(p, (v.c[0] >> 3) | ((v.c[1] >> 2) << 5) | ((v.c[2] >> 3) << 11));
  }
};

}  // namespace korvalis

#endif  // KORVALIS_RESIZE_PIXEL_LANES_H
