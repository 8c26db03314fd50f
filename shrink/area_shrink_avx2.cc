// The AVX2 level of the four area-average families: each family's table comes from its own
// file (area_shrink_<family>_avx2.cc, kernels in area_shrink_avx2_rows.h).
#include "shrink/area_shrink_kernels.h"

namespace korvalis {

const AreaShrinkKernels& AreaShrinkAvx2Kernels(AreaShrinkFamily family) {
  static const AreaShrinkKernels kTables[kAreaShrinkFamilyCount] = {
      AreaShrinkAvx2Table24To24(), AreaShrinkAvx2Table24To32(), AreaShrinkAvx2Table32To24(),
      AreaShrinkAvx2Table32To32()};
  return kTables[static_cast<uint32_t>(family) % kAreaShrinkFamilyCount];
}

}  // namespace korvalis
