// Routines of the dispatch table that are not built yet. Each does nothing, so that the
// dispatcher leaves the destination untouched for these pairs; replace a definition
// here by the routine's own file when it is written.
#include "resize/routines.h"

namespace korvalis {

void Resize555To555(const ResizeRequest&) {}
void Resize555To24(const ResizeRequest&) {}
void Resize555To32(const ResizeRequest&) {}
void Resize555To565(const ResizeRequest&) {}
void Resize24To555(const ResizeRequest&) {}
void Resize24To565(const ResizeRequest&) {}
void Resize32To555(const ResizeRequest&) {}
void Resize32To565(const ResizeRequest&) {}
void Resize565To555(const ResizeRequest&) {}
void Resize565To24(const ResizeRequest&) {}
void Resize565To32(const ResizeRequest&) {}
void Resize565To565(const ResizeRequest&) {}
void ResizePlane8(const ResizeRequest&) {}

}  // namespace korvalis
