// The DirectDraw object of the portable platform: one process-wide display mode,
// cooperative levels, and off-screen system-memory surfaces made from descriptions.
// It imitates the DirectDraw the Windows build runs on: no surface before a
// cooperative level, full screen only with a window, a 5-5-5 display reported as
// 16 bits with 5-5-5 masks.
#include <cstddef>
#include <cstring>
#include <new>

#include "platform/portable/ddraw.h"

namespace {

// bitCount is the storage size, so 5-5-5 and 5-6-5 both say 16 and differ only in their masks.
struct DisplayMode {
  DWORD bitCount;
  DWORD red, green, blue;
};

// Shared by all the objects and guarded by no lock.
DisplayMode gDisplay = {32, 0xFF0000, 0x00FF00, 0x0000FF};
int gLiveObjects = 0;
DDSURFACEDESC gLastCreateDesc{};
int gCreateSurfaceCalls = 0;

constexpr DWORD kDisplayWidth = 1024;
constexpr DWORD kDisplayHeight = 768;

// One body serves both description versions because the fields it sets have the same names. The
// memset also wipes the caller's dwSize, so callers check it beforehand and it is written again
// here.
template <typename Desc>
void DescribeDisplay(Desc* desc) {
  std::memset(desc, 0, sizeof *desc);
  desc->dwSize = sizeof *desc;
  desc->dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
  desc->dwWidth = kDisplayWidth;
  desc->dwHeight = kDisplayHeight;
  // 4096 bytes at 32 bits, 3072 at 24 and 2048 at 16.
  desc->lPitch = static_cast<LONG>(kDisplayWidth * (gDisplay.bitCount / 8));
  desc->dwRefreshRate = 60;
  desc->ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  desc->ddpfPixelFormat.dwFlags = DDPF_RGB;
  desc->ddpfPixelFormat.dwRGBBitCount = gDisplay.bitCount;
  desc->ddpfPixelFormat.dwRBitMask = gDisplay.red;
  desc->ddpfPixelFormat.dwGBitMask = gDisplay.green;
  desc->ddpfPixelFormat.dwBBitMask = gDisplay.blue;
}

// One object answers for both interface versions with a single reference count. QueryInterface,
// AddRef, Release and SetCooperativeLevel each override the method of both bases, while
// CreateSurface and GetDisplayMode are told apart by their description type. The two bases lie at
// different addresses, so a pointer handed out as void* must first be cast to the interface asked
// for.
class MemoryDirectDraw final : public IDirectDraw, public IDirectDraw7 {
 public:
  MemoryDirectDraw() { ++gLiveObjects; }

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    // IUnknown is a base twice over; answering with the IDirectDraw one each time keeps the
    // object's identity pointer constant, as COM requires.
    if (iid == IID_IUnknown || iid == IID_IDirectDraw) {
      *out = static_cast<IDirectDraw*>(this);
    } else if (iid == IID_IDirectDraw7) {
      *out = static_cast<IDirectDraw7*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    ++refs_;
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is kept in a local because refs_ is gone once the object deletes itself.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, IUnknown* outer) override {
    if (out == nullptr) return E_INVALIDARG;
    *out = nullptr;
    if (desc == nullptr || outer != nullptr || desc->dwSize != sizeof(DDSURFACEDESC)) {
      return E_INVALIDARG;
    }
    return CreateFrom(*desc, out);
  }
  HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** out, IUnknown* outer) override {
    if (out == nullptr) return E_INVALIDARG;
    *out = nullptr;
    if (desc == nullptr || outer != nullptr || desc->dwSize != sizeof(DDSURFACEDESC2)) {
      return E_INVALIDARG;
    }
    // The version 1 form: the same fields up to the capabilities.
    DDSURFACEDESC v1;
    std::memcpy(&v1, desc, offsetof(DDSURFACEDESC, ddsCaps));
    // The copied size is that of the version 2 record and has to be replaced.
    v1.dwSize = sizeof v1;
    v1.ddsCaps.dwCaps = desc->ddsCaps.dwCaps;
    IDirectDrawSurface* surface = nullptr;
    const HRESULT result = CreateFrom(v1, &surface);
    if (FAILED(result)) return result;
    void* v7 = nullptr;
    // The query adds a second reference and the Release below gives back the one from creation,
    // which leaves the caller exactly one.
    surface->QueryInterface(IID_IDirectDrawSurface7, &v7);
    surface->Release();
    *out = static_cast<IDirectDrawSurface7*>(v7);
    return S_OK;
  }

