// Aspect fit: narrows a destination rectangle to the largest centred rectangle that
// shows the source at its display aspect ratio.
#ifndef KORVALIS_MAP_ASPECT_FIT_H
#define KORVALIS_MAP_ASPECT_FIT_H

#include "platform/platform.h"

namespace korvalis {

// srcAspectX:srcAspectY is the display ratio of the whole source, dstAspectX:
// dstAspectY that of the whole destination; an X term of 0 means "not given".
// Without either ratio the fit is made only when `force` is set, to the source
// rectangle's own ratio. `*outDstRect` receives dstRect when it was changed, else
// none; `*outSrcRect` always none. No fit is made when a side or ratio term that
// the chosen target uses is 0 or negative, or when a product overflows 64 bits.
// Returns 1 when dstRect was left alone and both rectangles have the same size.
BOOL FitRectToAspect(BOOL force, RECT* dstRect, const RECT* srcRect, RECT** outDstRect,
                     RECT** outSrcRect, int srcAspectX, int srcAspectY, int dstAspectX,
                     int dstAspectY);

}  // namespace korvalis

#endif  // KORVALIS_MAP_ASPECT_FIT_H
