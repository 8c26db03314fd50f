// A host built the way a host built with the platform's own compiler is: MSVC name
// decoration, linked against Korvalis.lib by the exports' names (the C++ ones by
// their decorated names), no C runtime. Each failed check sets one bit of the exit
// code.
#include "korvalis.h"

namespace {

unsigned CheckInPlaceByteOrder() {
  uint8_t pixels[12] = {0x11, 0x22, 0x33, 0x44, 1, 2, 3, 4, 0xA5, 0xA5, 0xA5, 0xA5};
  RawMapRecord record = {};
  record.kind = static_cast<uint32_t>(MapKindRawRecord);
  record.pitch = 12;
  record.bits = pixels;
  record.width = 2;
  record.height = 1;
  record.format = PixelFormat32;
  if (BGRAtoARGBMap(&record, MapKindRawRecord, FieldProgressive, nullptr) != 1) return 1;
  const uint8_t expected[12] = {0x44, 0x33, 0x22, 0xFF, 4, 3, 2, 0xFF, 0xA5, 0xA5, 0xA5, 0xA5};
  for (int i = 0; i < 12; ++i) {
    if (pixels[i] != expected[i]) return 1;
  }
  return 0;
}

unsigned CheckByteOrderCopy() {
  uint8_t source[8] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80};
  uint8_t destination[8] = {};
  RawMapRecord from = {static_cast<uint32_t>(MapKindRawRecord), 8, source, 2, 1, 0, PixelFormat32};
  RawMapRecord to = {
      static_cast<uint32_t>(MapKindRawRecord), 8, destination, 2, 1, 0, PixelFormat32};
  if (BGRAtoARGBMap(&to, MapKindRawRecord, 0, nullptr, &from, MapKindRawRecord, 0, nullptr) != 1) {
    return 2;
  }
  const uint8_t expected[8] = {0x40, 0x30, 0x20, 0xFF, 0x80, 0x70, 0x60, 0xFF};
  for (int i = 0; i < 8; ++i) {
    if (destination[i] != expected[i]) return 2;
  }
  return 0;
}

unsigned CheckSurface() {
  if (DDrawInit(nullptr, 0) != 0) return 4;
  IDirectDrawSurface* surface = nullptr;
  unsigned failed = 0;
  if (DDCreateSurface(37, 19, 32, 1, &surface) != 0 || surface == nullptr) {
    failed = 4;
  } else {
    DWORD width = 0, height = 0, bits = 0;
    if (DDGetSurfaceDimension(surface, &width, &height, &bits) != 0 || width != 37 ||
        height != 19 || bits != 32) {
      failed = 4;
    }
    // IUnknown::Release, the third entry of every COM interface's table.
    typedef unsigned long(__stdcall * ReleaseProc)(void*);
    (*reinterpret_cast<ReleaseProc**>(surface))[2](surface);
  }
  if (DDrawEnd() != 0) failed = 4;
  return failed;
}

unsigned CheckRecords() {
  MapDib* record = CreateNewMapDib();
  if (record == nullptr) return 8;
  const bool empty = record->mapKind == 0 && record->map == nullptr && record->width == 0;
  FreeMapDib(record, 1);
  return empty ? 0 : 8;
}

}  // namespace

extern "C" void __stdcall HostMain() {
  ExitProcess(CheckInPlaceByteOrder() | CheckByteOrderCopy() | CheckSurface() | CheckRecords());
}
