/*
 * Allocates the views for the export frame, with a countdown that lets a test make one chosen
 * allocation fail.
 */
#include "map/export_frame.h"

namespace korvalis {

namespace {
int gAllocationsBeforeFailure = -1;  // negative: no failure armed
}  // namespace

MapView* NewMapView(const MapArgument& argument) {
  // After FailViewAllocationForTesting(2), two calls pass and the third returns null here,
  // disarming the countdown.
  if (gAllocationsBeforeFailure == 0) {
    gAllocationsBeforeFailure = -1;
    return nullptr;
  }
  if (gAllocationsBeforeFailure > 0) --gAllocationsBeforeFailure;
  return new (std::nothrow)
      MapView(argument.map, argument.kind, argument.fieldOrder, argument.rect, argument.lockWhole);
}

void FailViewAllocationForTesting(int successes) {
  gAllocationsBeforeFailure = successes;
}

}  // namespace korvalis
