#include "resize/dispatch.h"

#include <cmath>

#include "korvalis.h"

namespace korvalis {
namespace {

struct RoutineEntry {
  int32_t srcFormat;
  int32_t dstFormat;
  ResizeRoutine routine;
};

constexpr RoutineEntry kRoutines[] = {
    {PixelFormat555, PixelFormat555, Resize555To555},
    {PixelFormat555, PixelFormat24, Resize555To24},
    {PixelFormat555, PixelFormat32, Resize555To32},
    {PixelFormat555, PixelFormat565, Resize555To565},
    {PixelFormat24, PixelFormat555, Resize24To555},
    {PixelFormat24, PixelFormat24, Resize24To24},
    {PixelFormat24, PixelFormat32, Resize24To32},
    {PixelFormat24, PixelFormat565, Resize24To565},
    {PixelFormat32, PixelFormat555, Resize32To555},
    {PixelFormat32, PixelFormat24, Resize32To24},
    {PixelFormat32, PixelFormat32, Resize32To32},
    {PixelFormat32, PixelFormat565, Resize32To565},
    {PixelFormat565, PixelFormat555, Resize565To555},
    {PixelFormat565, PixelFormat24, Resize565To24},
    {PixelFormat565, PixelFormat32, Resize565To32},
    {PixelFormat565, PixelFormat565, Resize565To565},
    {PixelFormat8, PixelFormat8, ResizePlane8},
};

// Every sample position of the axis stays inside the signed 32-bit range.
bool AxisSamplable(double start, double step, uint32_t dstCount) {
  if (!std::isfinite(start) || !std::isfinite(step)) return false;
  return std::fabs(start) + std::fabs(step) * (static_cast<double>(dstCount) + 1.0) < 2147483648.0;
}

// The sampling tables hold source offsets as signed 32-bit values (x: pixel index times
// bytes per pixel, y: row index times pitch), so the source must span at most 2^31 - 1
// bytes on either axis. Only a 64-bit host can hand over a larger one.
bool SourceFitsTableOffsets(const RawBuffer& src) {
  constexpr uint64_t kMaxOffset = 0x7FFFFFFF;
  const uint64_t pitch = src.pitch < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(src.pitch))
                                       : static_cast<uint64_t>(src.pitch);
  return uint64_t{src.width} * 4 <= kMaxOffset && pitch * (uint64_t{src.height} - 1) <= kMaxOffset;
}

}  // namespace

ResizeRoutine ResizeRoutineFor(int32_t srcFormat, int32_t dstFormat) {
  for (const RoutineEntry& entry : kRoutines) {
    if (entry.srcFormat == srcFormat && entry.dstFormat == dstFormat) return entry.routine;
  }
  return nullptr;
}

bool PrepareResizeRequest(const ResizeRequest& in, const BackgroundColor* black,
                          ResizeRequest* out) {
  ResizeRequest r = in;
  if (r.background == nullptr) r.background = black;
  if (!(r.stepX >= 2.0) || !(r.stepY >= 2.0)) {
    if (r.method == ResizeAreaAverageBlend) r.method = ResizeBilinearFade;
    if (r.method == ResizeAreaAverage) r.method = ResizeBilinear;
  }
  if (r.src.width == 1 || r.src.height == 1 || r.dst.width == 1 || r.dst.height == 1) {
    r.method = ResizeNearest;
  }
  if (r.src.width == 0 || r.src.height == 0 || r.dst.width == 0 || r.dst.height == 0) {
    return false;
  }
  if (!AxisSamplable(r.startX, r.stepX, r.dst.width) ||
      !AxisSamplable(r.startY, r.stepY, r.dst.height)) {
    return false;
  }
  if (!SourceFitsTableOffsets(r.src)) return false;
  *out = r;
  return true;
}

void ResizeDispatch(const ResizeRequest& request) {
  const BackgroundColor black = 0;  // lives for the call
  ResizeRequest adjusted;
  if (!PrepareResizeRequest(request, &black, &adjusted)) return;
  const ResizeRoutine routine = ResizeRoutineFor(adjusted.src.format, adjusted.dst.format);
  if (routine != nullptr) routine(adjusted);
}

}  // namespace korvalis
