// The QuickDraw pixel map and the QuickTime client calls the library makes. QuickTime
// for Windows is not part of the toolchain, so both builds declare these here.
#ifndef KORVALIS_PLATFORM_QUICKTIME_H
#define KORVALIS_PLATFORM_QUICKTIME_H

#include <cstddef>
#include <cstdint>

namespace quickdraw {

#pragma pack(push, 2)
struct Rect {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

// Field order and packing of the published record: on 32-bit x86, baseAddr at 0,
// rowBytes at 4, bounds at 6, pixelSize at 32.
struct PixMap {
  uint8_t* baseAddr;
  int16_t rowBytes;  // the two top bits are flags
  Rect bounds;
  int16_t pmVersion;
  int16_t packType;
  int32_t packSize;
  int32_t hRes;
  int32_t vRes;
  int16_t pixelType;
  int16_t pixelSize;
  int16_t cmpCount;
  int16_t cmpSize;
  uint32_t pixelFormat;
  void* pmTable;
  void* pmExt;
};
#pragma pack(pop)

typedef PixMap** PixMapHandle;

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(PixMap, rowBytes) == 4 && offsetof(PixMap, bounds) == 6 &&
                  offsetof(PixMap, pixelSize) == 32 && sizeof(PixMap) == 50,
              "PixMap must have the published layout");
#endif

}  // namespace quickdraw

// Ends the client's use of a pixel map's pixels (dispatcher selector 0x1C0003).
// Returns the client's 16-bit error code.
int16_t QTUnlockPixMap(quickdraw::PixMapHandle pixMap);

#ifndef _WIN32
namespace portable {
// How often QTUnlockPixMap has been called (portable client only).
int PixMapUnlockCountForTesting();
}  // namespace portable
#endif

#endif  // KORVALIS_PLATFORM_QUICKTIME_H