  HRESULT GetDisplayMode(DDSURFACEDESC* desc) override {
    if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC)) return E_INVALIDARG;
    DescribeDisplay(desc);
    return S_OK;
  }
  // The version 7 object takes either description size.
  HRESULT GetDisplayMode(DDSURFACEDESC2* desc) override {
    if (desc == nullptr) return E_INVALIDARG;
    // dwSize is the first field of both records, so it can be read before the version is known. A
    // caller with the smaller record then gets only that many bytes written.
    if (desc->dwSize == sizeof(DDSURFACEDESC)) {
      DescribeDisplay(reinterpret_cast<DDSURFACEDESC*>(desc));
      return S_OK;
    }
    if (desc->dwSize != sizeof(DDSURFACEDESC2)) return E_INVALIDARG;
    DescribeDisplay(desc);
    return S_OK;
  }

  HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
    // Full screen needs the exclusive flag and a window; otherwise the normal flag is required and
    // exclusive is refused. So 0x11 with a window and 0x8 without one pass, while 0x10 and 0x18
    // fail. A refused call keeps the earlier level.
    if (flags & DDSCL_FULLSCREEN) {
      if (!(flags & DDSCL_EXCLUSIVE) || window == nullptr) return E_INVALIDARG;
    } else if (!(flags & DDSCL_NORMAL) || (flags & DDSCL_EXCLUSIVE)) {
      return E_INVALIDARG;
    }
    // Accepted flags are nonzero, which lets CreateFrom read 0 as no level set yet.
    level_ = flags;
    return S_OK;
  }

  DWORD level() const { return level_; }

 private:
  // Private, so that objects end through Release and not by a delete from outside.
  ~MemoryDirectDraw() { --gLiveObjects; }

  HRESULT CreateFrom(const DDSURFACEDESC& desc, IDirectDrawSurface** out) {
    // Recorded ahead of the checks below, so a description they refuse is still visible to tests.
    gLastCreateDesc = desc;
    ++gCreateSurfaceCalls;
    if (level_ == 0) return DDERR_NOCOOPERATIVELEVELSET;
    constexpr DWORD kSized = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    // All three flags must be present: 0x7 passes, while 0x5, which lacks the height, does not.
    if ((desc.dwFlags & kSized) != kSized) return E_INVALIDARG;
    // Only off-screen plain surfaces exist here.
    if (!(desc.ddsCaps.dwCaps & DDSCAPS_OFFSCREENPLAIN)) return DDERR_UNSUPPORTED;
    DDSURFACEDESC made = desc;
    // Without a format of its own the surface takes the display's, so on a 5-5-5 display it gets
    // 16 bits and the 7C00/03E0/001F masks.
    if (!(desc.dwFlags & DDSD_PIXELFORMAT)) {
      DDSURFACEDESC display;
      DescribeDisplay(&display);
      made.ddpfPixelFormat = display.ddpfPixelFormat;
    }
    return portable::CreateMemorySurface(made, out);
  }

  // The first reference belongs to whoever creates the object, which is why the two create
  // functions do not call AddRef.
  ULONG refs_ = 1;
  DWORD level_ = 0;
};

}  // namespace

HRESULT DirectDrawCreate(GUID*, IDirectDraw** out, IUnknown* outer) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  if (outer != nullptr) return E_INVALIDARG;
  auto* object = new (std::nothrow) MemoryDirectDraw();
  if (object == nullptr) return E_OUTOFMEMORY;
  *out = static_cast<IDirectDraw*>(object);
  return S_OK;
}

HRESULT DirectDrawCreateEx(GUID*, void** out, REFIID iid, IUnknown* outer) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  // Only the version 7 interface can be asked for here; the other one comes from DirectDrawCreate
  // or a later QueryInterface.
  if (outer != nullptr || iid != IID_IDirectDraw7) return E_INVALIDARG;
  auto* object = new (std::nothrow) MemoryDirectDraw();
  if (object == nullptr) return E_OUTOFMEMORY;
  *out = static_cast<IDirectDraw7*>(object);
  return S_OK;
}

namespace portable {

// An unknown depth leaves the current mode as it was.
bool SetDisplayModeForTesting(int bitCount) {
  switch (bitCount) {
    case 15:
      gDisplay = {16, 0x7C00, 0x03E0, 0x001F};
      return true;
    case 16:
      gDisplay = {16, 0xF800, 0x07E0, 0x001F};
      return true;
    case 24:
      gDisplay = {24, 0xFF0000, 0x00FF00, 0x0000FF};
      return true;
    case 32:
      gDisplay = {32, 0xFF0000, 0x00FF00, 0x0000FF};
      return true;
    default:
      return false;
  }
}

int LiveDirectDrawObjectsForTesting() {
  return gLiveObjects;
}

// Only objects made here reach these.
DWORD CooperativeLevelForTesting(IDirectDraw* directDraw) {
  return static_cast<MemoryDirectDraw*>(directDraw)->level();
}
DWORD CooperativeLevelForTesting(IDirectDraw7* directDraw) {
  // The static_cast moves the pointer from the second base back to the start of the object; a
  // reinterpret_cast would not.
  return static_cast<MemoryDirectDraw*>(directDraw)->level();
}

DDSURFACEDESC LastCreateSurfaceDescForTesting() {
  return gLastCreateDesc;
}
// Nothing resets the total, so a test should compare the counts before and after its own calls.
int CreateSurfaceCallsForTesting() {
  return gCreateSurfaceCalls;
}

}  // namespace portable
