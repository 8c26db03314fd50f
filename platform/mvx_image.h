// The sibling image library's image record, as far as this library reads it.
#ifndef KORVALIS_PLATFORM_MVX_IMAGE_H
#define KORVALIS_PLATFORM_MVX_IMAGE_H

#include <cstddef>
#include <cstdint>

// On 32-bit x86 the fields lie at the published byte offsets (bytesPerPixel 8,
// layoutTag 16, width 40, height 44, pixels 68, pitch 72); elsewhere the pixel
// pointer is 8 bytes wide and the fields after it move.
struct MvxImage {
  uint32_t header[2];
  uint32_t bytesPerPixel;  // 2 is read as 5-6-5
  uint32_t reserved12;
  uint32_t layoutTag;  // 8: a layout the map view can read
  uint32_t reserved20[5];
  int32_t width;
  int32_t height;
  uint32_t reserved48[5];
  uint8_t* pixels;  // first byte of the first row
  int32_t pitch;
  uint32_t reserved76[3];
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(MvxImage, bytesPerPixel) == 8 && offsetof(MvxImage, layoutTag) == 16 &&
                  offsetof(MvxImage, width) == 40 && offsetof(MvxImage, height) == 44 &&
                  offsetof(MvxImage, pixels) == 68 && offsetof(MvxImage, pitch) == 72,
              "MvxImage fields must lie at the published offsets");
#endif

// The layoutTag value of images whose pixels the map view can address.
constexpr uint32_t kMvxLayoutTagReadable = 8;

#endif  // KORVALIS_PLATFORM_MVX_IMAGE_H
