// Same-size format conversion: whole pictures (ConvertBuffer) and the line converters
// that the resize routines also use for rows of equal width.
#ifndef KORVALIS_RESIZE_CONVERT_H
#define KORVALIS_RESIZE_CONVERT_H

#include <cstdint>

#include "resize/resize_request.h"

namespace korvalis {

// Converts count pixels of one row; reads exactly the count source pixels and writes
// exactly the count destination pixels.
using ConvertLineProc = void (*)(uint8_t* dst, const uint8_t* src, uint32_t count);

// Do a destination row of dstBytes and a source row of srcBytes share a byte? A 32-to-24
// row converted in place (dst == src) is defined pixel by pixel from the left; a SIMD
// converter that goes back over pixels it has written keeps to that order only when the
// rows do not overlap.
inline bool RowsOverlap(const uint8_t* dst, uintptr_t dstBytes, const uint8_t* src,
                        uintptr_t srcBytes) {
  const uintptr_t d = reinterpret_cast<uintptr_t>(dst), s = reinterpret_cast<uintptr_t>(src);
  return d < s + srcBytes && s < d + dstBytes;
}

void ConvertLine32To24(uint8_t* dst, const uint8_t* src, uint32_t count);
void ConvertLine24To32(uint8_t* dst, const uint8_t* src, uint32_t count);
void ConvertLine32To565(uint8_t* dst, const uint8_t* src, uint32_t count);
void ConvertLine24To565(uint8_t* dst, const uint8_t* src, uint32_t count);
void ConvertLine32To555(uint8_t* dst, const uint8_t* src, uint32_t count);
void ConvertLine24To555(uint8_t* dst, const uint8_t* src, uint32_t count);
void ConvertLine565To32(uint8_t* dst, const uint8_t* src, uint32_t count);
void ConvertLine565To24(uint8_t* dst, const uint8_t* src, uint32_t count);
void ConvertLine555To32(uint8_t* dst, const uint8_t* src, uint32_t count);
void ConvertLine555To24(uint8_t* dst, const uint8_t* src, uint32_t count);
void ConvertLine565To555(uint8_t* dst, const uint8_t* src, uint32_t count);
void ConvertLine555To565(uint8_t* dst, const uint8_t* src, uint32_t count);

// The converters as a table: the scalar table is complete; a SIMD table overrides the
// entries it implements and leaves the rest pointing at the scalar ones.
struct ConvertLineKernels {
  ConvertLineProc line32To24, line24To32;
  ConvertLineProc line32To565, line24To565, line32To555, line24To555;
  ConvertLineProc line565To32, line565To24, line555To32, line555To24;
  ConvertLineProc line565To555, line555To565;
};

const ConvertLineKernels& ConvertLineKernelsScalar();
// The table for this processor (CpuFeatures()), looked up on every call.
const ConvertLineKernels& ConvertLineKernelsForCpu();

// SIMD levels (convert_sse2.cc, convert_ssse3.cc, convert_avx2.cc): the scalar table
// with the 24/32 converters replaced; the same bytes as the scalar converters.
void ConvertLine24To32_SSE2(uint8_t* dst, const uint8_t* src, uint32_t count);
void ConvertLine32To24_SSE2(uint8_t* dst, const uint8_t* src, uint32_t count);
void ConvertLine24To32_SSSE3(uint8_t* dst, const uint8_t* src, uint32_t count);
void ConvertLine32To24_SSSE3(uint8_t* dst, const uint8_t* src, uint32_t count);
void ConvertLine24To32_AVX2(uint8_t* dst, const uint8_t* src, uint32_t count);
void ConvertLine32To24_AVX2(uint8_t* dst, const uint8_t* src, uint32_t count);
const ConvertLineKernels& ConvertLineKernelsSse2();
const ConvertLineKernels& ConvertLineKernelsSsse3();
const ConvertLineKernels& ConvertLineKernelsAvx2();

// The converter of a (source, destination) PixelFormatCode pair among 2, 3, 4 and 102,
// or none for equal formats, format 1 and unknown codes.
ConvertLineProc ConvertLineFor(int32_t srcFormat, int32_t dstFormat);

// Converts height rows of width pixels; row pointers advance by their own signed pitch.
// Equal formats copy the rows (format 1 included); format 1 with another format and
// unknown codes do nothing.
void ConvertBuffer(uint8_t* dstBits, int32_t dstPitch, int32_t dstFormat, const uint8_t* srcBits,
                   int32_t srcPitch, int32_t srcFormat, uint32_t width, uint32_t height);

// The method-0 rows of a resize routine whose source and destination have the same
// width, taken straight from the request when its row table would be the identity
// (startY 0, stepY 1): destination row r is `row` of source row min(r, srcH - 1), the row
// that table gives, so the bytes are those of the routine frame, without building its
// tables. Returns false, having done nothing, for any other request. The request is one
// that ResizeDispatch prepared (sizes nonzero, source offsets within 32 bits).
bool ConvertIdentityRows(const ResizeRequest& request, ConvertLineProc row);

}  // namespace korvalis

#endif  // KORVALIS_RESIZE_CONVERT_H
