// A picture as the workers see it: first row, size, pitch and pixel format.
#ifndef KORVALIS_BASE_RAW_BUFFER_H
#define KORVALIS_BASE_RAW_BUFFER_H

#include <cstdint>

namespace korvalis {

// One picture: `bits` is the first row as it lies in memory; the pitch is added once
// per row, so a bottom-up picture is passed as its last memory row with a negative
// pitch. `format` is a PixelFormatCode.
struct RawBuffer {
  uint8_t* bits;
  uint32_t width;
  uint32_t height;
  int32_t pitch;
  int32_t format;
};

}  // namespace korvalis

#endif  // KORVALIS_BASE_RAW_BUFFER_H
