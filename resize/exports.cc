// The resize exports.
#include "korvalis.h"
#include "resize/dispatch.h"

// Gathers the flat argument list into one ResizeRequest and passes it to ResizeDispatch, which
// settles the method and picks the routine for the format pair. Nothing is returned, so a request
// that is turned down, such as one with a side of 0 or an unlisted format pair, ends silently with
// no routine run. A null background is allowed and becomes black.
KORVALIS_API void KORVALIS_CALL ResizeBuffer(void* dstBits, uint32_t dstWidth, uint32_t dstHeight,
                                             int32_t dstPitch, int32_t dstFormat,
                                             const void* srcBits, uint32_t srcWidth,
                                             uint32_t srcHeight, int32_t srcPitch,
                                             int32_t srcFormat, double startX, double stepX,
                                             double startY, double stepY, int32_t method,
                                             const BackgroundColor* background) {
  korvalis::ResizeRequest request{};
  request.dst = {static_cast<uint8_t*>(dstBits), dstWidth, dstHeight, dstPitch, dstFormat};
  // The routines only read the source.
  request.src = {static_cast<uint8_t*>(const_cast<void*>(srcBits)), srcWidth, srcHeight, srcPitch,
                 srcFormat};
  request.startX = startX;
  request.stepX = stepX;
  request.startY = startY;
  request.stepY = stepY;
  request.method = method;
  request.background = background;
  korvalis::ResizeDispatch(request);
}
