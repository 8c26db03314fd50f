/*
 * Exercises the life of a map record: filling it with a new container, clearing it, and freeing
 * the record itself. Most tests start from a record dirtied by UnownedRecord, call the fill, and
 * then compare the result field by field or against an empty record. Bitmap blocks are read back
 * under a lock, and leaks are found by comparing counts of live blocks or images before and after.
 * Image containers also need the sibling library, so those tests run in a fixture that attaches
 * the module first and detaches it afterwards.
 */
#include "map/mapdib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "korvalis.h"
#include "map/module.h"
#include "tests/records/loaded_module.h"

namespace korvalis {
namespace {

// Compares field by field, so padding bytes cannot matter. The container is compared by address,
// not by contents. IsEmpty rests on this too, so a field left out here would go unchecked in both.
bool SameRecord(const MapDib& a, const MapDib& b) {
  return a.reserved0 == b.reserved0 && a.reserved1 == b.reserved1 && a.mapKind == b.mapKind &&
         a.fieldOrder == b.fieldOrder && a.ownsMap == b.ownsMap && a.colorFormat == b.colorFormat &&
         a.width == b.width && a.height == b.height && a.aspectX == b.aspectX &&
         a.aspectY == b.aspectY && a.map == b.map;
}

bool IsEmpty(const MapDib& record) {
  return SameRecord(record, MapDib{});
}

// A record that holds a container it does not own, with every field set, so a
// fill or clear shows which fields it writes.
MapDib UnownedRecord(void* container) {
  MapDib record;
  record.reserved0 = 7;
  record.reserved1 = 8;
  record.mapKind = static_cast<uint32_t>(MapKindDibGlobal);
  record.fieldOrder = 2;
  // Zero here keeps a clear from releasing the container. Tests that need the owned case set it to
  // 1 afterwards.
  record.ownsMap = 0;
  record.colorFormat = 1;
  record.width = 11;
  record.height = 12;
  record.aspectX = 13;
  record.aspectY = 14;
  record.map = container;
  return record;
}

// The header and pixels of a packed bitmap, read under a lock.
struct BitmapContents {
  PackedBitmapHeader header;
  std::vector<uint8_t> pixels;
  // Size of the whole block, header included.
  size_t blockBytes;
};

// Copies everything out, so the checks can run after the block is unlocked. If the lock fails,
// only blockBytes is set and the header and pixels stay empty. The block must be at least as large
// as the header, because the pixel range runs from the header's end to the block's end.
BitmapContents ReadBitmap(HGLOBAL block) {
  BitmapContents contents{};
  contents.blockBytes = GlobalSize(block);
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
  if (bytes == nullptr) return contents;
  std::memcpy(&contents.header, bytes, sizeof contents.header);
  contents.pixels.assign(bytes + sizeof contents.header, bytes + contents.blockBytes);
  GlobalUnlock(block);
  return contents;
}

// The first three fields are the request and the others are what must come back. In the YV12 cases
// with an even height, pixelBytes exceeds rows times row bytes by half a row: 5 x 4 gives 40
// bytes, while 2 rows of 16 take 32.
struct BitmapCase {
  int width, height, bitCount;
  int colorFormat;
  int32_t rows;         // biHeight
  uint16_t bitsStored;  // biBitCount
  uint32_t pixelBytes;
};

// Row bytes are the row's bits rounded up to 32; the YV12 container (12 bits) is
// 24-bit, (height + 1) / 2 rows, with half the row bytes times (height + 1).
const BitmapCase kBitmapCases[] = {
    {640, 480, 24, ColorFormat24, 480, 24, 921600},
    {640, 480, 32, ColorFormat32, 480, 32, 1228800},
    {640, 480, 16, ColorFormat16, 480, 16, 614400},
    {640, 480, 12, ColorFormatYV12, 240, 24, 461760},  // 1920 * 481 / 2
    {640, 481, 12, ColorFormatYV12, 241, 24, 462720},  // 1920 * 482 / 2
    {3, 2, 24, ColorFormat24, 2, 24, 24},              // rows of 9 bytes padded to 12
    {1, 1, 16, ColorFormat16, 1, 16, 4},
    {5, 3, 12, ColorFormatYV12, 2, 24, 32},  // 16 * 4 / 2
    {5, 4, 12, ColorFormatYV12, 2, 24, 40},  // 16 * 5 / 2
    {1, 1, 12, ColorFormatYV12, 1, 24, 4},
};

// The second argument of FreeMapDib asks for a clear before the record is deleted. A null record
// is accepted with either value.
TEST(CreateNewMapDibTest, GivesAnEmptyRecordThatFreeMapDibTakesBack) {
  MapDib* record = CreateNewMapDib();
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(IsEmpty(*record));
  FreeMapDib(record, 1);
  FreeMapDib(nullptr, 1);  // nothing to free
  FreeMapDib(nullptr, 0);
}

TEST(FillMapDibWithNewMapTest, MakesPackedBitmapsOfTheAskedSize) {
  for (const BitmapCase& c : kBitmapCases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bitCount);
    // Starts dirty, so the zeros expected below show that the fill resets fields rather than
    // leaving them alone.
    MapDib record = UnownedRecord(nullptr);
    ASSERT_EQ(FillMapDibWithNewMap(&record, MapKindDibGlobal, c.width, c.height, c.bitCount, 16, 9),
              1);
    EXPECT_EQ(record.reserved0, 0u);
    EXPECT_EQ(record.reserved1, 0u);
    EXPECT_EQ(record.mapKind, static_cast<uint32_t>(MapKindDibGlobal));
    EXPECT_EQ(record.fieldOrder, 0);
    // Ownership is what lets ClearMapDibData release the block at the end of the round.
    EXPECT_EQ(record.ownsMap, 1);
    EXPECT_EQ(record.colorFormat, c.colorFormat);
    EXPECT_EQ(record.width, c.width);
    // The record keeps the height that was asked for, while the bitmap header holds the
    // container's rows: 640 x 481 at 12 bits gives 481 here and 241 in biHeight.
    EXPECT_EQ(record.height, c.height);
    EXPECT_EQ(record.aspectX, 16);
    EXPECT_EQ(record.aspectY, 9);
    ASSERT_NE(record.map, nullptr);

    const BitmapContents bitmap = ReadBitmap(record.map);
    EXPECT_EQ(bitmap.blockBytes, 40u + c.pixelBytes);
    EXPECT_EQ(bitmap.header.biSize, 40u);
    EXPECT_EQ(bitmap.header.biWidth, c.width);
    EXPECT_EQ(bitmap.header.biHeight, c.rows);
    EXPECT_EQ(bitmap.header.biPlanes, 1);
    EXPECT_EQ(bitmap.header.biBitCount, c.bitsStored);
    EXPECT_EQ(bitmap.header.biCompression, 0u);  // no colour masks: 16 bits read as 5-5-5
    EXPECT_EQ(bitmap.header.biSizeImage, c.pixelBytes);
    EXPECT_EQ(bitmap.header.biXPelsPerMeter, 0);
    EXPECT_EQ(bitmap.header.biYPelsPerMeter, 0);
    EXPECT_EQ(bitmap.header.biClrUsed, 0u);
    EXPECT_EQ(bitmap.header.biClrImportant, 0u);
    // Checks length and content together: the block ends right after the pixels, and they all
    // start as zero.
    EXPECT_EQ(bitmap.pixels, std::vector<uint8_t>(c.pixelBytes, 0));
#ifndef _WIN32
    // ReadBitmap undoes its own lock, so a count above zero would come from the fill.
    EXPECT_EQ(portable::GlobalLockCountForTesting(record.map), 0);  // returned unlocked
#endif
    ClearMapDibData(&record);
    EXPECT_TRUE(IsEmpty(record));
  }
}

TEST(CreateDibGlobalTest, ByBitCountKnowsOnly12To32) {
  const int kRefused[] = {0, 1, 8, 15, 31, 64, -24};
  for (int bitCount : kRefused) {
    EXPECT_EQ(CreateDibGlobalByBitCount(4, 4, bitCount), nullptr) << bitCount;
  }
  // The plain creator itself takes any bit count of 1 to 32.
  HGLOBAL oneBit = CreateDibGlobal(33, 2, 1);
  ASSERT_NE(oneBit, nullptr);
  // The total leaves no room for a colour table, even at 1 bit per pixel: 2 rows of 8 bytes follow
  // the header directly.
  EXPECT_EQ(GlobalSize(oneBit), 40u + 16u);  // 33 bits round up to 8 bytes a row
  GlobalFree(oneBit);
  // 0 and 33 are the nearest values outside the accepted range.
  EXPECT_EQ(CreateDibGlobal(4, 4, 0), nullptr);
  EXPECT_EQ(CreateDibGlobal(4, 4, 33), nullptr);
}

struct RefusedSize {
  int width, height, bitCount;
};

// Sides below 1 and blocks too large for signed 32-bit sizes give no container
// (1 x -1 at 24 bits would otherwise put a 40-byte header into 36 bytes).
const RefusedSize kRefusedSizes[] = {
    {1, -1, 24},
    {0, 10, 24},
    {10, 0, 12},
    {-5, 5, 32},
    {5, -5, 12},
    {1, INT32_MIN, 16},
    {65536, 65536, 32},
    {INT32_MAX, 1, 32},
    {1, INT32_MAX, 12},
    {1, 536870902, 24},  // 40 + 2147483608 bytes
    {INT32_MAX, INT32_MAX, 12},
};

// Each size goes through the fill and through the creator by bit count, and both must refuse it.
// The tightest case is 1 x 536870902 at 24 bits: rows of 4 bytes make 2147483608, and the 40-byte
// header brings that to 2147483648, one more than a signed 32-bit size can hold.
TEST(FillMapDibWithNewMapTest, RefusesSidesBelowOneAndOversizedBlocks) {
#ifndef _WIN32
  const int liveBefore = portable::LiveGlobalBlocksForTesting();
#endif
  for (const RefusedSize& c : kRefusedSizes) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bitCount);
    MapDib record = UnownedRecord(nullptr);
    EXPECT_EQ(FillMapDibWithNewMap(&record, MapKindDibGlobal, c.width, c.height, c.bitCount, 0, 0),
              0);
    // A refused fill still empties the record, so none of the dirty values survive.
    EXPECT_TRUE(IsEmpty(record));
    EXPECT_EQ(CreateDibGlobalByBitCount(c.width, c.height, c.bitCount), nullptr);
  }
  // The YV12 creator checks the sides itself, without relying on its callers.
  EXPECT_EQ(CreateYV12DibGlobal(0, 4), nullptr);
  EXPECT_EQ(CreateYV12DibGlobal(4, -1), nullptr);
