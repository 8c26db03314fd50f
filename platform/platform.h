// The one platform header the library includes. It gives the code one set of names,
// the Windows ones: the real headers on Windows, our own small layer elsewhere.
#ifndef KORVALIS_PLATFORM_PLATFORM_H
#define KORVALIS_PLATFORM_PLATFORM_H

#ifdef _WIN32
#include "platform/win32/win32.h"
#else
#include "platform/portable/kernel.h"
#include "platform/portable/com.h"
#include "platform/portable/ddraw.h"
#endif

#include "platform/quicktime.h"
#include "platform/mvx_image.h"

#endif  // KORVALIS_PLATFORM_PLATFORM_H
