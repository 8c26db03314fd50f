// The request every resize takes: a destination and a source picture, the sampling
// grid and the method.
#ifndef KORVALIS_RESIZE_RESIZE_REQUEST_H
#define KORVALIS_RESIZE_RESIZE_REQUEST_H

#include <cstdint>

#include "base/raw_buffer.h"
#include "korvalis.h"

namespace korvalis {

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
