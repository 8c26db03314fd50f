// The AVX2 row kernels of the 24-bit to 24-bit area-average family
// (area_shrink_avx2_rows.h).
#include "shrink/area_shrink_avx2_rows.h"

namespace korvalis {

AreaShrinkKernels AreaShrinkAvx2Table24To24() {
  return Avx2Table<AreaShrinkFamily::k24To24>();
}

}  // namespace korvalis
