// Scalar reference of the line converters.
//
// Per pixel, with R, G, B the source channels:
//   32 -> 24      B, G, R (the fourth byte dropped)
//   24 -> 32      B, G, R, 0xFF
//   24/32 -> 565  (R >> 3) << 11 | (G >> 2) << 5 | (B >> 3)
//   24/32 -> 555  (R >> 3) << 10 | (G >> 3) << 5 | (B >> 3)            bit 15 = 0
//   565 -> 24/32  B5 << 3, G6 << 2, R5 << 3 (, 0xFF)
//   555 -> 24/32  B5 << 3, G5 << 3, R5 << 3 (, 0xFF)                   bit 15 not read
//   565 -> 555    B5 | (G6 >> 1) << 5 | R5 << 10                        bit 15 = 0
//   555 -> 565    B5 | (G5 << 1) << 5 | R5 << 11
// Each is "widen the source into lanes, narrow the lanes into the destination" with the
// formats of pixel_lanes.h, which is exactly these mappings.
#include "resize/convert.h"

#include "resize/pixel_lanes.h"

namespace korvalis {
namespace {

template <class In, class Out>
void ConvertLineScalar(uint8_t* dst, const uint8_t* src, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    Out::Store(dst + i * Out::kBytes, In::Load(src + i * In::kBytes));
  }
}

}  // namespace

void ConvertLine32To24(uint8_t* d, const uint8_t* s, uint32_t n) {
  ConvertLineScalar<Bgrx32, Bgr24>(d, s, n);
}
void ConvertLine24To32(uint8_t* d, const uint8_t* s, uint32_t n) {
  ConvertLineScalar<Bgr24, Bgr32Opaque>(d, s, n);
}
void ConvertLine32To565(uint8_t* d, const uint8_t* s, uint32_t n) {
  ConvertLineScalar<Bgrx32, Rgb565>(d, s, n);
}
void ConvertLine24To565(uint8_t* d, const uint8_t* s, uint32_t n) {
  ConvertLineScalar<Bgr24, Rgb565>(d, s, n);
}
void ConvertLine32To555(uint8_t* d, const uint8_t* s, uint32_t n) {
  ConvertLineScalar<Bgrx32, Rgb555>(d, s, n);
}
void ConvertLine24To555(uint8_t* d, const uint8_t* s, uint32_t n) {
  ConvertLineScalar<Bgr24, Rgb555>(d, s, n);
}
void ConvertLine565To32(uint8_t* d, const uint8_t* s, uint32_t n) {
  ConvertLineScalar<Rgb565, Bgr32Opaque>(d, s, n);
}
void ConvertLine565To24(uint8_t* d, const uint8_t* s, uint32_t n) {
  ConvertLineScalar<Rgb565, Bgr24>(d, s, n);
}
void ConvertLine555To32(uint8_t* d, const uint8_t* s, uint32_t n) {
  ConvertLineScalar<Rgb555, Bgr32Opaque>(d, s, n);
}
void ConvertLine555To24(uint8_t* d, const uint8_t* s, uint32_t n) {
  ConvertLineScalar<Rgb555, Bgr24>(d, s, n);
}
void ConvertLine565To555(uint8_t* d, const uint8_t* s, uint32_t n) {
  ConvertLineScalar<Rgb565, Rgb555>(d, s, n);
}
void ConvertLine555To565(uint8_t* d, const uint8_t* s, uint32_t n) {
  ConvertLineScalar<Rgb555, Rgb565>(d, s, n);
}

const ConvertLineKernels& ConvertLineKernelsScalar() {
  static const ConvertLineKernels kScalar = {
      ConvertLine32To24,  ConvertLine24To32,  ConvertLine32To565,  ConvertLine24To565,
      ConvertLine32To555, ConvertLine24To555, ConvertLine565To32,  ConvertLine565To24,
      ConvertLine555To32, ConvertLine555To24, ConvertLine565To555, ConvertLine555To565,
  };
  return kScalar;
}

}  // namespace korvalis
