/*
 * Turns five kinds of image container into one common description: first pixel, pitch, size and
 * format. The constructor has Build lock and read the container, apply the rectangle and fill the
 * memory-order fields; only then does it set map, which makes the view valid and the destructor
 * responsible for the release. SetBottomUp and MatchOrientation change just the working pointer
 * and pitch, which Work then hands to a worker. GetMapInfo reads the same containers without a
 * view and gives back any lock it takes before returning.
 */
#include "map/map_view.h"

#include <cstddef>
#include <cstring>

#include "base/rows.h"
#include "map/packed_bitmap.h"

namespace korvalis {

#if UINTPTR_MAX == 0xFFFFFFFFu
// Checked only where pointers are 32 bits wide, because bits is a pointer and a wider one would
// move the fields behind it.
static_assert(sizeof(RawMapRecord) == 28 && offsetof(RawMapRecord, bits) == 8 &&
                  offsetof(RawMapRecord, width) == 12 && offsetof(RawMapRecord, format) == 24,
              "RawMapRecord crosses the interface with seven 32-bit fields");
#endif

namespace {

// What a view reads from its container before the rectangle is applied.
struct Container {
  uint8_t* bits;
  int32_t pitch;
  int64_t width;
  int64_t height;
  int32_t format;
  bool leftOffset;  // the first pixel already lies right of its memory row's start
};

// Two bytes per pixel become the separate 5-6-5 code; other byte counts serve as the format code
// unchanged, so 3 gives 3.
int MvxFormat(uint32_t bytesPerPixel) {
  return bytesPerPixel == 2 ? PixelFormat565 : static_cast<int>(bytesPerPixel);
}

// dwRGBBitCount / 8, with the two 16-bit mask sets; 0 with other 16-bit masks.
bool SurfaceFormat(const DDSURFACEDESC& desc, int32_t* format) {
  const DDPIXELFORMAT& pf = desc.ddpfPixelFormat;
  const int32_t bytes = static_cast<int32_t>(pf.dwRGBBitCount / 8);
  // Two-byte pixels come in more than one channel layout, so the masks decide and unknown ones
  // fail. Other depths go by size alone: 24 bits give 24 / 8 = 3.
  if (bytes == 2) {
    *format = SixteenBitMaskFormat(pf.dwRBitMask, pf.dwGBitMask, pf.dwBBitMask);
    return *format != 0;
  }
  *format = bytes;
  return true;
}

quickdraw::PixMap* PixMapOf(void* handle) {
  return *static_cast<quickdraw::PixMapHandle>(handle);
}

int PixMapFormat(const quickdraw::PixMap& pixMap) {
  const int bytes = pixMap.pixelSize / 8;
  return bytes == 2 ? PixelFormat565 : bytes;
}

int32_t PixMapPitch(const quickdraw::PixMap& pixMap) {
  // The two top bits of rowBytes are not part of the length: 0x8780 masked with 0x3FFF gives
  // 0x0780, a pitch of 1920 bytes.
  return static_cast<uint16_t>(pixMap.rowBytes) & 0x3FFF;
}

}  // namespace

MapView::MapView(void* container, int passedKind, int passedFieldOrder, RECT* rect,
                 BOOL lockWhole) {
  // After a failure map stays null, so the destructor releases nothing; Build must therefore undo
  // its own lock on each failing path.
  if (!Build(container, passedKind, rect, lockWhole)) return;
  kind = static_cast<uint32_t>(passedKind);
  // A raw record carries a kind of its own, which MatchOrientation goes by. Release goes by the
  // passed kind, so a record marked as a packed bitmap is turned like one but not unlocked.
  mapKind = passedKind == MapKindRawRecord ? static_cast<const RawMapRecord*>(container)->kind
                                           : static_cast<uint32_t>(passedKind);
  map = container;
  fieldOrder = passedFieldOrder;
  workPitch = pitch;
  workBits = bits;
}

MapView::~MapView() {
  if (map != nullptr) Release(kind, map);
}

// The kind comes as an argument because Build calls this before the kind field is set. Kinds that
// take no lock fall through to the default.
void MapView::Release(uint32_t passedKind, void* container) const {
  switch (static_cast<int>(passedKind)) {
    case MapKindDDSurface:
      static_cast<IDirectDrawSurface*>(container)->Unlock(nullptr);
      break;
    case MapKindDibGlobal:
      GlobalUnlock(static_cast<HGLOBAL>(container));
      break;
    case MapKindPixMap:
      QTUnlockPixMap(static_cast<quickdraw::PixMapHandle>(container));
      break;
    default:
      break;
  }
}

bool MapView::Build(void* container, int passedKind, RECT* rect, BOOL lockWhole) {
  if (container == nullptr) return false;
  Container c{};
  // A surface locked with the rectangle has had it checked by Lock itself.
  bool rectChecked = lockWhole != FALSE;
  switch (passedKind) {
    case MapKindMvxImage: {
      const auto* image = static_cast<const MvxImage*>(container);
      if (image->layoutTag != kMvxLayoutTagReadable) return false;
      c = {
          image->pixels, image->pitch, image->width, image->height, MvxFormat(image->bytesPerPixel),
          false};
      break;
    }
    case MapKindDDSurface: {
      auto* surface = static_cast<IDirectDrawSurface*>(container);
      DDSURFACEDESC desc;
      std::memset(&desc, 0, sizeof desc);
      desc.dwSize = sizeof desc;
      // Lock with a rectangle returns the address of the rectangle's corner, which is why the
      // offset step further down leaves surfaces out.
      RECT* lockRect = lockWhole ? nullptr : rect;
      if (FAILED(surface->Lock(lockRect, &desc, DDLOCK_WAIT, nullptr))) return false;
      int32_t surfaceFormat = 0;
      if (!SurfaceFormat(desc, &surfaceFormat)) {
        surface->Unlock(nullptr);
        return false;
      }
      c = {static_cast<uint8_t*>(desc.lpSurface),
           desc.lPitch,
           desc.dwWidth,
           desc.dwHeight,
           surfaceFormat,
           false};
      if (lockRect != nullptr) {
        rectChecked = true;
        // A left of 8 at 4 bytes per pixel starts 32 bytes into the row, so copying a full pitch
        // from there would run into the next row, or past the end on the last one.
        c.leftOffset =
            static_cast<int64_t>(lockRect->left) * FormatBytesPerPixel(surfaceFormat) != 0;
      }
      break;
    }
    case MapKindDibGlobal: {
      HGLOBAL handle = static_cast<HGLOBAL>(container);
      auto* block = static_cast<uint8_t*>(GlobalLock(handle));
      if (block == nullptr) return false;
      PackedBitmapLayout layout;
      if (ReadPackedBitmap(block, GlobalSize(handle), &layout) != PackedBitmapRead::kOk) {
        GlobalUnlock(handle);
        return false;
      }
      c = {block + layout.pixelOffset,
           layout.pitch,
           layout.width,
           layout.height,
           layout.format,
           false};
      break;
    }
    case MapKindPixMap: {
      const quickdraw::PixMap* pixMap = PixMapOf(container);
      if (pixMap == nullptr) {
        QTUnlockPixMap(static_cast<quickdraw::PixMapHandle>(container));
        return false;
      }
      // baseAddr is already the pixel at the bounds' top-left corner.
      c = {pixMap->baseAddr,
           PixMapPitch(*pixMap),
           int64_t{pixMap->bounds.right} - pixMap->bounds.left,
           int64_t{pixMap->bounds.bottom} - pixMap->bounds.top,
           PixMapFormat(*pixMap),
           pixMap->bounds.left != 0};
      break;
    }
    case MapKindRawRecord: {
      const auto* record = static_cast<const RawMapRecord*>(container);
      // The unsigned sides count as signed values, here and against a rectangle.
      c = {
          static_cast<uint8_t*>(record->bits),  record->pitch,  static_cast<int32_t>(record->width),
          static_cast<int32_t>(record->height), record->format, false};
      break;
    }
    default:
      return false;
  }

  // The 64-bit differences cannot overflow: a right of 2147483647 and a left of -1 give
  // 2147483648, which the INT32_MAX test then rejects.
  int64_t left = 0, top = 0, viewWidth = c.width, viewHeight = c.height;
  if (rect != nullptr) {
    left = rect->left;
    top = rect->top;
    viewWidth = int64_t{rect->right} - rect->left;
    viewHeight = int64_t{rect->bottom} - rect->top;
  }
  // Right and bottom are exclusive: in a container 640 wide, a right of 640 passes and 641 fails.
  // Empty and reversed rectangles fail by their size.
  const bool inside =
      rectChecked || rect == nullptr ||
      (rect->left >= 0 && rect->top >= 0 && rect->right <= c.width && rect->bottom <= c.height);
  // Sizes are unsigned fields that must be at least 1 taken as signed values.
  if (!inside || viewWidth < 1 || viewHeight < 1 || viewWidth > INT32_MAX ||
      viewHeight > INT32_MAX) {
    Release(static_cast<uint32_t>(passedKind), container);
    return false;
  }

  const int bytesPerPixel = FormatBytesPerPixel(c.format);
  uint8_t* first = c.bits;
  bool leftOffset = c.leftOffset;
  // With left 10, top 2, a pitch of 1920 and 4 bytes per pixel, the first pixel moves by 2 * 1920
  // + 10 * 4 = 3880 bytes.
  if (rect != nullptr && passedKind != MapKindDDSurface) {
    const int64_t columnBytes = left * bytesPerPixel;
    first = RowAt(first, top, c.pitch);
    first = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(first) +
                                       static_cast<uintptr_t>(static_cast<ptrdiff_t>(columnBytes)));
    leftOffset = leftOffset || columnBytes != 0;
  }
  bits = first;
  pitch = c.pitch;
  width = static_cast<uint32_t>(viewWidth);
  height = static_cast<uint32_t>(viewHeight);
  format = c.format;
  startsAtRowStart_ = !leftOffset;
  return true;
}

