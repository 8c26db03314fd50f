/*
 * Converts colours to surface pixel values and creates plain offscreen DirectDraw surfaces. For a
 * fill, the bit positions of each channel mask decide where that channel's 8 bits land, and the
 * three parts are ORed together. For creation, a bit count is looked up in a format table, written
 * into a descriptor and passed to the caller's DirectDraw object. The two global pointers start
 * null and are not read by these functions.
 */
#include "map/ddraw.h"

#include <cstring>

namespace korvalis {

IDirectDraw* GlobalDirectDrawPtr = nullptr;
IDirectDraw7* GlobalDirectDrawPtr7 = nullptr;

// A zero mask has to return early, since the loop would never meet a set bit.
int MaskLowBit(uint32_t mask) {
  if (mask == 0) return 0;
  int bit = 0;
  while ((mask & 1u) == 0) {
    mask >>= 1;
    ++bit;
  }
  return bit;
}

int MaskHighBit(uint32_t mask) {
  int bit = 0;
  while (mask > 1u) {
    mask >>= 1;
    ++bit;
  }
  return bit;
}

namespace {

// ((c << low) >> (8 - n)) & mask: the channel's top n bits placed at the mask. A
// mask wider than 8 bits takes the channel shifted up, the new low bits 0.
uint32_t ChannelPart(uint32_t channel, uint32_t mask) {
  const int low = MaskLowBit(mask);
  const int width = MaskHighBit(mask) - low + 1;
  // 64 bits keep the channel's top bits until the right shift: with mask 0xF8000000, 0xFF << 27 no
  // longer fits in 32.
  uint64_t placed = static_cast<uint64_t>(channel) << low;
  placed = width <= 8 ? placed >> (8 - width) : placed << (width - 8);
  return static_cast<uint32_t>(placed) & mask;
}

}  // namespace

// COLORREF holds red in its low byte. With green mask 0x07E0 (low bit 5, width 6), green 0xFF
// gives 0x1FE0 >> 2 = 0x7F8, masked to 0x7E0.
DWORD FillValueForColor(COLORREF color, DWORD redMask, DWORD greenMask, DWORD blueMask) {
  return ChannelPart(color & 0xFFu, redMask) | ChannelPart((color >> 8) & 0xFFu, greenMask) |
         ChannelPart((color >> 16) & 0xFFu, blueMask);
}

bool DescribeOffscreenSurface(int width, int height, int bitCount, BOOL systemMemory,
                              DDSURFACEDESC* desc) {
  struct Format {
    int bitCount;
    DWORD flags;
    DWORD red, green, blue;
  };
  static const Format kFormats[] = {
      {1, 0x840, 0, 0, 0},
      {2, 0x1040, 0, 0, 0},
      {4, 0x48, 0, 0, 0},
      {8, 0x60, 0, 0, 0},
      {15, DDPF_RGB, 0x7C00, 0x03E0, 0x001F},
      {16, DDPF_RGB, 0xF800, 0x07E0, 0x001F},
      {24, DDPF_RGB, 0xFF0000, 0x00FF00, 0x0000FF},
      {32, DDPF_RGB, 0xFF0000, 0x00FF00, 0x0000FF},
  };
  const Format* format = nullptr;
  for (const Format& f : kFormats) {
    if (f.bitCount == bitCount) format = &f;
  }
  // An unlisted depth leaves desc untouched.
  if (format == nullptr) return false;

  std::memset(desc, 0, sizeof *desc);
  desc->dwSize = sizeof *desc;
  desc->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
  desc->dwWidth = static_cast<DWORD>(width);
  desc->dwHeight = static_cast<DWORD>(height);
  desc->ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | (systemMemory ? DDSCAPS_SYSTEMMEMORY : 0);
  desc->ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  desc->ddpfPixelFormat.dwFlags = format->flags;
  // 15-bit pixels occupy 16 bits; only the masks distinguish 555 from 565.
  desc->ddpfPixelFormat.dwRGBBitCount = bitCount == 15 ? 16 : static_cast<DWORD>(bitCount);
  desc->ddpfPixelFormat.dwRBitMask = format->red;
  desc->ddpfPixelFormat.dwGBitMask = format->green;
  desc->ddpfPixelFormat.dwBBitMask = format->blue;
  desc->ddpfPixelFormat.dwRGBAlphaBitMask = 0;
  return true;
}

// Returns null on failure; otherwise the caller owns the surface reference and must release it.
IDirectDrawSurface* DDCreateOffscreenSurface(IDirectDraw* directDraw, int width, int height,
                                             int bitCount, BOOL systemMemory) {
  if (directDraw == nullptr || width <= 0 || height <= 0 || bitCount <= 0) return nullptr;
  DDSURFACEDESC desc;
  if (!DescribeOffscreenSurface(width, height, bitCount, systemMemory, &desc)) return nullptr;
  IDirectDrawSurface* surface = nullptr;
  if (FAILED(directDraw->CreateSurface(&desc, &surface, nullptr))) return nullptr;
  return surface;
}

}  // namespace korvalis
