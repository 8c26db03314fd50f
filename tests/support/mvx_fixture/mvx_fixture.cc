// A stand-in for the sibling image library: the 23 entry points by name, of which
// MvxCreate0 and MvxFree really create and free images; the others do nothing.
// Built without MVX_FIXTURE_WITHOUT_ROTATE3D it is complete; with it, it lacks only
// MVXRotate3D. MvxFixtureLiveImages tells the tests how many images are alive.
#include <cstdint>
#include <cstdlib>

#include "platform/mvx_image.h"

#ifdef _WIN32
#define MVX_EXPORT extern "C" __declspec(dllexport)
#define MVX_CALL __cdecl
#else
#define MVX_EXPORT extern "C" __attribute__((visibility("default")))
#define MVX_CALL
#endif

namespace {

int gLiveImages = 0;

// An image record followed by its pixels. 12 bits make the 24-bit container of a
// YV12 picture: (height + 1) / 2 rows.
MvxImage* NewImage(int width, int height, int bitCount) {
  int bytesPerPixel = 0;
  int64_t rows = height;
  switch (bitCount) {
    case 12:
      bytesPerPixel = 3;
      rows = (int64_t{height} + 1) / 2;
      break;
    case 16:
      bytesPerPixel = 2;
      break;
    case 24:
      bytesPerPixel = 3;
      break;
    case 32:
      bytesPerPixel = 4;
      break;
    default:
      return nullptr;
  }
  if (width < 1 || height < 1 || width > 0x8000 || height > 0x8000) return nullptr;
  const int64_t pitch = (int64_t{width} * bytesPerPixel + 3) / 4 * 4;
  auto* image = static_cast<MvxImage*>(std::calloc(1, sizeof(MvxImage)));
  if (image == nullptr) return nullptr;
  image->pixels = static_cast<uint8_t*>(std::calloc(1, static_cast<size_t>(pitch * rows)));
  if (image->pixels == nullptr) {
    std::free(image);
    return nullptr;
  }
  image->bytesPerPixel = static_cast<uint32_t>(bytesPerPixel);
  image->layoutTag = kMvxLayoutTagReadable;
  image->width = width;
  image->height = static_cast<int32_t>(rows);
  image->pitch = static_cast<int32_t>(pitch);
  ++gLiveImages;
  return image;
}

}  // namespace

MVX_EXPORT int MVX_CALL MvxCreate0(int width, int height, int bitCount, MvxImage** image) {
  if (image == nullptr) return -1;
  *image = NewImage(width, height, bitCount);
  return *image != nullptr ? 0 : -1;
}

MVX_EXPORT int MVX_CALL MvxFree(MvxImage** image) {
  if (image == nullptr || *image == nullptr) return -1;
  std::free((*image)->pixels);
  std::free(*image);
  *image = nullptr;
  --gLiveImages;
  return 0;
}

MVX_EXPORT int MVX_CALL MvxFixtureLiveImages() {
  return gLiveImages;
}

// The entry points this library binds but never calls.
#define MVX_UNUSED_ENTRY(name)     \
  MVX_EXPORT int MVX_CALL name() { \
    return -1;                     \
  }

MVX_UNUSED_ENTRY(MvxCreate)
MVX_UNUSED_ENTRY(Dib2Mvx)
MVX_UNUSED_ENTRY(Mvx2Dib)
MVX_UNUSED_ENTRY(MvxFillColor)
MVX_UNUSED_ENTRY(MvxGetInfo)
MVX_UNUSED_ENTRY(MvxLockData)
MVX_UNUSED_ENTRY(MvxUnlockData)
MVX_UNUSED_ENTRY(MvxResize)
MVX_UNUSED_ENTRY(MvxResizeFit)
MVX_UNUSED_ENTRY(MvxClone)
MVX_UNUSED_ENTRY(MvxCopy)
MVX_UNUSED_ENTRY(MvxBlt)
MVX_UNUSED_ENTRY(MvxComposition1)
MVX_UNUSED_ENTRY(MvxComposition3)
MVX_UNUSED_ENTRY(MvxComposition_s)
MVX_UNUSED_ENTRY(MvxSetAlphaS)
MVX_UNUSED_ENTRY(MvxSetAlpha)
MVX_UNUSED_ENTRY(MVXWarpPerspectiveQ)
MVX_UNUSED_ENTRY(MvxBlur)
MVX_UNUSED_ENTRY(MvxDrawToHDC)
#ifndef MVX_FIXTURE_WITHOUT_ROTATE3D
MVX_UNUSED_ENTRY(MVXRotate3D)
#endif
