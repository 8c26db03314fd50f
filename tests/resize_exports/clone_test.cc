// CloneMapDib through the host header: a new record with a new container of the same
// kind, size and bit depth, filled by a same-size conversion.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "korvalis.h"
#include "map/export_frame.h"
#include "tests/resize_exports/test_maps.h"
#include "tests/support/dib_builder.h"
#include "tests/support/pictures.h"

namespace korvalis::test {
namespace {

// Clones bitmap and surface records and checks the copies down to single bytes, then the sources
// and failures that must give null. Typically a TestMap supplies the source, its Record() goes to
// CloneMapDib, and a CloneHolder frees the result. The bitmap tests read header and pixels out of
// the raw block with U32At and U16At, which assemble little-endian values without a bounds check,
// so the block's size is asserted first. Forced failures are switched on just before the call and
// off again straight after it.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
  // The top byte is widened to unsigned first, because a byte of 0x80 or more shifted by 24 would
  // not fit a signed int.
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (uint32_t{bytes[at + 3]} << 24);
}
uint16_t U16At(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Frees a clone at the end of a test, container included.
struct CloneHolder {
  MapDib* record;
  // Runs on an early return from a failed ASSERT too, so a test needs no cleanup of its own; the
  // record is then possibly null.
  ~CloneHolder() { FreeMapDib(record, 1); }
};

TEST(CloneMapDibTest, FiveSixFiveBitmapWithMasksBecomesFiveFiveFiveWithoutMasks) {
  constexpr uint32_t kWidth = 5, kHeight = 3;
  TestMap src(Container::kPackedBitmap, kWidth, kHeight, PixelFormat565);
  std::vector<uint8_t> pixels = src.Memory();
  FillSeeded(pixels.data(), pixels.size(), 56);
  src.SetMemory(pixels);
  // Field order 1 and ratio 4:3: the clone must keep the ratio but come out with field order 0.
  MapDib record = src.Record(1, 4, 3);

  CloneHolder clone{CloneMapDib(&record)};
  ASSERT_NE(clone.record, nullptr);

  EXPECT_EQ(clone.record->reserved0, 0u);
  EXPECT_EQ(clone.record->reserved1, 0u);
  EXPECT_EQ(clone.record->mapKind, static_cast<uint32_t>(MapKindDibGlobal));
  EXPECT_EQ(clone.record->fieldOrder, 0);
  EXPECT_EQ(clone.record->ownsMap, 1);
  EXPECT_EQ(clone.record->colorFormat, ColorFormat16);
  EXPECT_EQ(clone.record->width, 5);
  EXPECT_EQ(clone.record->height, 3);
  EXPECT_EQ(clone.record->aspectX, 4);
  EXPECT_EQ(clone.record->aspectY, 3);
  ASSERT_NE(clone.record->map, nullptr);
  EXPECT_NE(clone.record->map, src.map());

  const std::vector<uint8_t> block = GlobalBytes(static_cast<HGLOBAL>(clone.record->map));
  // Five 16-bit pixels take 10 bytes, padded to a row of 12, so the block needs at least 40 + 36 =
  // 76 bytes. Only a lower bound is asserted, since a global block may be larger than requested.
  ASSERT_GE(block.size(), 40u + 12u * kHeight);
  EXPECT_EQ(U32At(block, 0), 40u);      // biSize
  EXPECT_EQ(U32At(block, 4), kWidth);   // biWidth
  EXPECT_EQ(U32At(block, 8), kHeight);  // biHeight: bottom-up
  EXPECT_EQ(U16At(block, 14), 16u);     // biBitCount
  EXPECT_EQ(U32At(block, 16), 0u);      // biCompression: no masks
  // Both bitmaps are bottom-up: memory row m of the clone is memory row m of the source.
  const uint32_t srcPitch = src.memoryPitch();
  for (uint32_t row = 0; row < kHeight; ++row) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      const uint32_t v = U16At(pixels, row * srcPitch + x * 2);
      const uint32_t b = v & 0x1F, g6 = (v >> 5) & 0x3F, r = v >> 11;
      // Green drops its lowest bit and red moves down one place: 0x07E0 has g6 = 63, which becomes
      // 31 and gives 0x03E0, while 0xF800 becomes 0x7C00.
      const uint32_t expected = b | ((g6 >> 1) << 5) | (r << 10);
      // The top bit carries no colour in a 5-5-5 pixel, so it is masked off and may hold either
      // value.
      EXPECT_EQ(U16At(block, 40 + row * 12 + x * 2) & 0x7FFFu, expected)
          << "row " << row << " column " << x;
    }
  }
}

TEST(CloneMapDibTest, EightBitBitmapGivesAnUnfilledThirtyTwoBitBitmap) {
  TestMap src(Container::kPackedBitmap, 4, 3, PixelFormat8, 0x77);
  MapDib record = src.Record();

  CloneHolder clone{CloneMapDib(&record)};
  ASSERT_NE(clone.record, nullptr);
  EXPECT_EQ(clone.record->colorFormat, ColorFormat32);
  const std::vector<uint8_t> block = GlobalBytes(static_cast<HGLOBAL>(clone.record->map));
  ASSERT_EQ(block.size(), 40u + 4u * 4u * 3u);
  EXPECT_EQ(U16At(block, 14), 32u);
  // One byte to four bytes is no pair of the conversion: the pixels stay zero.
  for (size_t i = 40; i < block.size(); ++i) ASSERT_EQ(block[i], 0) << "byte " << i;
}

