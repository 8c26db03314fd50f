// Module start-up: the module-wide variables and the binding to the sibling image
// library, which is loaded from the folder of this library's own file.
#ifndef KORVALIS_MAP_MODULE_H
#define KORVALIS_MAP_MODULE_H

#include <cstddef>

#include "korvalis.h"
#include "platform/platform.h"

namespace korvalis {

// The sibling library's file, looked for only beside this library's own file.
#ifdef _WIN32
inline constexpr char kMvxLibraryFileName[] = "Miravex.dll";
#else
inline constexpr char kMvxLibraryFileName[] = "libMiravex.so";
#endif

// The sibling library's entry points, resolved by name in this order. Only
// MvxCreate0 and MvxFree are called; all of them must resolve for the binding.
inline constexpr int kMvxEntryCount = 23;
extern const char* const kMvxEntryNames[kMvxEntryCount];
enum MvxEntry { kMvxCreate = 0, kMvxCreate0 = 1, kMvxFree = 2, kMVXRotate3D = 22 };

// Both called entries use the cdecl convention; their results are not used.
typedef int(KORVALIS_CALL* MvxCreate0Proc)(int width, int height, int bitCount, MvxImage** image);
typedef int(KORVALIS_CALL* MvxFreeProc)(MvxImage** image);

// The binding: the loaded library's handle and the addresses of its entry points.
// After attach it is either gone or complete (module and every slot set).
class MvxLibrary {
 public:
  MvxLibrary();

  // Loads the sibling library from this module's folder and resolves the entry
  // points in order. Returns 1 when all of them were found; on an early stop the
  // slots resolved so far stay set and the library stays loaded until Unload.
  BOOL Load();
  // Frees the library and clears the slots; nothing when it is not loaded.
  void Unload();
  void ClearEntries();

  HMODULE module() const { return module_; }
  FARPROC entry(int index) const { return entries_[index]; }
  MvxCreate0Proc Create0() const { return EntryAs<MvxCreate0Proc>(kMvxCreate0); }
  MvxFreeProc Free() const { return EntryAs<MvxFreeProc>(kMvxFree); }

 private:
  // Through the plain function type, which converts to and from every other.
  template <typename Proc>
  Proc EntryAs(int index) const {
    return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(entries_[index]));
  }

  HMODULE module_;
  FARPROC entries_[kMvxEntryCount];
};

static_assert(sizeof(MvxLibrary) == (1 + kMvxEntryCount) * sizeof(void*));

// Builds the path of the sibling library: the folder (with drive) of `modulePath`
// followed by kMvxLibraryFileName. False, with nothing written past `size`, when
// the module path has no folder or the result does not fit in `size` characters
// with its terminator.
bool BuildSiblingPath(const char* modulePath, char* out, size_t size);

// Module-wide state, zero at load and guarded by no lock.
extern HINSTANCE GlobalModuleInstance;
extern MvxLibrary* GlobalMvxLibrary;

// The whole of the module entry function: stores the instance for every reason,
// binds on process attach, unbinds on process detach, and always returns 1. The
// Windows DllMain forwards here; elsewhere the shared library's load and unload
// call ModuleAttach and ModuleDetach.
BOOL ModuleEntry(HINSTANCE instance, DWORD reason, void* reserved);

// Process attach: stores the instance and, unless a binding stands already, creates
// it and loads the library; a failed load drops the binding again.
void ModuleAttach(HINSTANCE instance);
// Process detach: unloads and deletes the binding, if any.
void ModuleDetach();

}  // namespace korvalis

#endif  // KORVALIS_MAP_MODULE_H
