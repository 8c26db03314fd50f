// The seventeen resize routines that ResizeDispatch chooses from: one per pair of the
// formats 5-5-5, 24-bit, 32-bit and 5-6-5, and the 8-bit plane routine. Only
// ResizeDispatch calls them, after its adjustments of the request.
#ifndef KORVALIS_RESIZE_ROUTINES_H
#define KORVALIS_RESIZE_ROUTINES_H

#include "resize/resize_request.h"

namespace korvalis {

using ResizeRoutine = void (*)(const ResizeRequest& request);

void Resize555To555(const ResizeRequest& request);
void Resize555To24(const ResizeRequest& request);
void Resize555To32(const ResizeRequest& request);
void Resize555To565(const ResizeRequest& request);
void Resize24To555(const ResizeRequest& request);
void Resize24To24(const ResizeRequest& request);
void Resize24To32(const ResizeRequest& request);
void Resize24To565(const ResizeRequest& request);
void Resize32To555(const ResizeRequest& request);
void Resize32To24(const ResizeRequest& request);
void Resize32To32(const ResizeRequest& request);
void Resize32To565(const ResizeRequest& request);
void Resize565To555(const ResizeRequest& request);
void Resize565To24(const ResizeRequest& request);
void Resize565To32(const ResizeRequest& request);
void Resize565To565(const ResizeRequest& request);
void ResizePlane8(const ResizeRequest& request);

}  // namespace korvalis

#endif  // KORVALIS_RESIZE_ROUTINES_H
