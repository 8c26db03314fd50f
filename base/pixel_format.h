// Bytes per pixel of a PixelFormatCode.
#ifndef KORVALIS_BASE_PIXEL_FORMAT_H
#define KORVALIS_BASE_PIXEL_FORMAT_H

#include "korvalis.h"

namespace korvalis {

// 0 for a code the workers do not know: such pictures are left alone.
inline int FormatBytesPerPixel(int format) {
  switch (format) {
    case PixelFormat8:
      return 1;
    case PixelFormat555:
    case PixelFormat565:
      return 2;
    case PixelFormat24:
      return 3;
    case PixelFormat32:
      return 4;
    default:
      return 0;
  }
}

}  // namespace korvalis

#endif  // KORVALIS_BASE_PIXEL_FORMAT_H
