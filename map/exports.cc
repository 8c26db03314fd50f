// The exports of map access: byte order, interlace and field change. Each runs the
// map export frame (map/export_frame.h) around its worker.
#include "korvalis.h"
#include "map/byte_field_ops.h"
#include "map/export_frame.h"

namespace {

using korvalis::MapView;
using korvalis::RawBuffer;
using korvalis::RunMapExport;
using korvalis::ViewOrientation;

// The byte-order workers step 4 bytes per pixel: views of other formats are left alone.
bool HasFourBytePixels(const MapView& view) {
  // When this fails the body simply returns, and the frame still reports 1, so callers cannot tell
  // a skipped map from a converted one.
  return view.format == PixelFormat32;
}

}  // namespace

// The top-down turn matters because fields go by row parity: in a packed bitmap of 480 rows,
// memory row 0 is picture row 479, an odd row. The mode goes to the worker and is also stored as
// the view's field order.
KORVALIS_EXTERN_C KORVALIS_API int KORVALIS_CALL InterLaceMap(void* map, int kind, int mode) {
  return RunMapExport({map, kind, mode, nullptr}, ViewOrientation::kTopDown, [&](MapView& view) {
    const RawBuffer picture = view.Work();
    korvalis::InterLaceBuffer(picture.bits, picture.width, picture.height, picture.pitch, mode,
                              view.FieldRowBytes());
  });
}

KORVALIS_EXTERN_C KORVALIS_API int KORVALIS_CALL FileldChangeMap(void* map, int kind) {
  return RunMapExport({map, kind, FieldOrder1, nullptr}, ViewOrientation::kTopDown,
                      [](MapView& view) {
                        // Work is read inside the body, after the frame has oriented the view;
                        // taken earlier it would give the memory order.
                        const RawBuffer picture = view.Work();
                        korvalis::FieldChangeBuffer(picture.bits, picture.width, picture.height,
                                                    picture.pitch, view.FieldRowBytes());
                      });
}

// Each pixel is changed in place, so the order of the rows has no effect and no turn is needed.
KORVALIS_API int KORVALIS_CALL BGRAtoARGBMap(void* map, int kind, int fieldOrder, RECT* rect) {
  return RunMapExport(
      {map, kind, fieldOrder, rect}, ViewOrientation::kMemoryOrder, [](MapView& view) {
        if (!HasFourBytePixels(view)) return;
        const RawBuffer picture = view.Work();
        korvalis::BGRAtoARGBBuffer(picture.bits, picture.width, picture.height, picture.pitch);
      });
}

KORVALIS_API int KORVALIS_CALL BGRAtoARGBMap(void* dstMap, int dstKind, int dstFieldOrder,
                                             RECT* dstRect, void* srcMap, int srcKind,
                                             int srcFieldOrder, RECT* srcRect) {
  // Matching the destination to the source keeps the picture upright when just one of them is a
  // packed bitmap.
  return RunMapExport({dstMap, dstKind, dstFieldOrder, dstRect},
                      {srcMap, srcKind, srcFieldOrder, srcRect}, ViewOrientation::kMatchSource,
                      [](MapView& dst, MapView& src) {
                        // Both maps must have four-byte pixels; if either does not, the
                        // destination is left as it was.
                        if (!HasFourBytePixels(dst) || !HasFourBytePixels(src)) return;
                        const RawBuffer d = dst.Work();
                        const RawBuffer s = src.Work();
                        korvalis::BGRAtoARGBCopy(d.bits, d.width, d.height, d.pitch, s.bits,
                                                 s.width, s.height, s.pitch);
                      });
}
