// In-memory off-screen surfaces: one zero-filled block, rows `pitch` bytes apart.
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/portable/ddraw.h"

namespace {

// Moves only in the constructor and destructor, so a surface whose pixel allocation fails leaves
// the count where it was.
int gLiveSurfaces = 0;

// Both interface bases share one object: a lock, a reference or a pixel written through one is
// seen through the other. The paired overloads differ only in their parameter types and end in the
// same private helpers.
class MemorySurface final : public IDirectDrawSurface, public IDirectDrawSurface7 {
 public:
  static HRESULT Create(const DDSURFACEDESC& desc, MemorySurface** out) {
    const DWORD bitCount = desc.ddpfPixelFormat.dwRGBBitCount;
    const bool knownDepth = bitCount == 1 || bitCount == 2 || bitCount == 4 || bitCount == 8 ||
                            bitCount == 16 || bitCount == 24 || bitCount == 32;
    // The limit on both sides also keeps the pitch small enough for a LONG: 0x8000 pixels at 32
    // bits make 0x20000 bytes.
    if (!knownDepth || desc.dwWidth == 0 || desc.dwHeight == 0 || desc.dwWidth > 0x8000 ||
        desc.dwHeight > 0x8000) {
      return E_INVALIDARG;
    }
    // Bits round up to whole bytes, then the row to a multiple of 8: 10 pixels at 24 bits are 30
    // bytes and get a pitch of 32.
    const uint64_t rowBytes = (uint64_t{desc.dwWidth} * bitCount + 7) / 8;
    const uint64_t pitch = (rowBytes + 7) & ~uint64_t{7};
    auto* surface = new (std::nothrow) MemorySurface();
    if (surface == nullptr) return E_OUTOFMEMORY;
    surface->pixels_ = static_cast<uint8_t*>(std::calloc(1, pitch * desc.dwHeight));
    // The destructor copes with the null pixels_ here, since free accepts null.
    if (surface->pixels_ == nullptr) {
      delete surface;
      return E_OUTOFMEMORY;
    }
    surface->width_ = desc.dwWidth;
    surface->height_ = desc.dwHeight;
    surface->pitch_ = static_cast<LONG>(pitch);
    surface->format_ = desc.ddpfPixelFormat;
    // Describe copies format_ out whole, so its size field must be right whatever the caller put
    // there.
    surface->format_.dwSize = sizeof(DDPIXELFORMAT);
    // Of the requested capabilities only the off-screen flag survives; system memory is always
    // added.
    surface->caps_ = (desc.ddsCaps.dwCaps & DDSCAPS_OFFSCREENPLAIN) | DDSCAPS_SYSTEMMEMORY;
    *out = surface;
    return S_OK;
  }

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    // IUnknown is answered through the same base whichever interface was asked, because COM
    // compares IUnknown pointers to tell whether two interfaces belong to one object.
    if (iid == IID_IUnknown || iid == IID_IDirectDrawSurface) {
      *out = static_cast<IDirectDrawSurface*>(this);
    } else if (iid == IID_IDirectDrawSurface7) {
      *out = static_cast<IDirectDrawSurface7*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    ++refs_;
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // Kept in a local because refs_ is gone once the object deletes itself.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT Blt(RECT* dstRect, IDirectDrawSurface* src, RECT*, DWORD flags,
              DDBLTFX* effects) override {
    // The source only matters as null or not: ColorFill refuses any blit that has one.
    return ColorFill(dstRect, src == nullptr, flags, effects);
  }
  HRESULT Blt(RECT* dstRect, IDirectDrawSurface7* src, RECT*, DWORD flags,
              DDBLTFX* effects) override {
    return ColorFill(dstRect, src == nullptr, flags, effects);
  }
  HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) override { return Describe(desc, false); }
  HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) override { return Describe(desc, false); }
  HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD, HANDLE) override {
    return LockInto(rect, desc);
  }
  HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD, HANDLE) override {
    return LockInto(rect, desc);
  }
  HRESULT Unlock(LPVOID) override { return UnlockSurface(); }
  HRESULT Unlock(RECT*) override { return UnlockSurface(); }

  portable::SurfaceLockCounts counts() const { return counts_; }

 private:
  MemorySurface() { ++gLiveSurfaces; }
  ~MemorySurface() {
    std::free(pixels_);
    --gLiveSurfaces;
  }

  // Gives 0 for 1, 2 and 4 bits, which ColorFill takes as a depth it cannot fill.
  DWORD BytesPerPixel() const { return format_.dwRGBBitCount / 8; }

  // Right and bottom are exclusive and may equal the surface size; empty rectangles pass. The sign
  // and order tests come first, so right and bottom cannot be negative when cast to DWORD.
  bool RectInside(const RECT& r) const {
    return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom &&
           static_cast<DWORD>(r.right) <= width_ && static_cast<DWORD>(r.bottom) <= height_;
  }

  template <typename Desc>
  HRESULT Describe(Desc* desc, bool withSurface) const {
    // The caller must set dwSize to the size of the structure version it passes; a mismatch leaves
    // the structure untouched.
    if (desc == nullptr || desc->dwSize != sizeof(Desc)) return E_INVALIDARG;
    std::memset(desc, 0, sizeof(Desc));
    desc->dwSize = sizeof(Desc);
    desc->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT |
                    (withSurface ? DDSD_LPSURFACE : 0);
    desc->dwWidth = width_;
    desc->dwHeight = height_;
    desc->lPitch = pitch_;
    desc->ddpfPixelFormat = format_;
    desc->ddsCaps.dwCaps = caps_;
    return S_OK;
  }

  template <typename Desc>
  HRESULT LockInto(RECT* rect, Desc* desc) {
    if (desc == nullptr) return E_INVALIDARG;
    // One lock covers the whole surface, so a second is refused even for a separate rectangle.
    if (locked_) return DDERR_SURFACEBUSY;
    if (rect != nullptr && !RectInside(*rect)) return E_INVALIDARG;
    // Set here so that Describe's size check passes; unlike GetSurfaceDesc, a lock does not need
    // the caller to fill it in.
    desc->dwSize = sizeof(Desc);
    Describe(desc, true);
    uint8_t* first = pixels_;
    if (rect != nullptr) {
      // With a pitch of 24 at 16 bits, top 2 and left 3 give 2 * 24 + 3 * 2 = byte 54.
      first += static_cast<size_t>(rect->top) * static_cast<size_t>(pitch_) +
               static_cast<size_t>(rect->left) * (format_.dwRGBBitCount / 8);
    }
    desc->lpSurface = first;
    locked_ = true;
    ++counts_.locks;
    return S_OK;
  }

  HRESULT UnlockSurface() {
    if (!locked_) return DDERR_NOTLOCKED;
    locked_ = false;
    ++counts_.unlocks;
    return S_OK;
  }

  HRESULT ColorFill(RECT* rect, bool noSource, DWORD flags, DDBLTFX* effects) {
    if (!(flags & DDBLT_COLORFILL) || !noSource) return DDERR_UNSUPPORTED;
    if (effects == nullptr) return E_INVALIDARG;
    RECT whole = {0, 0, static_cast<LONG>(width_), static_cast<LONG>(height_)};
    const RECT r = rect != nullptr ? *rect : whole;
    // Stricter than LockInto: an empty rectangle is an error here.
    if (!RectInside(r) || r.left == r.right || r.top == r.bottom) return DDERR_INVALIDRECT;
    const DWORD bpp = BytesPerPixel();
    if (bpp == 0) return DDERR_UNSUPPORTED;
    const DWORD value = effects->dwFillColor;
    for (LONG y = r.top; y < r.bottom; ++y) {
      uint8_t* p = pixels_ + static_cast<size_t>(y) * static_cast<size_t>(pitch_) +
                   static_cast<size_t>(r.left) * bpp;
      for (LONG x = r.left; x < r.right; ++x, p += bpp) {
        // Low byte first: at 24 bits the value 0x112233 is stored as 33 22 11, and bits above the
        // pixel's depth are dropped.
        for (DWORD b = 0; b < bpp; ++b) p[b] = static_cast<uint8_t>(value >> (8 * b));
      }
    }
    return S_OK;
  }

  // Starts at 1 for the creator, who owes the matching Release.
  ULONG refs_ = 1;
  DWORD width_ = 0;
  DWORD height_ = 0;
  LONG pitch_ = 0;
  DDPIXELFORMAT format_{};
  DWORD caps_ = 0;
  uint8_t* pixels_ = nullptr;
  bool locked_ = false;
  portable::SurfaceLockCounts counts_{};
};

}  // namespace

namespace portable {

HRESULT CreateMemorySurface(const DDSURFACEDESC& desc, IDirectDrawSurface** out) {
  if (out == nullptr) return E_POINTER;
  MemorySurface* surface = nullptr;
  // On failure surface stays null and the caller's pointer is cleared; on success the first
  // reference passes to the caller.
  const HRESULT result = MemorySurface::Create(desc, &surface);
  *out = SUCCEEDED(result) ? static_cast<IDirectDrawSurface*>(surface) : nullptr;
  return result;
}

SurfaceLockCounts LockCountsForTesting(IDirectDrawSurface* surface) {
  // Only surfaces made by CreateMemorySurface reach here.
  return static_cast<MemorySurface*>(surface)->counts();
}

int LiveSurfacesForTesting() {
  return gLiveSurfaces;
}

}  // namespace portable
