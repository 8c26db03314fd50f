// DirectDraw surfaces for tests: off-screen system-memory surfaces of a given size and
// pixel format, from the portable layer on Linux and from the real DirectDraw on
// Windows.
#ifndef KORVALIS_TESTS_SUPPORT_TEST_SURFACES_H
#define KORVALIS_TESTS_SUPPORT_TEST_SURFACES_H

#include <cstdint>

#include "platform/platform.h"

namespace korvalis::test {

struct SurfaceMasks {
  uint32_t red;
  uint32_t green;
  uint32_t blue;
};

constexpr SurfaceMasks kMasks565 = {0xF800, 0x07E0, 0x001F};
constexpr SurfaceMasks kMasks555 = {0x7C00, 0x03E0, 0x001F};
constexpr SurfaceMasks kMasksRgb = {0xFF0000, 0x00FF00, 0x0000FF};

// The usual masks of a bit count: 5-6-5 for 16, FF0000/00FF00/0000FF for 24 and 32,
// none for palette depths.
SurfaceMasks DefaultMasks(uint32_t bitCount);

// A new surface with one reference, or none. Its pitch is the platform's: read it
// from the surface, never compute it.
IDirectDrawSurface* CreateTestSurface(uint32_t width, uint32_t height, uint32_t bitCount,
                                      SurfaceMasks masks);
inline IDirectDrawSurface* CreateTestSurface(uint32_t width, uint32_t height, uint32_t bitCount) {
  return CreateTestSurface(width, height, bitCount, DefaultMasks(bitCount));
}

// Holds one reference to a surface and releases it.
class SurfacePtr {
 public:
  explicit SurfacePtr(IDirectDrawSurface* surface = nullptr) : surface_(surface) {}
  ~SurfacePtr() {
    if (surface_ != nullptr) surface_->Release();
  }
  SurfacePtr(const SurfacePtr&) = delete;
  SurfacePtr& operator=(const SurfacePtr&) = delete;
  IDirectDrawSurface* get() const { return surface_; }
  IDirectDrawSurface* operator->() const { return surface_; }
  explicit operator bool() const { return surface_ != nullptr; }

 private:
  IDirectDrawSurface* surface_;
};

// The surface's bytes as a locked whole surface shows them, pitch bytes per row.
struct SurfaceBytes {
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t pitch = 0;
  uint8_t* bits = nullptr;  // valid only while locked
};

// Locks the whole surface; false when Lock fails. Pair with UnlockTestSurface.
bool LockTestSurface(IDirectDrawSurface* surface, SurfaceBytes* bytes);
void UnlockTestSurface(IDirectDrawSurface* surface);

}  // namespace korvalis::test

#endif  // KORVALIS_TESTS_SUPPORT_TEST_SURFACES_H
