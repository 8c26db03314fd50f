/*
 * Produces rows of the middle segment by blending two horizontally interpolated source rows, which
 * are kept in two slots so that neighbouring destination rows can reuse them. OpenRowCache chooses
 * the kernels, allocates both slots and may build a plan; RowCacheInner then finds or fills the
 * rows it needs and blends them, and RowCacheHorizontal32 copies a held row when it can. Slots are
 * matched by source address alone, so the x table and the source pixels must stay the same between
 * open and close. Each successful open needs a CloseRowCache.
 */
#include "resize/row_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/cpu.h"
#include "base/rows.h"
#include "resize/resize_32_32.h"

namespace korvalis {

const RowCacheKernels* RowCacheKernelsForCpu() {
  const uint32_t features = CpuFeatures();
  if (features & kCpuAvx2) {
    // HUGE_VAL admits every finite y step, whereas the SSE2 limit of 1.0 admits 0.5, where a
    // source row serves about two destination rows, but not 1.0 or 2.0.
    static const RowCacheKernels kAvx2 = {RowCacheFill24_AVX2, RowCacheFill32_AVX2,
                                          RowCacheBlend_AVX2, HUGE_VAL, true};
    return &kAvx2;
  }
  if (features & kCpuSse2) {
    static const RowCacheKernels kSse2 = {RowCacheFill24_SSE2, ResizeRowHorizontal32To32_SSE2,
                                          RowCacheBlend_SSE2, 1.0, false};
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
  // An empty picture gets an empty span at 0, which PicturesOverlap finds to overlap nothing.
  if (b.height == 0) return {0, 0};
  const uintptr_t row0 = reinterpret_cast<uintptr_t>(b.bits);
  // A negative pitch puts the last row lowest: bits at 1000, height 3, pitch -16 and 16-byte rows
  // give rowN = 968 and the span [968, 1016).
  const int64_t toLast = static_cast<int64_t>(b.height - 1) * b.pitch;
  const uintptr_t rowN = row0 + static_cast<uintptr_t>(toLast);
  const uint64_t rowBytes = std::max<uint64_t>(static_cast<uint64_t>(b.width) * pixelBytes,
                                               static_cast<uint64_t>(std::abs(int64_t{b.pitch})));
  const uintptr_t first = std::min(row0, rowN);
  return {first, std::max(row0, rowN) + static_cast<uintptr_t>(rowBytes)};
}

// The slot that holds source row `row`, or -1.
int SlotOf(const RowCache* c, const uint8_t* row) {
  return c->source[0] == row ? 0 : c->source[1] == row ? 1 : -1;
}

// The middle segment from the plan: the two rows blended, filling what is missing, the
// last missing row in the same pass as the blend.
void PlannedInner(RowCache* c, uint8_t* dst, const uint8_t* upperRow, const uint8_t* lowerRow,
                  uint32_t yWeight) {
  int upper = SlotOf(c, upperRow);
  const int lower = SlotOf(c, lowerRow);
  if (upper < 0 && lower < 0) {
    // Neither row is held, so the upper one is filled alone and slot 1 is emptied for the lower.
    // If both are the same row, it is blended with itself, which spares a second fill.
    upper = 0;
    FillRow32Planned_AVX2(c->rows[0], upperRow, c->plan);
    c->source[0] = upperRow;
    c->source[1] = nullptr;
    if (lowerRow == upperRow) {
      c->blend(dst, c->rows[0], c->rows[0], yWeight, c->count, 4);
      return;
    }
  }
  if (upper >= 0 && lower >= 0) {
    c->blend(dst, c->rows[upper], c->rows[lower], yWeight, c->count, 4);
    return;
  }
  // One row is held and the other slot is overwritten. Going from rows A, B to B, C keeps B in
  // slot 1 and puts C over A in slot 0. fillUpper tells which side the new row is on, since
  // swapping the sides of a lerp changes its result.
  const bool fillUpper = upper < 0;
  const int kept = fillUpper ? lower : upper;
  const int slot = 1 - kept;
  const uint8_t* row = fillUpper ? upperRow : lowerRow;
  FillBlendRow32Planned_AVX2(dst, c->rows[slot], row, c->plan, c->rows[kept], yWeight, fillUpper);
  c->source[slot] = row;
}

// The cached row of source row `row`, filled into the slot that does not hold `keep`.
const uint8_t* CachedRow(RowCache* c, const uint8_t* row, const uint8_t* keep,
                         const uint32_t* xOffsets, const uint32_t* xWeights) {
  for (int s = 0; s < 2; ++s) {
    if (c->source[s] == row) return c->rows[s];
  }
  // The row named by keep is the other half of the same blend, so its slot must not be
  // overwritten: its pointer may already have been returned to RowCacheInner.
  const int s = c->source[0] == keep && keep != nullptr ? 1 : 0;
  c->fill(c->rows[s], row, nullptr, xOffsets, xWeights, c->count);
  c->source[s] = row;
  return c->rows[s];
}

}  // namespace

bool PicturesOverlap(const RawBuffer& a, const RawBuffer& b, uint32_t pixelBytes) {
  const Span sa = SpanOf(a, pixelBytes);
  const Span sb = SpanOf(b, pixelBytes);
  // The ends are exclusive, so pictures that merely touch do not overlap. Whole spans are
  // compared, so two side-by-side areas of one larger bitmap usually count as overlapping.
  return sa.first < sb.last && sb.first < sa.last;
}

bool OpenRowCache(RowCache* cache, uint32_t count, uint32_t pixelBytes,
                  const ResizeRequest& request, const uint32_t* xOffsets,
                  const uint32_t* xWeights) {
  const RowCacheKernels* k = RowCacheKernelsForCpu();
  if (count == 0 || k == nullptr) return false;
  if (!(std::fabs(request.stepY) < k->stepYBelow)) return false;  // a NaN step opens none
  if (request.dst.height == 0 || request.src.height == 0) return false;
  // A destination written into the source would make a cached row stale.
  if (PicturesOverlap(request.dst, request.src, pixelBytes)) return false;
  // The slack keeps a 24-bit fill that writes past slot 0 from damaging slot 1. For 100 pixels of
  // 4 bytes a row takes 416 bytes and the block 832. The 64-bit sum cannot overflow; the next
  // check matters where size_t is narrower.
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
  // The plan is opened last, after every early return, so a failed open leaves none behind. If it
  // fails, planned is false and the ordinary fill is used.
  cache->planned =
      pixelBytes == 4 && k->plans32 && OpenRow32Plan(&cache->plan, xOffsets, xWeights, count);
  return true;
}

void CloseRowCache(RowCache* cache) {
  // The plan exists only when planned is set. Clearing planned and block makes a repeated close do
  // nothing.
  if (cache->planned) CloseRow32Plan(&cache->plan);
  cache->planned = false;
  std::free(cache->block);
  cache->block = nullptr;
}

void RowCacheInner(RowCache* cache, uint8_t* dst, const uint8_t* srcRow, int32_t srcPitch,
                   const uint32_t* xOffsets, const uint32_t* xWeights, uint32_t yWeight) {
  const uint8_t* lowerRow = OffsetBy(srcRow, srcPitch);
  if (cache->planned) {
    PlannedInner(cache, dst, srcRow, lowerRow, yWeight);
    return;
  }
  // Each lookup names the other row as the one to keep, so both pointers are still good at the
  // blend.
  const uint8_t* upper = CachedRow(cache, srcRow, lowerRow, xOffsets, xWeights);
  const uint8_t* lower = CachedRow(cache, lowerRow, srcRow, xOffsets, xWeights);
  cache->blend(dst, upper, lower, yWeight, cache->count, cache->pixelBytes);
}

void RowCacheHorizontal32(RowCache* cache, uint8_t* dst, const uint8_t* row,
                          const uint32_t* xOffsets, const uint32_t* xWeights) {
  const int slot = SlotOf(cache, row);
  if (slot >= 0) {
    // Copies only the pixels, not the slack, because dst has room for just count of them.
    std::memcpy(dst, cache->rows[slot], static_cast<size_t>(cache->count) * 4);
  } else if (cache->planned) {
    FillRow32Planned_AVX2(dst, row, cache->plan);
  } else {
    cache->fill(dst, row, nullptr, xOffsets, xWeights, cache->count);
  }
}

}  // namespace korvalis
