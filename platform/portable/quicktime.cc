#include "platform/quicktime.h"

namespace {
int gPixMapUnlocks = 0;
}  // namespace

// The portable client keeps no pixel-map state: releasing a view's pixel map only
// counts the call.
int16_t QTUnlockPixMap(quickdraw::PixMapHandle) {
  ++gPixMapUnlocks;
  return 0;
}

namespace portable {
int PixMapUnlockCountForTesting() { return gPixMapUnlocks; }
}  // namespace portable
