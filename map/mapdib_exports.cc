// The MapDib exports: records from the global allocator, containers created into
// them, and the release of owned containers by their kind.
#include <cstring>
#include <new>

#include "korvalis.h"
#include "map/ddraw.h"
#include "map/mapdib.h"
#include "map/module.h"

namespace {

// Frees an owned container. False when it cannot be freed now (a sibling image
// without the binding), so the record must stay as it is.
bool ReleaseOwnedContainer(const MapDib& record) {
  if (record.map == nullptr || record.ownsMap == 0) return true;
  switch (static_cast<int32_t>(record.mapKind)) {
    case MapKindDibGlobal:
      GlobalFree(record.map);
      return true;
    case MapKindDDSurface:
      static_cast<IDirectDrawSurface*>(record.map)->Release();
      return true;
    case MapKindMvxImage: {
      const korvalis::MvxLibrary* library = korvalis::GlobalMvxLibrary;
      if (library == nullptr || library->Free() == nullptr) return false;
      MvxImage* image = static_cast<MvxImage*>(record.map);
      library->Free()(&image);
      return true;
    }
    default:
      return true;
  }
}

bool IsContainerBitCount(int bitCount) {
  return bitCount == 12 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

}  // namespace

KORVALIS_EXTERN_C KORVALIS_API MapDib* KORVALIS_CALL CreateNewMapDib(void) {
  return new (std::nothrow) MapDib{};
}

KORVALIS_EXTERN_C KORVALIS_API void KORVALIS_CALL ClearMapDibData(MapDib* record) {
  if (record == nullptr) return;
  if (!ReleaseOwnedContainer(*record)) return;
  std::memset(record, 0, sizeof *record);
}

KORVALIS_EXTERN_C KORVALIS_API void KORVALIS_CALL FreeMapDib(MapDib* record, BOOL clearData) {
  if (record == nullptr) return;
  if (clearData) ClearMapDibData(record);
  delete record;
}

KORVALIS_EXTERN_C KORVALIS_API BOOL KORVALIS_CALL FillMapDibWithNewMap(MapDib* record, int kind,
                                                                       int width, int height,
                                                                       int bitCount, int aspectX,
                                                                       int aspectY) {
  if (record == nullptr) return 0;
  // Clearing comes first: an owned container goes before the new one is made.
  ClearMapDibData(record);

  void* container = nullptr;
  switch (kind) {
    case MapKindDibGlobal:
      if (!IsContainerBitCount(bitCount)) return 0;
      container = korvalis::CreateDibGlobalByBitCount(width, height, bitCount);
      break;
    case MapKindDDSurface:
      if (bitCount == 12) {
        container = DDCreateYv12Surface(width, height, 1);
      } else if (bitCount == 16 || bitCount == 24 || bitCount == 32) {
        IDirectDrawSurface* surface = nullptr;
        DDCreateSurface(width, height, bitCount, 1, &surface);
        container = surface;
      } else {
        return 0;
      }
      break;
    case MapKindMvxImage: {
      const korvalis::MvxLibrary* library = korvalis::GlobalMvxLibrary;
      if (library == nullptr || library->Create0() == nullptr) return 0;
      if (!IsContainerBitCount(bitCount)) return 0;
      MvxImage* image = nullptr;
      library->Create0()(width, height, bitCount, &image);
      container = image;
      break;
    }
    default:
      // No container of this kind can be made here.
      return 0;
  }
  if (container == nullptr) return 0;

  record->reserved0 = 0;
  record->reserved1 = 0;
  record->fieldOrder = 0;
  record->mapKind = static_cast<uint32_t>(kind);
  record->ownsMap = 1;
  record->colorFormat = korvalis::ColorFormatOfBitCount(bitCount);
  record->width = width;
  record->height = height;
  record->aspectX = aspectX;
  record->aspectY = aspectY;
  record->map = container;
  return 1;
}
