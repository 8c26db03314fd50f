#include "map/export_frame.h"

namespace korvalis {

namespace {
int gFailViewAllocations = 0;
}  // namespace

MapView* NewMapView(const MapArgument& argument) {
  if (gFailViewAllocations > 0) {
    --gFailViewAllocations;
    return nullptr;
  }
  return new (std::nothrow)
      MapView(argument.map, argument.kind, argument.fieldOrder, argument.rect, argument.lockWhole);
}

void FailNextViewAllocationsForTesting(int count) {
  gFailViewAllocations = count;
}

}  // namespace korvalis
