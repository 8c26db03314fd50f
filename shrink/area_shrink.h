// The area-average (box) shrink of the 24- and 32-bit resize pairs: the request every
// image driver takes and the four drivers.
#ifndef KORVALIS_SHRINK_AREA_SHRINK_H
#define KORVALIS_SHRINK_AREA_SHRINK_H

#include <cstdint>

namespace korvalis {

struct AreaShrinkRequest {
  uint8_t* dst;              // first pixel of destination row 0
  const uint8_t* srcBits;    // first byte of source row 0
  const uint32_t* xCounts;   // x count words, one per destination column
  const uint32_t* xOffsets;  // byte offset inside a source row of each column's box
  const uint32_t* yCounts;   // y count words, one per destination row
  const uint32_t* yOffsets;  // signed byte offset from srcBits of each row's boxes
  uint32_t dstWidth;
  uint32_t dstHeight;
  int32_t dstPitch;
  int32_t maxBox;  // larger truncated step: kernels below 16, any-size from 16
  uint32_t unused11;
  uint32_t xRightStart;       // first column of the right segment
  uint32_t yBottomStart;      // first row of the bottom band
  uint32_t xLeftWidth;        // columns of the left segment
  uint32_t yTopRows;          // rows of the top band
  uint32_t middleWidth;       // columns of the middle segment (from xLeftWidth)
  uint32_t rightWidth;        // columns of the right segment
  uint32_t middleByteOffset;  // not read
  uint32_t rightByteOffset;   // not read
  int32_t srcPitch;
  uint32_t unused21;
  uint32_t background;  // colour edge pixels blend into, B G R X
  uint32_t edgeBlend;   // 0: plain box averages; else edges blended by coverage
};

void AreaShrinkImage24To24(const AreaShrinkRequest& request);
void AreaShrinkImage24To32(const AreaShrinkRequest& request);
void AreaShrinkImage32To24(const AreaShrinkRequest& request);
void AreaShrinkImage32To32(const AreaShrinkRequest& request);

}  // namespace korvalis

#endif  // KORVALIS_SHRINK_AREA_SHRINK_H
