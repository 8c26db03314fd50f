/*
 * Makes repeatable byte patterns and two kinds of memory that expose stray accesses. PageEndBuffer
 * lets page protection catch an access past its end, while GuardedPicture starts as guard bytes
 * throughout and compares them later. Its fills and Pixels() reach rows through RowPtr, which
 * hides the memory order, so both orientations hold the same picture for the same seed.
 */
#include "tests/support/pictures.h"

#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace korvalis::test {

void FillSeeded(uint8_t* bytes, size_t count, uint32_t seed) {
  uint32_t state = seed * 2654435761u + 0x9E3779B9u;
  // Xorshift turns a zero state into zero for good, so the bytes would stay 0 without this.
  if (state == 0) state = 1;
  for (size_t i = 0; i < count; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    bytes[i] = static_cast<uint8_t>(state >> 24);
  }
}

void FillBytes(uint8_t* bytes, size_t count, Fill fill, uint32_t seed) {
  switch (fill) {
    case Fill::kZero:
      std::memset(bytes, 0, count);
      break;
    case Fill::kFull:
      std::memset(bytes, 0xFF, count);
      break;
    case Fill::kAlternating:
      for (size_t i = 0; i < count; ++i) bytes[i] = (i & 1) ? 0xFF : 0x00;
      break;
    case Fill::kRandom:
      FillSeeded(bytes, count, seed);
      break;
  }
}

namespace {
size_t PageSize() {
#ifdef _WIN32
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
#else
  return static_cast<size_t>(sysconf(_SC_PAGESIZE));
#endif
}
}  // namespace

// Rounds the size up to whole pages and adds one protected page. With 4096-byte pages, 5000 bytes
// take 2 data pages and a 12288-byte mapping, and data_ lies 8192 - 5000 = 3192 bytes in. Its
// alignment thus follows from the size. For 0 bytes data_ is the protected page itself.
PageEndBuffer::PageEndBuffer(size_t bytes) : size_(bytes) {
  const size_t page = PageSize();
  const size_t dataPages = (bytes + page - 1) / page;
  mappingBytes_ = (dataPages + 1) * page;
#ifdef _WIN32
  mapping_ = static_cast<uint8_t*>(
      VirtualAlloc(nullptr, mappingBytes_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  if (mapping_ == nullptr) std::abort();
  DWORD old = 0;
  VirtualProtect(mapping_ + dataPages * page, page, PAGE_NOACCESS, &old);
#else
  void* mapping =
      mmap(nullptr, mappingBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) std::abort();
  mapping_ = static_cast<uint8_t*>(mapping);
  mprotect(mapping_ + dataPages * page, page, PROT_NONE);
#endif
  data_ = mapping_ + dataPages * page - bytes;
}

PageEndBuffer::~PageEndBuffer() {
#ifdef _WIN32
  VirtualFree(mapping_, 0, MEM_RELEASE);
#else
  munmap(mapping_, mappingBytes_);
#endif
}

GuardedPicture::GuardedPicture(uint32_t width, uint32_t height, uint32_t bytesPerPixel,
                               uint32_t padding, bool bottomUp)
    : width_(width),
      height_(height),
      bytesPerPixel_(bytesPerPixel),
      padding_(padding),
      bottomUp_(bottomUp),
      memoryPitch_(static_cast<int32_t>(width * bytesPerPixel + padding)) {
  // Pixels start as guard bytes too. A 5 x 3 picture of 4-byte pixels with 13 bytes of padding has
  // a pitch of 33 and takes 2 * 64 + 99 = 227 bytes.
  storage_.assign(2 * kOuterGuard + static_cast<size_t>(memoryPitch_) * height, kGuard);
}

uint8_t* GuardedPicture::RowPtr(uint32_t row) {
  const uint32_t memoryRow = bottomUp_ ? height_ - 1 - row : row;
  return storage_.data() + kOuterGuard + static_cast<size_t>(memoryRow) * memoryPitch_;
}

const uint8_t* GuardedPicture::RowPtr(uint32_t row) const {
  return const_cast<GuardedPicture*>(this)->RowPtr(row);
}

void GuardedPicture::FillSeeded(uint32_t seed) {
  for (uint32_t y = 0; y < height_; ++y) {
    // Going row by row leaves the padding alone, and the row number in the seed gives rows
    // different contents.
    korvalis::test::FillSeeded(RowPtr(y), rowBytes(), seed + y * 7919u);
  }
}

void GuardedPicture::Fill(uint8_t value) {
  for (uint32_t y = 0; y < height_; ++y) std::memset(RowPtr(y), value, rowBytes());
}

bool GuardedPicture::GuardsIntact() const {
  const uint8_t* p = storage_.data();
  for (uint32_t i = 0; i < kOuterGuard; ++i) {
    if (p[i] != kGuard || p[storage_.size() - 1 - i] != kGuard) return false;
  }
  for (uint32_t y = 0; y < height_; ++y) {
    // Padding follows the pixels in memory for both orientations, so plain memory order will do
    // here.
    const uint8_t* pad = p + kOuterGuard + static_cast<size_t>(y) * memoryPitch_ + rowBytes();
    for (uint32_t i = 0; i < padding_; ++i) {
      if (pad[i] != kGuard) return false;
    }
  }
  return true;
}

std::vector<uint8_t> GuardedPicture::Pixels() const {
  std::vector<uint8_t> pixels;
  pixels.reserve(static_cast<size_t>(rowBytes()) * height_);
  for (uint32_t y = 0; y < height_; ++y) {
    const uint8_t* row = RowPtr(y);
    pixels.insert(pixels.end(), row, row + rowBytes());
  }
  return pixels;
}

}  // namespace korvalis::test
