// The DirectDraw exports: the module-wide objects, surface creation, size reading
// and colour fill. Each returns a COM result code (or a pointer) and passes failing
// DirectDraw codes through.
#include <cstdint>
#include <cstring>

#include "korvalis.h"
#include "map/ddraw.h"

using korvalis::GlobalDirectDrawPtr;
using korvalis::GlobalDirectDrawPtr7;

namespace {

// Serves DDSURFACEDESC and DDSURFACEDESC2 alike: DirectDraw tells the versions apart by dwSize, so
// it must be the size of the type actually passed. The zeroing comes first because it would wipe
// dwSize otherwise.
template <typename Desc>
void PrepareDesc(Desc* desc) {
  std::memset(desc, 0, sizeof *desc);
  desc->dwSize = sizeof *desc;
}

// The colour fill of both surface versions: the surface's own masks give the fill
// value, then one colour-fill blit.
template <typename Surface, typename Desc>
HRESULT FillSurfaceByColor(Surface* surface, COLORREF color, RECT* rect) {
  if (surface == nullptr) return E_INVALIDARG;
  Desc desc;
  PrepareDesc(&desc);
  // The masks are read anew on each call, so the fill fits whatever format this surface has.
  const HRESULT described = surface->GetSurfaceDesc(&desc);
  if (FAILED(described)) return described;
  const DDPIXELFORMAT& format = desc.ddpfPixelFormat;
  DDBLTFX effects;
  std::memset(&effects, 0, sizeof effects);
  effects.dwSize = sizeof effects;
  // A COLORREF keeps red in its low byte, while a surface with a red mask of 0xFF0000 keeps it in
  // the third, so the colour cannot be used as the fill value directly.
  effects.dwFillColor =
      korvalis::FillValueForColor(color, format.dwRBitMask, format.dwGBitMask, format.dwBBitMask);
  // A null rect fills the whole surface. DDBLT_WAIT makes the call wait for a busy blitter instead
  // of returning at once with a still-drawing error.
  return surface->Blt(rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &effects);
}

}  // namespace

// Once the object exists, further calls return S_OK and ignore their window and mode; to change
// these, call DDrawEnd first.
KORVALIS_EXTERN_C KORVALIS_API HRESULT KORVALIS_CALL DDrawInit(HWND window, BOOL fullScreen) {
  if (GlobalDirectDrawPtr != nullptr) return S_OK;
  HRESULT result = DirectDrawCreate(nullptr, &GlobalDirectDrawPtr, nullptr);
  if (SUCCEEDED(result)) {
    result = GlobalDirectDrawPtr->SetCooperativeLevel(
        window, fullScreen ? (DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE) : DDSCL_NORMAL);
  }
  // Either step can have failed. Dropping the object and clearing the pointer lets a later call
  // start again instead of taking a half-prepared object for a ready one.
  if (FAILED(result)) {
    if (GlobalDirectDrawPtr != nullptr) GlobalDirectDrawPtr->Release();
    GlobalDirectDrawPtr = nullptr;
  }
  return result;
}

// Clearing both pointers makes a second call harmless and lets the objects be created again.
// Pointers handed out earlier carry no reference of their own, so callers must stop using them
// before this call.
KORVALIS_EXTERN_C KORVALIS_API HRESULT KORVALIS_CALL DDrawEnd(void) {
  if (GlobalDirectDrawPtr != nullptr) GlobalDirectDrawPtr->Release();
  if (GlobalDirectDrawPtr7 != nullptr) GlobalDirectDrawPtr7->Release();
  GlobalDirectDrawPtr = nullptr;
  GlobalDirectDrawPtr7 = nullptr;
  return S_OK;
}

// Works without DDrawInit, as the version 7 object is separate from the version 1 object. A failed
// creation returns null and leaves the global null, so the next call tries again.
KORVALIS_EXTERN_C KORVALIS_API IDirectDraw7* KORVALIS_CALL GetGlobalDirectDrawPtr7(void) {
  if (GlobalDirectDrawPtr7 == nullptr) {
    void* created = nullptr;
    if (SUCCEEDED(DirectDrawCreateEx(nullptr, &created, IID_IDirectDraw7, nullptr)) &&
        created != nullptr) {
      GlobalDirectDrawPtr7 = static_cast<IDirectDraw7*>(created);
      GlobalDirectDrawPtr7->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    }
  }
  return GlobalDirectDrawPtr7;
}

KORVALIS_EXTERN_C KORVALIS_API HRESULT KORVALIS_CALL DDrawGetBitCount(IDirectDraw* directDraw,
                                                                      DWORD* bitCount) {
  if (directDraw == nullptr || bitCount == nullptr) return E_INVALIDARG;
  DDSURFACEDESC desc;
  PrepareDesc(&desc);
  const HRESULT result = directDraw->GetDisplayMode(&desc);
  *bitCount = SUCCEEDED(result) ? desc.ddpfPixelFormat.dwRGBBitCount : 0;
  // Other success codes are folded into S_OK; after a failure the caller finds a bit count of 0
  // beside the error code.
  return SUCCEEDED(result) ? S_OK : result;
}

