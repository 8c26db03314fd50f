#include "platform/platform.h"

// The module entry that the system calls. Everything it does belongs to the module
// start-up; the entry only hands its arguments over.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  return korvalis::ModuleEntry(instance, reason, reserved);
}

namespace korvalis {

// Weak, so that the module start-up's definition takes its place when it is linked in.
__attribute__((weak)) BOOL ModuleEntry(HINSTANCE, DWORD, void*) {
  return TRUE;
}

}  // namespace korvalis