#ifndef _WIN32
  EXPECT_EQ(portable::LiveGlobalBlocksForTesting(), liveBefore);
#endif
}

TEST(FillMapDibWithNewMapTest, ReportsFailureForNoRecordAndForKindsItCannotMake) {
  EXPECT_EQ(FillMapDibWithNewMap(nullptr, MapKindDibGlobal, 4, 4, 24, 0, 0), 0);
  // The kind is passed as a signed int. The last value does not fit one, and a braced list rejects
  // narrowing, hence the cast.
  const int kKinds[] = {
      MapKindPixMap, MapKindRawRecord, MapKindNone, 0, 0x12345678, static_cast<int>(0xABCDEF05)};
  for (int kind : kKinds) {
    MapDib record = UnownedRecord(nullptr);
    EXPECT_EQ(FillMapDibWithNewMap(&record, kind, 4, 4, 24, 1, 1), 0) << std::hex << kind;
    EXPECT_TRUE(IsEmpty(record)) << std::hex << kind;
  }
}

// The 4 x 4 size is valid, so the bit count alone causes the refusal.
TEST(FillMapDibWithNewMapTest, RefusesBitCountsWithoutAContainer) {
  const int kBitCounts[] = {8, 0, 15, 64, -16};
  for (int bitCount : kBitCounts) {
    MapDib record = UnownedRecord(nullptr);
    EXPECT_EQ(FillMapDibWithNewMap(&record, MapKindDibGlobal, 4, 4, bitCount, 0, 0), 0) << bitCount;
    EXPECT_TRUE(IsEmpty(record));
  }
}

