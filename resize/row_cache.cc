#include "resize/row_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/cpu.h"
#include "base/rows.h"
#include "resize/resize_32_32.h"

namespace korvalis {

const RowCacheKernels* RowCacheKernelsForCpu() {
  const uint32_t features = CpuFeatures();
  if (features & kCpuAvx2) {
    static const RowCacheKernels kAvx2 = {RowCacheFill24_AVX2, RowCacheFill32_AVX2,
                                          RowCacheBlend_AVX2, HUGE_VAL};
    return &kAvx2;
  }
  if (features & kCpuSse2) {
    static const RowCacheKernels kSse2 = {RowCacheFill24_SSE2, ResizeRowHorizontal32To32_SSE2,
                                          RowCacheBlend_SSE2, 1.0};
    return &kSse2;
  }
  return nullptr;
}

namespace {

// The bytes a picture's rows span, [first, last), whatever the order of its rows.
struct Span {
  uintptr_t first, last;
};

Span SpanOf(const RawBuffer& b, uint32_t pixelBytes) {
  const uintptr_t row0 = reinterpret_cast<uintptr_t>(b.bits);
  const int64_t toLast = static_cast<int64_t>(b.height - 1) * b.pitch;
  const uintptr_t rowN = row0 + static_cast<uintptr_t>(toLast);
  const uint64_t rowBytes = std::max<uint64_t>(static_cast<uint64_t>(b.width) * pixelBytes,
                                               static_cast<uint64_t>(std::abs(int64_t{b.pitch})));
  const uintptr_t first = std::min(row0, rowN);
  return {first, std::max(row0, rowN) + static_cast<uintptr_t>(rowBytes)};
}

// The cached row of source row `row`, filled into the slot that does not hold `keep`.
const uint8_t* CachedRow(RowCache* c, const uint8_t* row, const uint8_t* keep,
                         const uint32_t* xOffsets, const uint32_t* xWeights) {
  for (int s = 0; s < 2; ++s) {
    if (c->source[s] == row) return c->rows[s];
  }
  const int s = c->source[0] == keep && keep != nullptr ? 1 : 0;
  c->fill(c->rows[s], row, nullptr, xOffsets, xWeights, c->count);
  c->source[s] = row;
  return c->rows[s];
}

}  // namespace

bool OpenRowCache(RowCache* cache, uint32_t count, uint32_t pixelBytes,
                  const ResizeRequest& request) {
  const RowCacheKernels* k = RowCacheKernelsForCpu();
  if (count == 0 || k == nullptr) return false;
  if (!(std::fabs(request.stepY) < k->stepYBelow)) return false;  // a NaN step opens none
  if (request.dst.height == 0 || request.src.height == 0) return false;
  // A destination written into the source would make a cached row stale.
  const Span dst = SpanOf(request.dst, pixelBytes);
  const Span src = SpanOf(request.src, pixelBytes);
  if (dst.first < src.last && src.first < dst.last) return false;
  const uint64_t rowBytes = static_cast<uint64_t>(count) * pixelBytes + kRowCacheSlack;
  if (rowBytes * 2 > SIZE_MAX) return false;
  uint8_t* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(rowBytes * 2)));
  if (block == nullptr) return false;
  cache->source[0] = cache->source[1] = nullptr;
  cache->rows[0] = block;
  cache->rows[1] = block + rowBytes;
  cache->block = block;
  cache->count = count;
  cache->pixelBytes = pixelBytes;
  cache->fill = pixelBytes == 4 ? k->fill32 : k->fill24;
  cache->blend = k->blend;
  return true;
}

void CloseRowCache(RowCache* cache) {
  std::free(cache->block);
  cache->block = nullptr;
}

void RowCacheInner(RowCache* cache, uint8_t* dst, const uint8_t* srcRow, int32_t srcPitch,
                   const uint32_t* xOffsets, const uint32_t* xWeights, uint32_t yWeight) {
  const uint8_t* lowerRow = OffsetBy(srcRow, srcPitch);
  const uint8_t* upper = CachedRow(cache, srcRow, lowerRow, xOffsets, xWeights);
  const uint8_t* lower = CachedRow(cache, lowerRow, srcRow, xOffsets, xWeights);
  cache->blend(dst, upper, lower, yWeight, cache->count, cache->pixelBytes);
}

}  // namespace korvalis
