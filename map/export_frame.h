// The frame every map export runs around its worker, in one place.
//
//   1. A MapView is allocated and built for each map, the destination first; a failed
//      allocation destroys the views already built and the export returns 0.
//   2. If any view is invalid, every view is destroyed and the export returns 0.
//   3. The views are oriented as the export needs (ViewOrientation).
//   4. The body runs; it hands view.Work() (a RawBuffer: working first row, width,
//      height, working pitch, format) of each view to its worker, destination first.
//   5. The views are destroyed, destination first, each releasing its lock, and the
//      export returns the body's result: 1 when the body returns nothing.
//
// Usage in an export:
//
//   int KORVALIS_CALL FillSomethingMap(void* map, int kind, int fieldOrder, RECT* rect) {
//     return korvalis::RunMapExport({map, kind, fieldOrder, rect},
//                                   korvalis::ViewOrientation::kMemoryOrder,
//                                   [&](korvalis::MapView& view) { FillWorker(view.Work()); });
//   }
//
//   return korvalis::RunMapExport(
//       {dstMap, dstKind, dstFieldOrder, dstRect}, {srcMap, srcKind, srcFieldOrder, srcRect},
//       korvalis::ViewOrientation::kMatchSource,
//       [&](korvalis::MapView& dst, korvalis::MapView& src) {
//         if (dst.width > src.width) return 0;  // an export's own check: result 0
//         Worker(dst.Work(), src.Work());
//         return 1;
//       });
//
// An export with an orientation of its own passes kMemoryOrder and calls
// SetBottomUp or MatchOrientation on the views inside its body. Set lockWhole in a
// MapArgument only where the export checks its rectangles against the container
// itself.
#ifndef KORVALIS_MAP_EXPORT_FRAME_H
#define KORVALIS_MAP_EXPORT_FRAME_H

#include <new>
#include <type_traits>

#include "map/map_view.h"

namespace korvalis {

// One map argument of an export.
struct MapArgument {
  void* map;
  int kind;
  int fieldOrder;
  RECT* rect;
  BOOL lockWhole = FALSE;
};

enum class ViewOrientation {
  kMemoryOrder,  // no orientation call: the workers see memory row order
  kTopDown,      // MatchOrientation(none) on every view: a packed bitmap turns upright
  kMatchSource,  // two maps: destination MatchOrientation(source)
};

// A new view over `argument`, or none when the allocation fails.
MapView* NewMapView(const MapArgument& argument);

// Test hook: after `successes` more view allocations succeed, the next one fails
// (once). A negative value disarms it.
void FailViewAllocationForTesting(int successes);

namespace frame_detail {

template <typename Body, typename... Views>
int RunBody(Body& body, Views&... views) {
  if constexpr (std::is_void_v<std::invoke_result_t<Body&, Views&...>>) {
    body(views...);
    return 1;
  } else {
    return static_cast<int>(body(views...));
  }
}

}  // namespace frame_detail

template <typename Body>
int RunMapExport(const MapArgument& argument, ViewOrientation orientation, Body&& body) {
  MapView* view = NewMapView(argument);
  if (view == nullptr) return 0;
  if (!view->IsValid()) {
    delete view;
    return 0;
  }
  if (orientation == ViewOrientation::kTopDown) view->MatchOrientation(nullptr);
  const int result = frame_detail::RunBody(body, *view);
  delete view;
  return result;
}

template <typename Body>
int RunMapExport(const MapArgument& dstArgument, const MapArgument& srcArgument,
                 ViewOrientation orientation, Body&& body) {
  MapView* dst = NewMapView(dstArgument);
  if (dst == nullptr) return 0;
  MapView* src = NewMapView(srcArgument);
  if (src == nullptr) {
    delete dst;
    return 0;
  }
  if (!dst->IsValid() || !src->IsValid()) {
    delete dst;
    delete src;
    return 0;
  }
  if (orientation == ViewOrientation::kMatchSource) {
    dst->MatchOrientation(src);
  } else if (orientation == ViewOrientation::kTopDown) {
    dst->MatchOrientation(nullptr);
    src->MatchOrientation(nullptr);
  }
  const int result = frame_detail::RunBody(body, *dst, *src);
  delete dst;
  delete src;
  return result;
}

}  // namespace korvalis

#endif  // KORVALIS_MAP_EXPORT_FRAME_H
