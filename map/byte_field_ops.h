// Map operations that need no resampling: the byte order of 4-byte pixels and the
// two interlaced-field operations. Workers of raw pictures: rows are `pitch` bytes
// apart (negative for a picture passed from its last memory row upward).
#ifndef KORVALIS_MAP_BYTE_FIELD_OPS_H
#define KORVALIS_MAP_BYTE_FIELD_OPS_H

#include <cstdint>

namespace korvalis {

// Duplicates one field over the other: for each row pair k (height / 2 of them),
// mode 1 copies row 2k over row 2k+1, mode 2 row 2k+1 over row 2k; any other mode
// copies nothing. `rowBytes` bytes move per row (MapView::FieldRowBytes); `width` is
// not used.
void InterLaceBuffer(uint8_t* bits, uint32_t width, uint32_t height, int32_t pitch, int mode,
                     uint32_t rowBytes);

// Swaps the field order: every row moves up one (the top row is lost) and, with 3 rows
// or more, the last row is refilled from the row two above it. `rowBytes` as above;
// `width` is not used.
void FieldChangeBuffer(uint8_t* bits, uint32_t width, uint32_t height, int32_t pitch,
                       uint32_t rowBytes);

// Every 4-byte pixel b0 b1 b2 b3 becomes b3 b2 b1 FF, in place.
void BGRAtoARGBBuffer(uint8_t* bits, uint32_t width, uint32_t height, int32_t pitch);

// The same from a source into a destination over the smaller width and height; the
// source is not changed.
void BGRAtoARGBCopy(uint8_t* dstBits, uint32_t dstWidth, uint32_t dstHeight, int32_t dstPitch,
                    const uint8_t* srcBits, uint32_t srcWidth, uint32_t srcHeight,
                    int32_t srcPitch);

}  // namespace korvalis

#endif  // KORVALIS_MAP_BYTE_FIELD_OPS_H
