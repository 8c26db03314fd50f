// Per-axis sampling tables of the resize routines.
#ifndef KORVALIS_RESIZE_SAMPLE_TABLE_H
#define KORVALIS_RESIZE_SAMPLE_TABLE_H

#include <cstdint>

namespace korvalis {

// One axis of one resize: per destination index a weight or count word and the byte
// offset of its first source element, and the range of destination indices that lie
// wholly inside the source.
struct ResizeSampleTable {
  uint32_t* sampleWeights;
  uint32_t* sampleOffsets;  // signed 32-bit byte offsets, stored as they wrap
  uint32_t insideBegin;
  uint32_t insideEnd;
};

void BuildResizeSampleTable(uint32_t dstCount, uint32_t srcCount, uint32_t* sampleWeights,
                            uint32_t* sampleOffsets, int32_t elemSize, double start, double step,
                            uint32_t* insideBegin, uint32_t* insideEnd, uint32_t maxBox,
                            uint32_t mode);

}  // namespace korvalis

#endif  // KORVALIS_RESIZE_SAMPLE_TABLE_H
