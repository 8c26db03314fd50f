// The one entry of every resize: settles the method against the geometry, refuses
// requests it cannot sample and hands the request to the routine of its format pair.
#ifndef KORVALIS_RESIZE_DISPATCH_H
#define KORVALIS_RESIZE_DISPATCH_H

#include "resize/resize_request.h"
#include "resize/routines.h"

namespace korvalis {

// The routine of a (source, destination) PixelFormatCode pair, or none.
ResizeRoutine ResizeRoutineFor(int32_t srcFormat, int32_t dstFormat);

// The dispatcher's adjustments, in order: a background of none becomes the black word
// that `black` points to; a step below 2.0 (or not a number) turns method 4 into 2 and
// 3 into 1; a side of 1 makes the method 0. Returns false, with nothing to do, for a side
// of 0, a start or step that is not finite, or an axis whose sample positions could
// leave the signed 32-bit range (|start| + |step| * (dstCount + 1) >= 2^31), or a source
// whose rows or columns span more bytes than a signed 32-bit table offset reaches.
bool PrepareResizeRequest(const ResizeRequest& in, const BackgroundColor* black,
                          ResizeRequest* out);

void ResizeDispatch(const ResizeRequest& request);

}  // namespace korvalis

#endif  // KORVALIS_RESIZE_DISPATCH_H
