// The resize routine frame, shared by the sixteen format-pair routines.
//
// A routine is declared as a pair description and one line that runs the frame:
//
//   struct Pair24To32 {
//     static constexpr uint32_t kSrcBytes = 3, kDstBytes = 4;
//     static constexpr XEndClamp kClamp = XEndClamp::kUpper;
//     static constexpr bool kPassesMaxBox = true;
//     static constexpr AreaShrinkDriver kAreaShrink = AreaShrinkImage24To32;
//     static RoutinePath PathFor(uint32_t method, const ResizeRequest& request);
//   };
//   void Resize24To32(const ResizeRequest& request) { RunResizeRoutine<Pair24To32>(request); }
//
// The frame, in order: a background of none becomes black; a method above 6 becomes
// bilinear (no table is left unwritten); maxBox; one scratch block of (dstW + dstH) * 8
// bytes (size checked in 64 bits; on failure nothing is written); the x table (mode 1 for
// method 5); the two-sided clamp of xEnd; the y table; the upper clamp; then the path
// that PathFor gives: method-0 rows, the band walk, or the area-average hand-off.
//
// Bands: rows [0, yBegin) top, [yBegin, yEnd) middle, the rest bottom. Segments of a row:
// left [0, xBegin), middle (middleCount columns from xBegin), right [xEnd, dstW), called
// left, middle, right, so the right helper wins where the right segment starts inside
// the left one.
//
// Method-0 rows may come from a plan of the call's x offsets (plannedNearestRow), and a
// row that reads the same source row as the row before it may copy that row
// (copiesRepeatedRows): the same bytes as the plain rows.
//
// A plan whose middleRow asks for a row cache (middleRowCacheBytes) gets one for the
// band walk, over the middle segment (row_cache.h); without it (none could be opened)
// middleRow runs its plain rows, which give the same bytes.
#ifndef KORVALIS_RESIZE_FRAME_H
#define KORVALIS_RESIZE_FRAME_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "resize/convert.h"
#include "resize/line_procs.h"
#include "resize/resize_request.h"
#include "resize/row_cache.h"
#include "shrink/area_shrink.h"

