/*
 * Builds a pixel area in one of three kinds of storage and lets tests read and write it by display
 * position. The constructor creates the storage and records its pitch and, for a packed bitmap,
 * the offset of the pixels. Memory copies the pixel area out and SetMemory copies one back; the
 * pixel functions work on such copies and find their rows through MemoryRowOf. A container that
 * could not be built leaves map_ null, so ok() has to be checked before anything that touches the
 * pixels.
 */
#include "tests/resize_exports/test_maps.h"

#include <cstdio>
#include <cstring>

#include "tests/support/dib_builder.h"
#include "tests/support/test_surfaces.h"

namespace korvalis::test {

namespace {

// A code that is not listed, PixelFormat32 among them, counts as 4 bytes.
uint32_t BytesOf(int format) {
  switch (format) {
    case PixelFormat8:
      return 1;
    case PixelFormat555:
    case PixelFormat565:
      return 2;
    case PixelFormat24:
      return 3;
    default:
      return 4;
  }
}

// Raw records get rows with a few odd bytes of padding, so row ends are not aligned.
constexpr uint32_t kRawPadding = 5;

}  // namespace

const char* ContainerName(Container container) {
  switch (container) {
    case Container::kPackedBitmap:
      return "packed bitmap";
    case Container::kSurface:
      return "surface";
    default:
      return "raw record";
  }
}

TestMap::TestMap(Container container, uint32_t width, uint32_t height, int format, uint8_t fill)
    : container_(container),
      width_(width),
      height_(height),
      bytesPerPixel_(BytesOf(format)),
      format_(format) {
  switch (container) {
    case Container::kPackedBitmap: {
      DibParams params;
      params.width = static_cast<int32_t>(width);
      // A positive height makes the bitmap bottom-up, which MemoryRowOf relies on when it turns
      // the rows of this kind.
      params.height = static_cast<int32_t>(height);
      params.bitCount = static_cast<uint16_t>(bytesPerPixel_ * 8);
      // A 16-bit bitmap without masks is read as 5-5-5, so 5-6-5 has to carry its three masks.
      if (format == PixelFormat565) {
        params.compression = kBiBitfields;
        params.writeMasks = true;
        params.masks[0] = 0xF800;
        params.masks[1] = 0x07E0;
        params.masks[2] = 0x001F;
      }
      // Bitmap rows are padded to a multiple of four bytes: 7 pixels of 24 bits take 24 bytes, not
      // 21.
      pitch_ = static_cast<uint32_t>(DibPitch(params.width, params.bitCount));
      pixelOffset_ = DibPixelOffset(params);
      const std::vector<uint8_t> pixels(size_t{pitch_} * height, fill);
      map_ = BuildPackedBitmap(params, pixels);
      break;
    }
    case Container::kSurface: {
      const SurfaceMasks masks =
          format == PixelFormat555 ? kMasks555 : DefaultMasks(bytesPerPixel_ * 8);
      IDirectDrawSurface* surface = CreateTestSurface(width, height, bytesPerPixel_ * 8, masks);
      if (surface == nullptr) break;
      SurfaceBytes bytes;
      // map_ is not set yet, so the destructor would not release this surface; it has to happen
      // here.
      if (!LockTestSurface(surface, &bytes)) {
        surface->Release();
        break;
      }
      // The surface chooses its own pitch, and only a lock reveals it. The value kept here sizes
      // the later copies in Memory and SetMemory.
      pitch_ = static_cast<uint32_t>(bytes.pitch);
      std::memset(bytes.bits, fill, size_t{pitch_} * height);
      UnlockTestSurface(surface);
      map_ = surface;
      break;
    }
    case Container::kRawRecord: {
      pitch_ = width * bytesPerPixel_ + kRawPadding;
      rawBytes_.assign(size_t{pitch_} * height, fill);
      // The record points into rawBytes_, so that vector must not be reallocated from here on;
      // SetMemory copies in place for this kind.
      raw_ = RawMapRecord{static_cast<uint32_t>(MapKindRawRecord),
                          static_cast<int32_t>(pitch_),
                          rawBytes_.data(),
                          width,
                          height,
                          0,
                          format};
      map_ = &raw_;
      break;
    }
  }
}

// A raw record lives in the members and needs no release of its own.
TestMap::~TestMap() {
  if (map_ == nullptr) return;
  if (container_ == Container::kPackedBitmap) GlobalFree(static_cast<HGLOBAL>(map_));
  if (container_ == Container::kSurface) static_cast<IDirectDrawSurface*>(map_)->Release();
}

int TestMap::kind() const {
  switch (container_) {
    case Container::kPackedBitmap:
      return MapKindDibGlobal;
    case Container::kSurface:
      return MapKindDDSurface;
    default:
      return MapKindRawRecord;
  }
}

// Fields not set here stay zero. The record borrows map_, so it must not be used after this object
// is gone.
MapDib TestMap::Record(int fieldOrder, int aspectX, int aspectY) const {
  MapDib record{};
  record.mapKind = static_cast<uint32_t>(kind());
  record.fieldOrder = fieldOrder;
  record.width = static_cast<int32_t>(width_);
  record.height = static_cast<int32_t>(height_);
  record.aspectX = aspectX;
  record.aspectY = aspectY;
  record.map = map_;
  return record;
}

// Returns a copy, so changes to it reach the container only through SetMemory. A surface that
// cannot be locked gives an empty vector.
std::vector<uint8_t> TestMap::Memory() const {
  const size_t bytes = size_t{pitch_} * height_;
  switch (container_) {
    case Container::kPackedBitmap: {
      const std::vector<uint8_t> block = GlobalBytes(static_cast<HGLOBAL>(map_));
      return std::vector<uint8_t>(block.begin() + static_cast<ptrdiff_t>(pixelOffset_),
                                  block.begin() + static_cast<ptrdiff_t>(pixelOffset_ + bytes));
    }
    case Container::kSurface: {
      auto* surface = static_cast<IDirectDrawSurface*>(map_);
      SurfaceBytes locked;
      if (!LockTestSurface(surface, &locked)) return {};
      std::vector<uint8_t> out(locked.bits, locked.bits + bytes);
      UnlockTestSurface(surface);
      return out;
    }
    default:
      return rawBytes_;
  }
}

// Bytes of any other size than the pixel area are dropped without a write.
void TestMap::SetMemory(const std::vector<uint8_t>& bytes) {
  const size_t count = size_t{pitch_} * height_;
  if (bytes.size() != count) return;
  switch (container_) {
    case Container::kPackedBitmap: {
      auto* block = static_cast<uint8_t*>(GlobalLock(static_cast<HGLOBAL>(map_)));
      std::memcpy(block + pixelOffset_, bytes.data(), count);
      GlobalUnlock(static_cast<HGLOBAL>(map_));
      break;
    }
    case Container::kSurface: {
      auto* surface = static_cast<IDirectDrawSurface*>(map_);
      SurfaceBytes locked;
      if (!LockTestSurface(surface, &locked)) return;
      std::memcpy(locked.bits, bytes.data(), count);
      UnlockTestSurface(surface);
      break;
    }
    default:
      std::memcpy(rawBytes_.data(), bytes.data(), count);
      break;
  }
}

// With 5 rows, display row 0 of a packed bitmap is memory row 4; the other kinds keep their order.
uint32_t TestMap::MemoryRowOf(uint32_t displayRow) const {
  return container_ == Container::kPackedBitmap ? height_ - 1 - displayRow : displayRow;
}

std::vector<uint8_t> TestMap::PixelAt(uint32_t x, uint32_t y) const {
  const std::vector<uint8_t> memory = Memory();
  // In a 6 x 5 packed bitmap of 24 bits (pitch 20), pixel (2, 1) is in memory row 3, at byte 3 *
  // 20 + 2 * 3 = 66.
  const size_t at = size_t{MemoryRowOf(y)} * pitch_ + size_t{x} * bytesPerPixel_;
  return std::vector<uint8_t>(memory.begin() + static_cast<ptrdiff_t>(at),
                              memory.begin() + static_cast<ptrdiff_t>(at + bytesPerPixel_));
}

std::vector<uint8_t> TestMap::DisplayPixels() const {
  const std::vector<uint8_t> memory = Memory();
  const size_t rowBytes = size_t{width_} * bytesPerPixel_;
  std::vector<uint8_t> out;
  out.reserve(rowBytes * height_);
  for (uint32_t y = 0; y < height_; ++y) {
    const size_t at = size_t{MemoryRowOf(y)} * pitch_;
    out.insert(out.end(), memory.begin() + static_cast<ptrdiff_t>(at),
               memory.begin() + static_cast<ptrdiff_t>(at + rowBytes));
  }
  return out;
}

void TestMap::FillDisplay(
    const std::function<void(uint32_t x, uint32_t y, uint8_t* pixel)>& pixel) {
  // Starting from the present bytes keeps the row padding as it was when the whole area is written
  // back.
  std::vector<uint8_t> memory = Memory();
  for (uint32_t y = 0; y < height_; ++y) {
    uint8_t* row = memory.data() + size_t{MemoryRowOf(y)} * pitch_;
    for (uint32_t x = 0; x < width_; ++x) pixel(x, y, row + size_t{x} * bytesPerPixel_);
  }
  SetMemory(memory);
}

std::string HexBytes(const uint8_t* bytes, size_t count) {
  std::string out;
  // Two digits, a space and the terminator fill the buffer exactly; the text therefore ends in a
  // space unless count is 0.
  char buffer[4];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(buffer, sizeof buffer, "%02X ", bytes[i]);
    out += buffer;
  }
  return out;
}

}  // namespace korvalis::test
