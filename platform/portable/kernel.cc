/*
 * Implements global memory on the C heap and module calls on the dynamic loader. A memory handle
 * is the address of a small header that holds the size, the lock count and a pointer to separately
 * allocated data. The other memory calls first pass the handle through BlockOf, which checks the
 * header's magic. Locking only counts; the data never moves, and freeing does not look at the
 * count.
 */
#include "platform/portable/kernel.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kBlockMagic = 0x4B47424Cu;

struct GlobalBlock {
  uint32_t magic;
  int lockCount;
  SIZE_T size;
  void* data;
};

int gFailAllocs = 0;
int gLiveBlocks = 0;

// Reads the header to check it, so a non-null handle must point to readable memory.
GlobalBlock* BlockOf(HGLOBAL handle) {
  auto* block = static_cast<GlobalBlock*>(handle);
  return block != nullptr && block->magic == kBlockMagic ? block : nullptr;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  if (gFailAllocs > 0) {
    --gFailAllocs;
    return nullptr;
  }
  auto* block = new (std::nothrow) GlobalBlock{kBlockMagic, 0, bytes, nullptr};
  if (block == nullptr) return nullptr;
  if (bytes > 0) {
    block->data = (flags & GMEM_ZEROINIT) ? std::calloc(1, bytes) : std::malloc(bytes);
    if (block->data == nullptr) {
      delete block;
      return nullptr;
    }
  }
  // Counted only once both header and data exist, so failed allocations need no undoing.
  ++gLiveBlocks;
  return block;
}

LPVOID GlobalLock(HGLOBAL handle) {
  GlobalBlock* block = BlockOf(handle);
  if (block == nullptr || block->data == nullptr) return nullptr;
  ++block->lockCount;
  return block->data;
}

BOOL GlobalUnlock(HGLOBAL handle) {
  GlobalBlock* block = BlockOf(handle);
  if (block == nullptr || block->lockCount == 0) return FALSE;
  --block->lockCount;
  // TRUE means still locked: a block locked twice returns TRUE, then FALSE. A further call also
  // returns FALSE, with the count left at 0.
  return block->lockCount > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  GlobalBlock* block = BlockOf(handle);
  // A refused handle comes back to the caller; null means the block was freed.
  if (block == nullptr) return handle;
  block->magic = 0;
  std::free(block->data);
  delete block;
  --gLiveBlocks;
  return nullptr;
}

SIZE_T GlobalSize(HGLOBAL handle) {
  GlobalBlock* block = BlockOf(handle);
  return block == nullptr ? 0 : block->size;
}

DWORD GetModuleFileNameA(HMODULE module, char* path, DWORD size) {
  if (path == nullptr || size == 0) return 0;
  Dl_info info{};
  if (module == nullptr || dladdr(reinterpret_cast<void*>(module), &info) == 0 ||
      info.dli_fname == nullptr) {
    path[0] = '\0';
    return 0;
  }
  const size_t length = std::strlen(info.dli_fname);
  // Equality belongs here since the terminator needs a byte too: a 4-character path needs size 5,
  // and with size 4 the result is 4, unterminated.
  if (length >= size) {
    // Like the system call: as much as fits, not terminated, and the buffer's size.
    std::memcpy(path, info.dli_fname, size);
    return size;
  }
  std::memcpy(path, info.dli_fname, length + 1);
  return static_cast<DWORD>(length);
}

HMODULE LoadLibraryA(const char* path) {
  if (path == nullptr) return nullptr;
  return static_cast<HMODULE>(dlopen(path, RTLD_NOW | RTLD_LOCAL));
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
  if (module == nullptr || name == nullptr) return nullptr;
  return reinterpret_cast<FARPROC>(dlsym(static_cast<void*>(module), name));
}

BOOL FreeLibrary(HMODULE module) {
  return module != nullptr && dlclose(static_cast<void*>(module)) == 0 ? TRUE : FALSE;
}

namespace portable {

void FailNextGlobalAllocsForTesting(int count) { gFailAllocs = count; }
int LiveGlobalBlocksForTesting() { return gLiveBlocks; }
int GlobalLockCountForTesting(HGLOBAL handle) {
  GlobalBlock* block = BlockOf(handle);
  // -1 marks a refused handle, apart from 0 for a valid unlocked block.
  return block == nullptr ? -1 : block->lockCount;
}

}  // namespace portable