namespace korvalis {

// How a routine bounds the right segment; see ClampXEnd*.
enum class XEndClamp {
  kNone,      // xEnd as built, possibly dstW (empty right segment)
  kUpper,     // after the y table: xEnd = min(xEnd, dstW - 1)
  kTwoSided,  // before the y table: m = min(xEnd, dstW - 1); xEnd = m < xBegin ? xBegin : m
  kTwoSidedThenUpper,  // two-sided, and the upper clamp once more after the y table
};

enum class Band { kTop = 0, kMiddle = 1, kBottom = 2 };
enum Segment { kLeftSegment = 0, kMiddleSegment = 1, kRightSegment = 2 };

struct RowSegments {
  uint32_t xBegin;  // left count, first middle column
  uint32_t middleCount;
  uint32_t xEnd;  // first right column
  uint32_t rightCount;
};

uint32_t ClampXEndBeforeYTable(XEndClamp clamp, uint32_t xBegin, uint32_t xEnd, uint32_t dstW);
uint32_t ClampXEndAfterYTable(XEndClamp clamp, uint32_t xEnd, uint32_t dstW);
// middleCount = xEnd - xBegin when xBegin + rightCount < dstW, else 0 (unsigned).
RowSegments SegmentsOfRow(uint32_t dstW, uint32_t xBegin, uint32_t xEnd);
Band BandOfRow(uint32_t row, uint32_t yBegin, uint32_t yEnd);
// The larger of the two steps, each truncated toward zero, compared as signed values.
int32_t MaxBoxOf(double stepX, double stepY);
// (dstW + dstH) * 8 in 64 bits; false when that does not fit in a size_t.
bool ScratchBlockBytes(uint32_t dstW, uint32_t dstH, size_t* bytes);

// The tables and bounds of one call, as the paths see them.
struct FrameTables {
  uint32_t* xWeights;
  uint32_t* xOffsets;
  uint32_t* yWeights;
  uint32_t* yOffsets;
  uint32_t yBegin, yEnd;
  RowSegments segments;  // xBegin and xEnd after the routine's clamp
  int32_t maxBox;
};

// The AreaShrinkRequest of methods 3 and 4: tables, bounds and segments of the frame,
// background black whatever the request's, edgeBlend 0 or 1.
AreaShrinkRequest MakeAreaShrinkRequest(const ResizeRequest& request, const FrameTables& tables,
                                        uint32_t dstBytes, bool edgeBlend);

using AreaShrinkDriver = void (*)(const AreaShrinkRequest& request);

// One middle-band row, for routines that treat those rows apart (row shortcuts).
struct BandRow {
  uint8_t* dstRow;
  const uint8_t* srcRow;
  const uint32_t* background;
  const FrameTables* tables;
  int32_t srcPitch;
  uint32_t yWeight;
  uint32_t dstWidth;
  uint32_t dstBytes;
  RowCache* cache;  // the call's row cache of the middle segment; none: the plain rows
};
using BandRowProc = void (*)(const BandRow& row);

struct BandPlan {
  ResizeLineProc regions[3][3];                 // [Band][Segment]
  ResizeLineProc firstRowTopRight = nullptr;    // right segment of row 0 when it is a top row
  ResizeLineProc lastRowBottomRight = nullptr;  // right segment of the last row when bottom
  BandRowProc middleRow = nullptr;              // replaces the three calls of middle rows
  // Pixel bytes of the row cache that middleRow uses (row_cache.h); 0: none. The frame
  // opens it over the middle segment for the call, and middleRow does without it when
  // it could not be opened.
  uint32_t middleRowCacheBytes = 0;
};

enum class PathKind { kNearest, kBands, kAreaAverage };

struct RoutinePath {
  PathKind kind;
  ConvertLineProc sameWidthRow = nullptr;     // method 0, srcW = dstW: whole rows
  ResizeNearestRowProc nearestRow = nullptr;  // method 0, other widths
  // Method 0, other widths, from a plan of the call's x offsets (resize_32_32_plan.h);
  // without one (none could be had) nearestRow runs, which gives the same bytes.
  void (*plannedNearestRow)(uint8_t* dst, const uint8_t* srcRow, const Row32Plan& plan) = nullptr;
  // Method 0: a row that reads the same source row as the row before it copies that
  // destination row, where neither picture overlaps the other nor its rows each other.
  bool copiesRepeatedRows = false;
  BandPlan bands{};
  bool edgeBlend = false;  // area average: coverage-blended edges
};

inline RoutinePath NearestPath(ConvertLineProc sameWidthRow, ResizeNearestRowProc nearestRow) {
  RoutinePath path{PathKind::kNearest};
  path.sameWidthRow = sameWidthRow;
  path.nearestRow = nearestRow;
  return path;
}
inline RoutinePath BandsPath(const BandPlan& bands) {
  RoutinePath path{PathKind::kBands};
  path.bands = bands;
  return path;
}
inline RoutinePath AreaAveragePath(bool edgeBlend) {
  RoutinePath path{PathKind::kAreaAverage};
  path.edgeBlend = edgeBlend;
  return path;
}

// The method-0 row of two equal formats: a plain copy.
template <uint32_t kBytes>
void CopyPixels(uint8_t* dst, const uint8_t* src, uint32_t count) {
  std::memmove(dst, src, static_cast<size_t>(count) * kBytes);  // pictures may overlap
}

struct FrameTraits {
  uint32_t srcBytes;
  uint32_t dstBytes;
  XEndClamp clamp;
  bool passesMaxBox;
  AreaShrinkDriver areaShrink;  // none: methods 3 and 4 do nothing
  RoutinePath (*pathFor)(uint32_t method, const ResizeRequest& request);
};

void RunResizeFrame(const ResizeRequest& request, const FrameTraits& traits);

template <class Pair>
void RunResizeRoutine(const ResizeRequest& request) {
  static constexpr FrameTraits kTraits = {Pair::kSrcBytes,     Pair::kDstBytes,   Pair::kClamp,
                                          Pair::kPassesMaxBox, Pair::kAreaShrink, &Pair::PathFor};
  RunResizeFrame(request, kTraits);
}

}  // namespace korvalis

#endif  // KORVALIS_RESIZE_FRAME_H
