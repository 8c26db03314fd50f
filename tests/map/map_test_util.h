// Containers of every map kind for the map tests: raw records, sibling-library images
// and pixel maps built by hand over test memory.
#ifndef KORVALIS_TESTS_MAP_MAP_TEST_UTIL_H
#define KORVALIS_TESTS_MAP_MAP_TEST_UTIL_H

#include <cstdint>
#include <cstring>
#include <vector>

#include "korvalis.h"
#include "platform/platform.h"
#include "tests/support/pictures.h"
#include "tests/support/test_surfaces.h"

namespace korvalis::test {

inline RawMapRecord MakeRawRecord(uint8_t* bits, uint32_t width, uint32_t height, int32_t pitch,
                                  int32_t format, uint32_t kind = MapKindRawRecord) {
  RawMapRecord record;
  std::memset(&record, 0, sizeof record);
  record.kind = kind;
  record.pitch = pitch;
  record.bits = bits;
  record.width = width;
  record.height = height;
  record.unused = 0xDEADBEEF;
  record.format = format;
  return record;
}

inline MvxImage MakeMvxImage(uint8_t* pixels, int32_t width, int32_t height, int32_t pitch,
                             uint32_t bytesPerPixel, uint32_t layoutTag = 8) {
  MvxImage image;
  std::memset(&image, 0, sizeof image);
  image.bytesPerPixel = bytesPerPixel;
  image.layoutTag = layoutTag;
  image.width = width;
  image.height = height;
  image.pixels = pixels;
  image.pitch = pitch;
  return image;
}

// A QuickDraw pixel map and its handle (a pointer to the record's pointer).
struct PixMapFixture {
  quickdraw::PixMap record;
  quickdraw::PixMap* master;
  quickdraw::PixMapHandle handle() { return &master; }

  PixMapFixture(uint8_t* baseAddr, int16_t rowBytes, int16_t top, int16_t left, int16_t bottom,
                int16_t right, int16_t pixelSize) {
    std::memset(&record, 0, sizeof record);
    record.baseAddr = baseAddr;
    record.rowBytes = rowBytes;
    record.bounds = {top, left, bottom, right};
    record.pixelSize = pixelSize;
    master = &record;
  }
  PixMapFixture(const PixMapFixture&) = delete;
  PixMapFixture& operator=(const PixMapFixture&) = delete;
};

// Pixel map row bytes with the two flag bits set, as QuickDraw stores them.
inline int16_t PixMapRowBytes(uint32_t pitch) {
  return static_cast<int16_t>(0x8000u | 0x4000u | pitch);
}

// True when the surface is not locked: a Lock succeeds (and is undone).
inline bool SurfaceIsUnlocked(IDirectDrawSurface* surface) {
  SurfaceBytes bytes;
  if (!LockTestSurface(surface, &bytes)) return false;
  UnlockTestSurface(surface);
  return true;
}

// Writes `rows` rows of `rowBytes` bytes from `pixels` into a locked surface.
inline void WriteSurfaceRows(IDirectDrawSurface* surface, const std::vector<uint8_t>& pixels,
                             uint32_t rowBytes, uint32_t rows) {
  SurfaceBytes bytes;
  if (!LockTestSurface(surface, &bytes)) return;
  for (uint32_t y = 0; y < rows; ++y) {
    std::memcpy(bytes.bits + static_cast<ptrdiff_t>(y) * bytes.pitch, &pixels[y * rowBytes],
                rowBytes);
  }
  UnlockTestSurface(surface);
}

// The surface's pixels, `rowBytes` per row, top row first.
inline std::vector<uint8_t> ReadSurfaceRows(IDirectDrawSurface* surface, uint32_t rowBytes,
                                            uint32_t rows) {
  std::vector<uint8_t> out;
  SurfaceBytes bytes;
  if (!LockTestSurface(surface, &bytes)) return out;
  for (uint32_t y = 0; y < rows; ++y) {
    const uint8_t* row = bytes.bits + static_cast<ptrdiff_t>(y) * bytes.pitch;
    out.insert(out.end(), row, row + rowBytes);
  }
  UnlockTestSurface(surface);
  return out;
}

inline int32_t SurfacePitch(IDirectDrawSurface* surface) {
  SurfaceBytes bytes;
  if (!LockTestSurface(surface, &bytes)) return 0;
  UnlockTestSurface(surface);
  return bytes.pitch;
}

// A 4-byte pixel b0 b1 b2 b3 after the byte-order operation: b3 b2 b1 FF.
inline void ExpectedReorder(const uint8_t* in, uint8_t* out) {
  out[0] = in[3];
  out[1] = in[2];
  out[2] = in[1];
  out[3] = 0xFF;
}

inline std::vector<uint8_t> SeededBytes(size_t count, uint32_t seed) {
  std::vector<uint8_t> bytes(count);
  FillSeeded(bytes.data(), count, seed);
  return bytes;
}

}  // namespace korvalis::test

#endif  // KORVALIS_TESTS_MAP_MAP_TEST_UTIL_H
