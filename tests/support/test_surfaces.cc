/*
 * Describes, creates and locks the surfaces that tests work on. CreateTestSurface fills one
 * description and hands it to the platform's own maker: the shared DirectDraw object on Windows,
 * the portable layer elsewhere. LockTestSurface then passes on size, pitch and address as the lock
 * reports them. Failures come back as null or false, for the calling test to judge.
 */
#include "tests/support/test_surfaces.h"

#include <cstring>

namespace korvalis::test {

namespace {

DDSURFACEDESC SurfaceDescription(uint32_t width, uint32_t height, uint32_t bitCount,
                                 SurfaceMasks masks) {
  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof desc);
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc.dwWidth = width;
  desc.dwHeight = height;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  DDPIXELFORMAT& format = desc.ddpfPixelFormat;
  format.dwSize = sizeof format;
  // The depths of 1 to 8 bits listed here are palette-indexed, so the masks passed in are ignored;
  // other depths carry them.
  switch (bitCount) {
    case 1:
      format.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED1;
      break;
    case 2:
      format.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED2;
      break;
    case 4:
      format.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED4;
      break;
    case 8:
      format.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
      break;
    default:
      format.dwFlags = DDPF_RGB;
      format.dwRBitMask = masks.red;
      format.dwGBitMask = masks.green;
      format.dwBBitMask = masks.blue;
      break;
  }
  format.dwRGBBitCount = bitCount;
  return desc;
}

#ifdef _WIN32
// One DirectDraw object for the whole test process, at the normal cooperative level
// (no window needed). Surfaces live as long as the object that made them, so it is
// never released.
IDirectDraw* TestDirectDraw() {
  // The initialiser runs once, on first use. A failure is kept as well: later calls return null
  // without another try.
  static IDirectDraw* const directDraw = [] {
    IDirectDraw* object = nullptr;
    if (FAILED(DirectDrawCreate(nullptr, &object, nullptr)) || object == nullptr) {
      return static_cast<IDirectDraw*>(nullptr);
    }
    if (FAILED(object->SetCooperativeLevel(nullptr, DDSCL_NORMAL))) {
      object->Release();
      return static_cast<IDirectDraw*>(nullptr);
    }
    return object;
  }();
  return directDraw;
}
#endif

}  // namespace

SurfaceMasks DefaultMasks(uint32_t bitCount) {
  // A 16-bit surface in 5-5-5 needs kMasks555 passed explicitly, since the depth alone picks
  // 5-6-5.
  if (bitCount == 16) return kMasks565;
  if (bitCount == 24 || bitCount == 32) return kMasksRgb;
  return SurfaceMasks{0, 0, 0};
}

IDirectDrawSurface* CreateTestSurface(uint32_t width, uint32_t height, uint32_t bitCount,
                                      SurfaceMasks masks) {
  DDSURFACEDESC desc = SurfaceDescription(width, height, bitCount, masks);
  IDirectDrawSurface* surface = nullptr;
#ifdef _WIN32
  IDirectDraw* directDraw = TestDirectDraw();
  if (directDraw == nullptr) return nullptr;
  if (FAILED(directDraw->CreateSurface(&desc, &surface, nullptr))) return nullptr;
#else
  if (FAILED(portable::CreateMemorySurface(desc, &surface))) return nullptr;
#endif
  return surface;
}

bool LockTestSurface(IDirectDrawSurface* surface, SurfaceBytes* bytes) {
  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof desc);
  // DirectDraw checks dwSize and rejects a description whose size it does not know.
  desc.dwSize = sizeof desc;
  // On failure *bytes keeps its previous contents.
  if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) return false;
  bytes->width = desc.dwWidth;
  bytes->height = desc.dwHeight;
  bytes->pitch = desc.lPitch;
  bytes->bits = static_cast<uint8_t*>(desc.lpSurface);
  return true;
}

void UnlockTestSurface(IDirectDrawSurface* surface) {
  // Null matches the null rectangle given to Lock, which means the whole surface.
  surface->Unlock(nullptr);
}

}  // namespace korvalis::test
