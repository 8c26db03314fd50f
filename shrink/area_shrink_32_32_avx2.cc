// The AVX2 row kernels of the 32-bit to 32-bit area-average family
// (area_shrink_avx2_rows.h).
#include "shrink/area_shrink_avx2_rows.h"

namespace korvalis {

AreaShrinkKernels AreaShrinkAvx2Table32To32() {
  return Avx2Table<AreaShrinkFamily::k32To32>();
}

}  // namespace korvalis