// Before DDrawInit this still returns S_OK, with a null object in the output, so callers must test
// the pointer as well as the code.
KORVALIS_EXTERN_C KORVALIS_API HRESULT KORVALIS_CALL DDGetDDraw(IDirectDraw** out) {
  if (out == nullptr) return E_FAIL;
  *out = GlobalDirectDrawPtr;
  return S_OK;
}

// Each output may be null if the caller does not want it. If both description sizes are refused,
// the outputs stay untouched and the second error is returned.
KORVALIS_EXTERN_C KORVALIS_API HRESULT KORVALIS_CALL
DDGetSurfaceDimension(IDirectDrawSurface* surface, DWORD* width, DWORD* height, DWORD* bitCount) {
  if (surface == nullptr) return E_INVALIDARG;
  DWORD w = 0, h = 0, bits = 0;
  DDSURFACEDESC desc;
  PrepareDesc(&desc);
  desc.dwFlags = DDSD_HEIGHT | DDSD_WIDTH;
  HRESULT result = surface->GetSurfaceDesc(&desc);
  if (SUCCEEDED(result)) {
    w = desc.dwWidth;
    h = desc.dwHeight;
    bits = desc.ddpfPixelFormat.dwRGBBitCount;
  } else {
    // A version 7 surface passed as a version 1 pointer takes only the larger
    // description; its method sits in the same place of the interface.
    DDSURFACEDESC2 desc2;
    PrepareDesc(&desc2);
    desc2.dwFlags = DDSD_HEIGHT | DDSD_WIDTH;
    result = surface->GetSurfaceDesc(reinterpret_cast<DDSURFACEDESC*>(&desc2));
    if (FAILED(result)) return result;
    w = desc2.dwWidth;
    h = desc2.dwHeight;
    bits = desc2.ddpfPixelFormat.dwRGBBitCount;
  }
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
  if (bitCount != nullptr) *bitCount = bits;
  return S_OK;
}

KORVALIS_EXTERN_C KORVALIS_API HRESULT KORVALIS_CALL
DDFillSurfaceByColor(IDirectDrawSurface* surface, COLORREF color, RECT* rect) {
  return FillSurfaceByColor<IDirectDrawSurface, DDSURFACEDESC>(surface, color, rect);
}

KORVALIS_EXTERN_C KORVALIS_API HRESULT KORVALIS_CALL
DDFillSurface7ByColor(IDirectDrawSurface7* surface, COLORREF color, RECT* rect) {
  // The description type has to match the interface: version 7 surfaces take DDSURFACEDESC2.
  return FillSurfaceByColor<IDirectDrawSurface7, DDSURFACEDESC2>(surface, color, rect);
}

KORVALIS_API HRESULT KORVALIS_CALL DDCreateSurface(int width, int height, int bitCount,
                                                   int systemMemory, IDirectDrawSurface** out) {
  if (GlobalDirectDrawPtr == nullptr) return E_FAIL;
  if (out == nullptr) return E_INVALIDARG;
  if (bitCount == 15 || bitCount == 16) {
    // 16-bit surfaces take the display's own channel layout.
    DDSURFACEDESC mode;
    PrepareDesc(&mode);
    if (SUCCEEDED(GlobalDirectDrawPtr->GetDisplayMode(&mode))) {
      // The green mask tells the layouts apart: 0x3E0 is five bits (5-5-5), 0x7E0 is six (5-6-5).
      // A request for 16 on a 5-5-5 display thus becomes 15. With another mask, or if the mode
      // cannot be read, the requested count stands.
      if (mode.ddpfPixelFormat.dwGBitMask == 0x3E0) bitCount = 15;
      if (mode.ddpfPixelFormat.dwGBitMask == 0x7E0) bitCount = 16;
    }
  }
  *out = korvalis::DDCreateOffscreenSurface(GlobalDirectDrawPtr, width, height, bitCount,
                                            systemMemory);
  return *out != nullptr ? S_OK : E_FAIL;
}

// The container holds exactly the bytes of the 12-bit picture when the height is even: 640 by 480
// needs 640 * 480 * 3 / 2 = 460800 bytes, and 240 rows of 640 three-byte pixels are 460800 too.
KORVALIS_EXTERN_C KORVALIS_API IDirectDrawSurface* KORVALIS_CALL
DDCreateYv12Surface(int width, int height, BOOL systemMemory) {
  if (GlobalDirectDrawPtr == nullptr || width <= 0 || height <= 0) return nullptr;
  // The 24-bit container of a YV12 picture has half the rows, rounded up.
  const int rows = static_cast<int>((int64_t{height} + 1) / 2);
  DDSURFACEDESC desc;
  // The result needs no test, since 24 is one of the bit counts the description knows.
  korvalis::DescribeOffscreenSurface(width, rows, 24, systemMemory, &desc);
  IDirectDrawSurface* surface = nullptr;
  if (FAILED(GlobalDirectDrawPtr->CreateSurface(&desc, &surface, nullptr))) return nullptr;
  return surface;
}