TEST(ClearMapDibDataTest, LeavesContainersItDoesNotOwn) {
  HGLOBAL block = CreateDibGlobal(4, 4, 24);
  ASSERT_NE(block, nullptr);
  MapDib record = UnownedRecord(block);
  ClearMapDibData(&record);
  EXPECT_TRUE(IsEmpty(record));
  // 4 pixels of 3 bytes make rows of 12 with no padding, and 4 rows make 48.
  EXPECT_EQ(GlobalSize(block), 40u + 48u);  // still there
  ClearMapDibData(nullptr);

  // A kind without a release frees nothing, owned or not.
  record = UnownedRecord(block);
  record.mapKind = static_cast<uint32_t>(MapKindRawRecord);
  // Owned this time, so it is the kind alone that keeps the block alive.
  record.ownsMap = 1;
  ClearMapDibData(&record);
  EXPECT_TRUE(IsEmpty(record));
  EXPECT_EQ(GlobalSize(block), 40u + 48u);

  // FreeMapDib without clearing deletes the record alone.
  MapDib* created = CreateNewMapDib();
  ASSERT_NE(created, nullptr);
  *created = UnownedRecord(block);
  // Kind and ownership would both let a clear free the block, so its survival shows that a zero
  // second argument skips the clear. The test must then free the block itself.
  created->ownsMap = 1;
  FreeMapDib(created, 0);
  EXPECT_EQ(GlobalSize(block), 40u + 48u);
  GlobalFree(block);
}

