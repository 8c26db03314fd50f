// Kernel services of the portable platform: global memory and module loading.
#ifndef KORVALIS_PLATFORM_PORTABLE_KERNEL_H
#define KORVALIS_PLATFORM_PORTABLE_KERNEL_H

#include <cstddef>
#include <cstdint>

#include "korvalis_wintypes.h"

typedef size_t SIZE_T;
typedef void* LPVOID;
typedef void (*FARPROC)();

#define MAX_PATH 260

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

// Global memory: a handle names a heap block with its size and lock count. A block of
// size 0 exists but cannot be locked, like a discarded block.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL handle);
BOOL GlobalUnlock(HGLOBAL handle);
HGLOBAL GlobalFree(HGLOBAL handle);
SIZE_T GlobalSize(HGLOBAL handle);

// Modules: a module handle is any address inside the module's image (for a library
// opened by LoadLibraryA, the dlopen handle).
DWORD GetModuleFileNameA(HMODULE module, char* path, DWORD size);
HMODULE LoadLibraryA(const char* path);
FARPROC GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);

namespace portable {

// Test hooks: the next `count` global allocations fail; live blocks and locks.
void FailNextGlobalAllocsForTesting(int count);
int LiveGlobalBlocksForTesting();
int GlobalLockCountForTesting(HGLOBAL handle);

}  // namespace portable

#endif  // KORVALIS_PLATFORM_PORTABLE_KERNEL_H