// A null map is not a failure, even for a surface kind with no DirectDraw object to make one from:
// the record alone is copied, and its field order is kept rather than cleared.
TEST(CloneMapDibTest, RecordWithoutContainerCopiesEveryField) {
  MapDib record{
      0x11111111u, 0x22222222u, static_cast<uint32_t>(MapKindDDSurface), 2, 1, 5, 640, 480, 16,
      9,           nullptr};

  CloneHolder clone{CloneMapDib(&record)};
  ASSERT_NE(clone.record, nullptr);
  EXPECT_NE(clone.record, &record);
  EXPECT_EQ(std::memcmp(clone.record, &record, sizeof record), 0);
}

TEST(CloneMapDibTest, TwentyFourBitSurfaceIsCopiedIntoANewSurface) {
  ASSERT_EQ(DDrawInit(nullptr, FALSE), S_OK);
  {
    TestMap src(Container::kSurface, 6, 4, PixelFormat24);
    std::vector<uint8_t> memory = src.Memory();
    FillSeeded(memory.data(), memory.size(), 24);
    src.SetMemory(memory);
    MapDib record = src.Record(2, 0, 0);

    CloneHolder clone{CloneMapDib(&record)};
    ASSERT_NE(clone.record, nullptr);
    EXPECT_EQ(clone.record->mapKind, static_cast<uint32_t>(MapKindDDSurface));
    EXPECT_EQ(clone.record->colorFormat, ColorFormat24);
    DWORD width = 0, height = 0, bitCount = 0;
    auto* surface = static_cast<IDirectDrawSurface*>(clone.record->map);
    ASSERT_EQ(DDGetSurfaceDimension(surface, &width, &height, &bitCount), S_OK);
    EXPECT_EQ(width, 6u);
    EXPECT_EQ(height, 4u);
    EXPECT_EQ(bitCount, 24u);
    // Compare rows through a raw record over the clone's locked pixels.
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof desc);
    // DirectDraw requires the caller to set dwSize before Lock.
    desc.dwSize = sizeof desc;
    ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), S_OK);
    const auto* bits = static_cast<const uint8_t*>(desc.lpSurface);
    for (uint32_t y = 0; y < 4; ++y) {
      // The two pitches may differ, so each row is compared on its own, and only its 6 * 3 = 18
      // pixel bytes, not the padding.
      EXPECT_EQ(std::memcmp(bits + y * desc.lPitch, memory.data() + y * src.memoryPitch(), 18), 0)
          << "row " << y;
    }
    // The bits pointer is valid only up to here, and the lock must end before CloneHolder frees
    // the surface.
    surface->Unlock(nullptr);
  }
  // Comes after the inner scope, so the clone and the source are released while DirectDraw is
  // still up.
  DDrawEnd();
}

TEST(CloneMapDibTest, SourcesOfWhichNoContainerCanBeMadeGiveNone) {
  TestMap raw(Container::kRawRecord, 4, 3, PixelFormat24);
  TestMap surface(Container::kSurface, 4, 3, PixelFormat24);
  MapDib rawRecord = raw.Record();
  MapDib surfaceRecord = surface.Record();  // no DirectDraw object to make one from
  MapDib unknownKind = raw.Record();
  unknownKind.mapKind = 0xABCDEF09u;
#ifndef _WIN32
  // Counted after the sources exist, so that any difference below comes from the clone calls.
  const int liveBlocks = portable::LiveGlobalBlocksForTesting();
#endif
  EXPECT_EQ(CloneMapDib(nullptr), nullptr);
  EXPECT_EQ(CloneMapDib(&rawRecord), nullptr);
  EXPECT_EQ(CloneMapDib(&surfaceRecord), nullptr);
  EXPECT_EQ(CloneMapDib(&unknownKind), nullptr);
#ifndef _WIN32
  // A refused clone must not leave a half-made container behind.
  EXPECT_EQ(portable::LiveGlobalBlocksForTesting(), liveBlocks);
#endif
}

TEST(CloneMapDibTest, FailedSourceViewGivesNone) {
  TestMap src(Container::kPackedBitmap, 4, 3, PixelFormat24);
  MapDib record = src.Record();
  // The argument is the number of view allocations that still succeed, so 0 fails the first one.
  FailViewAllocationForTesting(0);
  EXPECT_EQ(CloneMapDib(&record), nullptr);
  // Ends the forced failure, which would otherwise carry over into later tests.
  FailViewAllocationForTesting(-1);
#ifndef _WIN32
  // A lock left on the source would show here as a count above zero.
  EXPECT_EQ(portable::GlobalLockCountForTesting(static_cast<HGLOBAL>(src.map())), 0);
#endif
}

#ifndef _WIN32
TEST(CloneMapDibTest, FailedContainerAllocationGivesNone) {
  TestMap src(Container::kPackedBitmap, 4, 3, PixelFormat24);
  MapDib record = src.Record();
  const int liveBlocks = portable::LiveGlobalBlocksForTesting();
  // Set only after the source has its own block, so the failure hits the clone's container.
  portable::FailNextGlobalAllocsForTesting(1);
  EXPECT_EQ(CloneMapDib(&record), nullptr);
  // Clears the failure in case the clone call did not use it up.
  portable::FailNextGlobalAllocsForTesting(0);
  EXPECT_EQ(portable::LiveGlobalBlocksForTesting(), liveBlocks);
  // The source must be unlocked on this path too, where the clone fails for want of a container.
  EXPECT_EQ(portable::GlobalLockCountForTesting(static_cast<HGLOBAL>(src.map())), 0);
}
#endif

}  // namespace
}  // namespace korvalis::test