#ifndef _WIN32

TEST(ClearMapDibDataTest, FreesAnOwnedBitmap) {
  const int liveBefore = portable::LiveGlobalBlocksForTesting();
  MapDib* record = CreateNewMapDib();
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(FillMapDibWithNewMap(record, MapKindDibGlobal, 8, 8, 32, 0, 0), 1);
  EXPECT_EQ(portable::LiveGlobalBlocksForTesting(), liveBefore + 1);
  ClearMapDibData(record);
  EXPECT_TRUE(IsEmpty(*record));
  EXPECT_EQ(portable::LiveGlobalBlocksForTesting(), liveBefore);

  // A cleared record can be filled again. This time FreeMapDib does the clear and the delete in
  // one call, and the pointer is dead afterwards.
  ASSERT_EQ(FillMapDibWithNewMap(record, MapKindDibGlobal, 8, 8, 32, 0, 0), 1);
  FreeMapDib(record, 1);
  EXPECT_EQ(portable::LiveGlobalBlocksForTesting(), liveBefore);
}

TEST(FillMapDibWithNewMapTest, ClearsTheRecordBeforeMakingTheNewContainer) {
  const int liveBefore = portable::LiveGlobalBlocksForTesting();
  MapDib record{};
  ASSERT_EQ(FillMapDibWithNewMap(&record, MapKindDibGlobal, 8, 8, 24, 0, 0), 1);
  // Refilling frees the old block first: with the new allocation failing, neither
  // block is left and the record is empty.
  portable::FailNextGlobalAllocsForTesting(1);
  EXPECT_EQ(FillMapDibWithNewMap(&record, MapKindDibGlobal, 8, 8, 24, 0, 0), 0);
  // Resets the failure counter, so that a failure the fill did not use up cannot hit a later
  // allocation.
  portable::FailNextGlobalAllocsForTesting(0);
  EXPECT_TRUE(IsEmpty(record));
  // Back at the starting count: the first block is gone and no second one was made.
  EXPECT_EQ(portable::LiveGlobalBlocksForTesting(), liveBefore);

  // A failed kind clears too.
  ASSERT_EQ(FillMapDibWithNewMap(&record, MapKindDibGlobal, 8, 8, 24, 0, 0), 1);
  EXPECT_EQ(FillMapDibWithNewMap(&record, MapKindPixMap, 8, 8, 24, 0, 0), 0);
  EXPECT_TRUE(IsEmpty(record));
  EXPECT_EQ(portable::LiveGlobalBlocksForTesting(), liveBefore);
}

#endif  // !_WIN32

// Sibling images: created and freed through the binding of this module.
class SiblingImageTest : public ::testing::Test {
 protected:
  // Detaches first, so a binding left by an earlier test cannot be mistaken for the one made here.
  // Bind comes last because it needs module_ to be open.
  void SetUp() override {
    ModuleDetach();
    ASSERT_TRUE(module_.ok());
    ASSERT_TRUE(sibling_.ok());
    liveImages_ = sibling_.Function<int (*)()>("MvxFixtureLiveImages");
    ASSERT_NE(liveImages_, nullptr);
    Bind();
  }
  void TearDown() override {
    ModuleDetach();
    GlobalModuleInstance = nullptr;
  }
  // Also called in the middle of a test, to restore the binding after a detach.
  void Bind() {
    ModuleAttach(module_.instance());
    ASSERT_NE(GlobalMvxLibrary, nullptr);
  }

  test::ModuleBesideCompleteSibling module_;
  // Held open here, so images outlive a detach of the binding.
  test::LoadedModule sibling_{test::CompleteSiblingPath()};
  // Points into the code of sibling_, so it may be called only while that library is held open.
  int (*liveImages_)() = nullptr;
};

// The last three fields are expected values of the image. Pitch is the row's bytes rounded up to
// 4: 5 pixels of 2 bytes take 10 and become 12.
struct ImageCase {
  int width, height, bitCount;
  int colorFormat;
  uint32_t bytesPerPixel;
  int32_t rows, pitch;
};

// The stand-in makes 12-bit images as 24-bit containers of (height + 1) / 2 rows.
const ImageCase kImageCases[] = {
    {640, 480, 24, ColorFormat24, 3, 480, 1920},
    {640, 480, 32, ColorFormat32, 4, 480, 2560},
    {5, 3, 16, ColorFormat16, 2, 3, 12},
    {640, 481, 12, ColorFormatYV12, 3, 241, 1920},
};

