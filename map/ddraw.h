// The module-wide DirectDraw objects and the surface helpers behind the DirectDraw
// exports.
#ifndef KORVALIS_MAP_DDRAW_H
#define KORVALIS_MAP_DDRAW_H

#include <cstdint>

#include "platform/platform.h"

namespace korvalis {

// Created by DDrawInit and by the first GetGlobalDirectDrawPtr7, released by
// DDrawEnd; handed out without an added reference.
extern IDirectDraw* GlobalDirectDrawPtr;
extern IDirectDraw7* GlobalDirectDrawPtr7;

// Index (0 to 31) of the lowest and of the highest set bit of a colour mask; 0 for
// a mask of 0.
int MaskLowBit(uint32_t mask);
int MaskHighBit(uint32_t mask);

// The fill value of a COLORREF (red bits 0-7, green 8-15, blue 16-23) for a pixel
// format with the given channel masks.
DWORD FillValueForColor(COLORREF color, DWORD redMask, DWORD greenMask, DWORD blueMask);

// Fills the description of an off-screen surface of a bit count (1, 2, 4, 8, 15,
// 16, 24 or 32; 15 is 16-bit 5-5-5). False for any other bit count.
bool DescribeOffscreenSurface(int width, int height, int bitCount, BOOL systemMemory,
                              DDSURFACEDESC* desc);

// An off-screen surface made by `directDraw`, or none for a missing object, a side
// or bit count of 0 or less, a bit count the description does not know, or a
// failed creation.
IDirectDrawSurface* DDCreateOffscreenSurface(IDirectDraw* directDraw, int width, int height,
                                             int bitCount, BOOL systemMemory);

}  // namespace korvalis

#endif  // KORVALIS_MAP_DDRAW_H
