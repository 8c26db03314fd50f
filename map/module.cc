/*
 * Binds this library to its sibling when the process attaches and lets go when it detaches. Attach
 * must store the instance first, because Load asks the system for that module's path and swaps the
 * file name to find the sibling. A failed load goes back through ModuleDetach, so later users need
 * only test GlobalMvxLibrary for null.
 */
#include "map/module.h"

#include <cstring>
#include <new>

namespace korvalis {

// The order must match MvxEntry, since Create0 and Free cast whatever address sits at slots 1 and
// 2.
const char* const kMvxEntryNames[kMvxEntryCount] = {
    "MvxCreate",       "MvxCreate0",       "MvxFree",      "Dib2Mvx",       "Mvx2Dib",
    "MvxFillColor",    "MvxGetInfo",       "MvxLockData",  "MvxUnlockData", "MvxResize",
    "MvxResizeFit",    "MvxClone",         "MvxCopy",      "MvxBlt",        "MvxComposition1",
    "MvxComposition3", "MvxComposition_s", "MvxSetAlphaS", "MvxSetAlpha",   "MVXWarpPerspectiveQ",
    "MvxBlur",         "MvxDrawToHDC",     "MVXRotate3D",
};

HINSTANCE GlobalModuleInstance = nullptr;
MvxLibrary* GlobalMvxLibrary = nullptr;

namespace {

bool IsFolderSeparator(char c) {
#ifdef _WIN32
  // A drive without a folder ("C:name.dll") ends its folder part at the colon.
  return c == '\\' || c == '/' || c == ':';
#else
  return c == '/';
#endif
}

}  // namespace

bool BuildSiblingPath(const char* modulePath, char* out, size_t size) {
  if (modulePath == nullptr || out == nullptr || size == 0) return false;
  const size_t length = std::strlen(modulePath);
  size_t folderLength = length;
  while (folderLength > 0 && !IsFolderSeparator(modulePath[folderLength - 1])) --folderLength;
  // Without a folder the loader would search for the name: never do that.
  if (folderLength == 0) return false;
  const size_t nameLength = sizeof(kMvxLibraryFileName) - 1;
  // Equality fails too, because the terminator needs a byte: "/opt/app/" (9) and a 13-character
  // name need a size of 23.
  if (folderLength + nameLength >= size) return false;
  std::memcpy(out, modulePath, folderLength);
  std::memcpy(out + folderLength, kMvxLibraryFileName, nameLength + 1);
  return true;
}

MvxLibrary::MvxLibrary() : module_(nullptr) {
  ClearEntries();
}

void MvxLibrary::ClearEntries() {
  for (FARPROC& slot : entries_) slot = nullptr;
}

BOOL MvxLibrary::Load() {
  char modulePath[MAX_PATH];
  const DWORD length = GetModuleFileNameA(GlobalModuleInstance, modulePath, MAX_PATH);
  // A path that filled the buffer may be cut short (and unterminated): no binding
  // rather than a path to some other file.
  if (length == 0 || length >= MAX_PATH) return 0;
  modulePath[length] = '\0';

  char siblingPath[MAX_PATH];
  if (!BuildSiblingPath(modulePath, siblingPath, sizeof siblingPath)) return 0;

  module_ = LoadLibraryA(siblingPath);
  if (module_ == nullptr) return 0;
  for (int i = 0; i < kMvxEntryCount; ++i) {
    entries_[i] = GetProcAddress(module_, kMvxEntryNames[i]);
    // module_ stays set here so that Unload can still free the library.
    if (entries_[i] == nullptr) return 0;
  }
  return 1;
}

void MvxLibrary::Unload() {
  if (module_ == nullptr) return;
  FreeLibrary(module_);
  module_ = nullptr;
  ClearEntries();
}

void ModuleDetach() {
  if (GlobalMvxLibrary == nullptr) return;
  GlobalMvxLibrary->Unload();
  delete GlobalMvxLibrary;
  GlobalMvxLibrary = nullptr;
}

void ModuleAttach(HINSTANCE instance) {
  GlobalModuleInstance = instance;
  if (GlobalMvxLibrary != nullptr) return;
  GlobalMvxLibrary = new (std::nothrow) MvxLibrary();
  if (GlobalMvxLibrary == nullptr) return;
  // Deleting the object alone would leave the sibling loaded, as the class has no destructor that
  // frees it.
  if (!GlobalMvxLibrary->Load()) ModuleDetach();
}

BOOL ModuleEntry(HINSTANCE instance, DWORD reason, void*) {
  // Thread notifications reach this line as well, but change nothing else.
  GlobalModuleInstance = instance;
  if (reason == DLL_PROCESS_ATTACH) {
    ModuleAttach(instance);
  } else if (reason == DLL_PROCESS_DETACH) {
    ModuleDetach();
  }
  // A missing sibling does not stop this library from loading; only the work that needs the
  // binding fails.
  return 1;
}

}  // namespace korvalis
