#include "map/module.h"
#include "platform/platform.h"

// The module entry that the system calls. Everything it does belongs to the module
// start-up (map/module.cc); the entry only hands its arguments over.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  return korvalis::ModuleEntry(instance, reason, reserved);
}