TEST_F(SiblingImageTest, MakesImagesOfTheAskedSizeWhileBound) {
  for (const ImageCase& c : kImageCases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bitCount);
    const int liveBefore = liveImages_();
    MapDib record = UnownedRecord(nullptr);
    ASSERT_EQ(FillMapDibWithNewMap(&record, MapKindMvxImage, c.width, c.height, c.bitCount, 4, 3),
              1);
    EXPECT_EQ(liveImages_(), liveBefore + 1);
    EXPECT_EQ(record.mapKind, static_cast<uint32_t>(MapKindMvxImage));
    EXPECT_EQ(record.ownsMap, 1);
    EXPECT_EQ(record.fieldOrder, 0);
    EXPECT_EQ(record.colorFormat, c.colorFormat);
    EXPECT_EQ(record.width, c.width);
    // As with bitmaps, the record keeps the requested height: 481 here, against 241 rows in the
    // image.
    EXPECT_EQ(record.height, c.height);
    EXPECT_EQ(record.aspectX, 4);
    EXPECT_EQ(record.aspectY, 3);
    const auto* image = static_cast<const MvxImage*>(record.map);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->layoutTag, kMvxLayoutTagReadable);
    EXPECT_EQ(image->bytesPerPixel, c.bytesPerPixel);
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.rows);
    EXPECT_EQ(image->pitch, c.pitch);
    EXPECT_NE(image->pixels, nullptr);
    ClearMapDibData(&record);
    EXPECT_TRUE(IsEmpty(record));
    EXPECT_EQ(liveImages_(), liveBefore);
  }
}

TEST_F(SiblingImageTest, FailuresOfTheSiblingAndOfTheBitCountGiveNoContainer) {
  const int liveBefore = liveImages_();
  MapDib record = UnownedRecord(nullptr);
  EXPECT_EQ(FillMapDibWithNewMap(&record, MapKindMvxImage, 0, 4, 24, 0, 0), 0);
  EXPECT_TRUE(IsEmpty(record));
  const int kBitCounts[] = {8, 0, 15, 64};
  for (int bitCount : kBitCounts) {
    // Dirtied anew each round, because the previous refusal left the record empty.
    record = UnownedRecord(nullptr);
    EXPECT_EQ(FillMapDibWithNewMap(&record, MapKindMvxImage, 4, 4, bitCount, 0, 0), 0) << bitCount;
    EXPECT_TRUE(IsEmpty(record));
  }
  EXPECT_EQ(liveImages_(), liveBefore);
}

TEST_F(SiblingImageTest, ImagesAreMadeAndFreedOnlyWhileTheBindingStands) {
  const int liveBefore = liveImages_();
  MapDib record{};
  ASSERT_EQ(FillMapDibWithNewMap(&record, MapKindMvxImage, 16, 16, 24, 0, 0), 1);
  // A plain copy that shares the image pointer. It serves only for comparison and must not be
  // cleared as well, or the image would be released twice.
  const MapDib filled = record;

  ModuleDetach();
  // Without the binding the image cannot be freed: clearing leaves the record.
  ClearMapDibData(&record);
  // The record must stay whole, since it holds the pointer through which the image can be freed
  // later.
  EXPECT_TRUE(SameRecord(record, filled));
  EXPECT_EQ(liveImages_(), liveBefore + 1);
  // Nor can a new one be made.
  MapDib other = UnownedRecord(nullptr);
  EXPECT_EQ(FillMapDibWithNewMap(&other, MapKindMvxImage, 16, 16, 24, 0, 0), 0);
  // This record is emptied although the fill failed: it owned nothing, so its clear did not need
  // the binding.
  EXPECT_TRUE(IsEmpty(other));

  Bind();
  // The same record can be released now that the binding is back. The image outlived the detach
  // because sibling_ kept the library loaded.
  ClearMapDibData(&record);
  EXPECT_TRUE(IsEmpty(record));
  EXPECT_EQ(liveImages_(), liveBefore);

  // Refilling a record frees its image before the new container is made.
  ASSERT_EQ(FillMapDibWithNewMap(&record, MapKindMvxImage, 16, 16, 24, 0, 0), 1);
  // The kind changes from image to bitmap, so the old container has to be released by its old kind
  // before the new kind is written.
  ASSERT_EQ(FillMapDibWithNewMap(&record, MapKindDibGlobal, 16, 16, 24, 0, 0), 1);
  EXPECT_EQ(liveImages_(), liveBefore);
  ClearMapDibData(&record);
}

}  // namespace
}  // namespace korvalis
