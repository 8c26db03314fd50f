// The Windows platform: the real Windows, COM, DirectDraw and DirectShow headers of the
// toolchain, and the module entry.
#ifndef KORVALIS_PLATFORM_WIN32_WIN32_H
#define KORVALIS_PLATFORM_WIN32_WIN32_H

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <ddraw.h>
#include <dshow.h>

// rpcndr.h, which the COM headers pull in, defines `small` as a type name.
#ifdef small
#undef small
#endif

namespace korvalis {

// The module's own attach and detach logic, called by DllMain with its arguments for
// every reason. The default (used until the module start-up defines it) does nothing
// and returns TRUE.
BOOL ModuleEntry(HINSTANCE instance, DWORD reason, void* reserved);

}  // namespace korvalis

#endif  // KORVALIS_PLATFORM_WIN32_WIN32_H
