// The locked view of one map: what every map export builds over each map argument
// before it hands raw pictures to a worker.
//
// A view reads its container by kind (sibling-library image, DirectDraw surface,
// packed bitmap in global memory, QuickDraw pixel map, raw record), restricts it to a
// rectangle in memory coordinates (rows count from the container's first memory row,
// which for a packed bitmap is the bottom row of the picture), works out the pixel
// format and holds whatever lock its kind takes until it is destroyed. A view is valid
// exactly when `map` is non-zero; an invalid view holds nothing.
#ifndef KORVALIS_MAP_MAP_VIEW_H
#define KORVALIS_MAP_MAP_VIEW_H

#include <cstdint>

#include "base/pixel_format.h"
#include "base/raw_buffer.h"
#include "platform/platform.h"

namespace korvalis {

// Bytes per pixel of a PixelFormatCode: 1, 2, 3, 4 and 2 for 5-6-5; 0 for any other
// code (a format the workers ignore).

class MapView {
 public:
  // `rect` is used as given (none: the whole container). A rectangle that reaches
  // outside the container makes the view invalid, except with `lockWhole`: then a
  // surface is locked whole (`bits` is its first byte) and the caller checks the
  // rectangle itself.
  MapView(void* map, int kind, int fieldOrder, RECT* rect, BOOL lockWhole);
  ~MapView();
  MapView(const MapView&) = delete;
  MapView& operator=(const MapView&) = delete;

  bool IsValid() const { return map != nullptr; }
  uint32_t GetMapKind() const { return mapKind; }

  // Turned: the workers see the view's rows from its last memory row upward.
  void SetBottomUp(bool turned);
  // Turns this view when exactly one of it and `other` is a packed bitmap; with no
  // other view, turns a packed bitmap to top-down order.
  void MatchOrientation(const MapView* other);

  // The picture as the workers take it: working first row and pitch.
  RawBuffer Work() const { return RawBuffer{workBits, width, height, workPitch, format}; }

  // Bytes a field worker moves per row: the whole memory row (padding included) when
  // the view starts at the start of a memory row, else only the view's own pixels, so
  // that no row copy leaves the view's memory rows or the container.
  uint32_t FieldRowBytes() const;

  uint32_t kind = static_cast<uint32_t>(MapKindNone);     // as passed; selects the release
  uint32_t mapKind = static_cast<uint32_t>(MapKindNone);  // effective kind
  void* map = nullptr;                                    // the container; none: invalid
  int32_t pitch = 0;                                      // memory order
  uint8_t* bits = nullptr;                                // the view's first pixel in memory order
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t fieldOrder = 0;
  int32_t format = 0;  // PixelFormatCode
  int32_t workPitch = 0;
  uint8_t* workBits = nullptr;

 private:
  bool Build(void* container, int kind, RECT* rect, BOOL lockWhole);
  void Release(uint32_t passedKind, void* container) const;

  // False when the first pixel was moved right of its memory row's start.
  bool startsAtRowStart_ = true;
};

// Width, height, pitch and PixelFormatCode of a whole container, without keeping a
// lock. 1 with the four outputs written, or 0 (a null container of a known kind, a
// failed lock, unusable masks, a packed bitmap that does not fit its block, a missing
// output). An unknown kind gives 1 and writes nothing.
BOOL GetMapInfo(void* map, int kind, int* width, int* height, int* pitch, int* format);

}  // namespace korvalis

#endif  // KORVALIS_MAP_MAP_VIEW_H
