// The shared library's load and unload on platforms without DllMain: the same
// attach and detach as the Windows module entry. Only the shared library is built
// with this file; programs that link the library's objects directly attach
// themselves when they need the binding.
#include "map/module.h"

namespace {

// Any address inside this library's image names the module.
const char kModuleAnchor = 0;

__attribute__((constructor)) void AttachOnLoad() {
  korvalis::ModuleEntry(reinterpret_cast<HINSTANCE>(const_cast<char*>(&kModuleAnchor)),
                        DLL_PROCESS_ATTACH, nullptr);
}

__attribute__((destructor)) void DetachOnUnload() {
  korvalis::ModuleEntry(reinterpret_cast<HINSTANCE>(const_cast<char*>(&kModuleAnchor)),
                        DLL_PROCESS_DETACH, nullptr);
}

}  // namespace
