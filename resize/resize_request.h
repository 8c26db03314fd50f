// The request every resize takes: a destination and a source picture, the sampling
// grid and the method.
#ifndef KORVALIS_RESIZE_RESIZE_REQUEST_H
#define KORVALIS_RESIZE_RESIZE_REQUEST_H

#include <cstdint>

#include "korvalis.h"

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

struct ResizeRequest {
  RawBuffer dst;
  RawBuffer src;
  double startX;                      // source x of the destination's left edge
  double stepX;                       // source pixels per destination pixel across
  double startY;                      // source y of the destination's first row edge
  double stepY;                       // source rows per destination row
  int32_t method;                     // ResizeMethod; 6 is the seventh sampling mode
  const BackgroundColor* background;  // none: black
};

}  // namespace korvalis

#endif  // KORVALIS_RESIZE_RESIZE_REQUEST_H
