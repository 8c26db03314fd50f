// The resize exports over maps and MapDib records: ResizeMap, ResizeMapDib,
// ResizeMapDibWithRect and CloneMapDib. Each runs the map export frame
// (map/export_frame.h) and one common step:
//
//   equal sizes   ConvertBuffer row by row; the method plays no part
//   other sizes   ResizeDispatch with start 0.0 and step = source side / destination side
//                 on each axis, in double precision from the unsigned sizes
//
// The record exports add what the records know: the destination is fitted to the
// source's display ratio (a centred letterbox or pillarbox; the bars keep whatever the
// container held), interlaced records are resized field by field, and a difference of
// field order is corrected afterwards by moving the picture up one row.
#include <cstdint>

#include "korvalis.h"
#include "map/aspect_fit.h"
#include "map/byte_field_ops.h"
#include "map/export_frame.h"
#include "map/map_view.h"
#include "resize/convert.h"
#include "resize/dispatch.h"

namespace korvalis {
namespace {

// The destination view is already turned to the source's row order.
void ResizeViews(const MapView& dst, const MapView& src, int32_t method) {
  const RawBuffer d = dst.Work();
  const RawBuffer s = src.Work();
  if (d.width == s.width && d.height == s.height) {
    ConvertBuffer(d.bits, d.pitch, d.format, s.bits, s.pitch, s.format, d.width, d.height);
    return;
  }
  ResizeRequest request{};
  request.dst = d;
  request.src = s;
  request.startX = 0.0;
  request.stepX = static_cast<double>(s.width) / static_cast<double>(d.width);
  request.startY = 0.0;
  request.stepY = static_cast<double>(s.height) / static_cast<double>(d.height);
  request.method = method;
  request.background = nullptr;
  ResizeDispatch(request);
}

// Bytes the field change moves per row of the destination. A view over a rectangle
// moves only its own pixels, so that nothing outside the rectangle (the bars of a fit,
// the rest of the container around a caller's rectangle) changes and no row copy
// reaches past the container; a whole container moves whole memory rows.
uint32_t FieldChangeRowBytes(const MapView& view, bool hasRectangle) {
  if (!hasRectangle) return view.FieldRowBytes();
  const uint64_t own =
      uint64_t{view.width} * static_cast<uint32_t>(FormatBytesPerPixel(view.format));
  const uint32_t whole = view.FieldRowBytes();
  return own < whole ? static_cast<uint32_t>(own) : whole;
}

// The whole container as a rectangle {0, 0, width, height}; false when its size
// cannot be read. An unknown kind reads as an empty rectangle.
bool ContainerRect(const MapDib& record, RECT* rect) {
  int width = 0, height = 0, pitch = 0, format = 0;
  if (!GetMapInfo(record.map, static_cast<int>(record.mapKind), &width, &height, &pitch, &format)) {
    return false;
  }
  *rect = RECT{0, 0, width, height};
  return true;
}

// ResizeMapDib with optional caller rectangles, which are copied and never written.
int ResizeRecords(const MapDib& dst, const RECT* dstRect, const MapDib& src, const RECT* srcRect) {
  RECT dstArea;
  if (!ContainerRect(dst, &dstArea)) return 0;
  RECT srcArea;
  if (!ContainerRect(src, &srcArea)) return 0;
  RECT dstCopy{}, srcCopy{};
  if (dstRect != nullptr) dstArea = dstCopy = *dstRect;
  if (srcRect != nullptr) srcArea = srcCopy = *srcRect;

  RECT* fitted = nullptr;
  RECT* fittedSource = nullptr;
  FitRectToAspect(FALSE, &dstArea, &srcArea, &fitted, &fittedSource, src.aspectX, src.aspectY,
                  dst.aspectX, dst.aspectY);

  const bool interlaced = dst.fieldOrder != 0 && src.fieldOrder != 0;
  const int32_t method = interlaced ? ResizeFieldBilinear : ResizeBilinear;
  const bool changeField = interlaced && dst.fieldOrder != src.fieldOrder;

  RECT* dstViewRect = fitted != nullptr ? fitted : (dstRect != nullptr ? &dstCopy : nullptr);
  RECT* srcViewRect = srcRect != nullptr ? &srcCopy : nullptr;
  return RunMapExport({dst.map, static_cast<int>(dst.mapKind), dst.fieldOrder, dstViewRect},
                      {src.map, static_cast<int>(src.mapKind), src.fieldOrder, srcViewRect},
                      ViewOrientation::kMatchSource, [&](MapView& d, MapView& s) {
                        ResizeViews(d, s, method);
                        if (!changeField) return;
                        d.MatchOrientation(nullptr);
                        const RawBuffer picture = d.Work();
                        FieldChangeBuffer(picture.bits, picture.width, picture.height,
                                          picture.pitch,
                                          FieldChangeRowBytes(d, dstViewRect != nullptr));
                      });
}

// Bit count of a new container for a view's PixelFormatCode.
int BitCountOfFormat(int32_t format) {
  switch (format) {
    case PixelFormat555:
    case PixelFormat565:
      return 16;
    case PixelFormat24:
      return 24;
    default:
      return 32;
  }
}

}  // namespace
}  // namespace korvalis

KORVALIS_EXTERN_C KORVALIS_API int KORVALIS_CALL ResizeMap(void* dstMap, int dstKind,
                                                           int dstFieldOrder, RECT* dstRect,
                                                           void* srcMap, int srcKind,
                                                           int srcFieldOrder, RECT* srcRect,
                                                           int method) {
  // The field orders are carried into the views but play no part here.
  return korvalis::RunMapExport(
      {dstMap, dstKind, dstFieldOrder, dstRect}, {srcMap, srcKind, srcFieldOrder, srcRect},
      korvalis::ViewOrientation::kMatchSource, [&](korvalis::MapView& dst, korvalis::MapView& src) {
        korvalis::ResizeViews(dst, src, method);
      });
}

KORVALIS_EXTERN_C KORVALIS_API int KORVALIS_CALL ResizeMapDib(MapDib dst, MapDib src) {
  return korvalis::ResizeRecords(dst, nullptr, src, nullptr);
}

KORVALIS_EXTERN_C KORVALIS_API int KORVALIS_CALL ResizeMapDibWithRect(MapDib dst, RECT* dstRect,
                                                                      MapDib src, RECT* srcRect) {
  return korvalis::ResizeRecords(dst, dstRect, src, srcRect);
}

KORVALIS_EXTERN_C KORVALIS_API MapDib* KORVALIS_CALL CloneMapDib(MapDib* src) {
  if (src == nullptr) return nullptr;
  MapDib* record = CreateNewMapDib();
  if (record == nullptr) return nullptr;
  if (src->map == nullptr) {
    // A record without a container: its fields are copied, reserved ones included.
    *record = *src;
    record->map = nullptr;
    return record;
  }

  korvalis::MapView* view =
      korvalis::NewMapView({src->map, static_cast<int>(src->mapKind), 0, nullptr});
  if (view == nullptr || !view->IsValid()) {
    delete view;
    FreeMapDib(record, 1);
    return nullptr;
  }
  const int bitCount = korvalis::BitCountOfFormat(view->format);
  // A kind of which no container can be made leaves the record without one, and the
  // resize below then fails.
  FillMapDibWithNewMap(record, static_cast<int>(src->mapKind), static_cast<int>(view->width),
                       static_cast<int>(view->height), bitCount, src->aspectX, src->aspectY);
  record->fieldOrder = 0;
  delete view;

  if (ResizeMapDib(*record, *src) != 1) {
    FreeMapDib(record, 1);
    return nullptr;
  }
  return record;
}