// Computed from bits and pitch, not from the working values, so repeating a call does not turn the
// view back. With 480 rows and a pitch of 1920, the turned view starts 479 * 1920 = 919680 bytes
// after bits and steps by -1920.
void MapView::SetBottomUp(bool turned) {
  if (turned) {
    workPitch = -pitch;
    workBits = RowAt(bits, int64_t{height} - 1, pitch);
  } else {
    workPitch = pitch;
    workBits = bits;
  }
}

void MapView::MatchOrientation(const MapView* other) {
  const bool self = mapKind == static_cast<uint32_t>(MapKindDibGlobal);
  const bool peer = other != nullptr && other->mapKind == static_cast<uint32_t>(MapKindDibGlobal);
  // Two packed bitmaps already share a row order and stay unturned. A surface filled from a packed
  // bitmap is turned, so both start at the picture's bottom row.
  SetBottomUp(self != peer);
}

uint32_t MapView::FieldRowBytes() const {
  // For 100 three-byte pixels and a pitch of 304 this gives 304; a view starting further right
  // gets 100 * 3 = 300. AbsPitch keeps a negative pitch from becoming a huge count.
  if (startsAtRowStart_) return AbsPitch(pitch);
  const uint64_t own = uint64_t{width} * static_cast<uint32_t>(FormatBytesPerPixel(format));
  return own > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(own);
}

