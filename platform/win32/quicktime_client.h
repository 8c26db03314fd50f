// How the Windows build reaches the QuickTime for Windows client: one dispatcher entry
// of the client module that takes a selector and one argument and returns the
// client's error code (0 for success) in its low 16 bits.
#ifndef KORVALIS_PLATFORM_WIN32_QUICKTIME_CLIENT_H
#define KORVALIS_PLATFORM_WIN32_QUICKTIME_CLIENT_H

#include <cstdint>

#include "platform/win32/win32.h"

namespace korvalis::win32 {

inline constexpr char kQuickTimeClientModule[] = "QTMLClient.dll";
inline constexpr char kQuickTimeDispatcherEntry[] = "QTMLDispatch";

typedef int32_t(__cdecl* QuickTimeDispatcher)(uint32_t selector, void* argument);

inline constexpr uint32_t kSelectorUnlockPixMap = 0x1C0003;

// Calls the loaded client's dispatcher; 0 when no client is loaded.
int16_t QuickTimeDispatch(uint32_t selector, void* argument);

}  // namespace korvalis::win32

#endif  // KORVALIS_PLATFORM_WIN32_QUICKTIME_CLIENT_H