BOOL GetMapInfo(void* container, int kind, int* width, int* height, int* pitch, int* format) {
  // Decided before the null checks, so an unknown kind returns TRUE even when the other arguments
  // are null.
  switch (kind) {
    case MapKindMvxImage:
    case MapKindDDSurface:
    case MapKindDibGlobal:
    case MapKindPixMap:
    case MapKindRawRecord:
      break;
    default:
      return TRUE;  // nothing written
  }
  if (container == nullptr || width == nullptr || height == nullptr || pitch == nullptr ||
      format == nullptr) {
    return FALSE;
  }
  // Collected in locals so that a failing path leaves all four outputs untouched.
  int32_t w = 0, h = 0, p = 0, f = 0;
  switch (kind) {
    case MapKindMvxImage: {
      const auto* image = static_cast<const MvxImage*>(container);
      w = image->width;
      h = image->height;
      p = image->pitch;
      f = MvxFormat(image->bytesPerPixel);
      break;
    }
    case MapKindDDSurface: {
      auto* surface = static_cast<IDirectDrawSurface*>(container);
      DDSURFACEDESC desc;
      std::memset(&desc, 0, sizeof desc);
      desc.dwSize = sizeof desc;
      if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) return FALSE;
      const bool known = SurfaceFormat(desc, &f);
      // Unlocked before the result is tested, so unusable masks do not leave the surface locked.
      // The description is a local copy and stays readable.
      surface->Unlock(nullptr);
      if (!known) return FALSE;
      w = static_cast<int32_t>(desc.dwWidth);
      h = static_cast<int32_t>(desc.dwHeight);
      p = desc.lPitch;
      break;
    }
    case MapKindDibGlobal: {
      HGLOBAL handle = static_cast<HGLOBAL>(container);
      const auto* block = static_cast<const uint8_t*>(GlobalLock(handle));
      if (block == nullptr) return FALSE;
      PackedBitmapLayout layout;
      const PackedBitmapRead read = ReadPackedBitmap(block, GlobalSize(handle), &layout);
      // Only the numbers in layout are used from here on, so the block can be unlocked before the
      // result is tested.
      GlobalUnlock(handle);
      if (read != PackedBitmapRead::kOk) return FALSE;
      w = layout.width;
      h = layout.height;
      p = layout.pitch;
      f = layout.format;
      break;
    }
    case MapKindPixMap: {
      const quickdraw::PixMap* pixMap = PixMapOf(container);
      if (pixMap == nullptr) return FALSE;
      w = pixMap->bounds.right - pixMap->bounds.left;
      h = pixMap->bounds.bottom - pixMap->bounds.top;
      p = PixMapPitch(*pixMap);
      f = PixMapFormat(*pixMap);
      break;
    }
    case MapKindRawRecord: {
      const auto* record = static_cast<const RawMapRecord*>(container);
      w = static_cast<int32_t>(record->width);
      h = static_cast<int32_t>(record->height);
      p = record->pitch;
      f = record->format;
      break;
    }
  }
  *width = w;
  *height = h;
  *pitch = p;
  *format = f;
  return TRUE;
}

}  // namespace korvalis
