/*
 * Checks the DirectDraw layer from its small helpers up to MapDib records that hold surfaces: it
 * makes surfaces, reads their descriptions and fills them with a colour, then compares sizes,
 * masks, pixels and result codes with tables. The layer keeps module-wide objects, so the
 * DirectDrawTest fixture ends them before and after a test and, in the portable build, compares
 * the counts of live objects and surfaces. Pixels are checked by locking the surface and reading
 * them back as numbers. Two fakes stand in for the platform interfaces where a test has to force a
 * failure or see exactly what was asked for.
 */
#include "map/ddraw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "korvalis.h"

namespace korvalis {
namespace {

// The three channels differ, so a swap of red and blue shows in the result. In 5-6-5 red 0x40 >> 3
// is 8, green 0x80 >> 2 is 32 and blue 0xFF >> 3 is 31, which gives 0x4000 + 0x0400 + 0x001F =
// 0x441F.
constexpr COLORREF kColor = 0x00FF8040;  // red 0x40, green 0x80, blue 0xFF

// ---- Reading surfaces back ------------------------------------------------------

template <typename Surface, typename Desc>
std::vector<uint32_t> ReadPixelsOf(Surface* surface, DWORD bytesPerPixel) {
  // Desc has to be the description type of the Surface version, since Lock takes a pointer to it
  // and dwSize tells the callee which layout it was given. That is why the size is set before the
  // call.
  Desc desc;
  std::memset(&desc, 0, sizeof desc);
  desc.dwSize = sizeof desc;
  std::vector<uint32_t> pixels;
  // A failed lock gives an empty vector instead of a test failure. Callers notice it because they
  // compare the size or the whole vector with a non-empty expectation.
  if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) return pixels;
  for (DWORD y = 0; y < desc.dwHeight; ++y) {
    // Rows start lPitch bytes apart, which may be more than width times bytesPerPixel, so a row's
    // address comes from the pitch and its padding is not read as pixels.
    const auto* row = static_cast<const uint8_t*>(desc.lpSurface) + ptrdiff_t{desc.lPitch} * y;
    for (DWORD x = 0; x < desc.dwWidth; ++x) {
      uint32_t value = 0;
      // The lowest address becomes the lowest byte: a 3-byte pixel stored as FF 80 40 reads as
      // 0x4080FF, the form in which the fill values are written.
      for (DWORD b = 0; b < bytesPerPixel; ++b)
        value |= uint32_t{row[x * bytesPerPixel + b]} << (8 * b);
      pixels.push_back(value);
    }
  }
  surface->Unlock(nullptr);
  return pixels;
}

// Every pixel of the surface, row by row, each read as its bytes in memory order.
std::vector<uint32_t> ReadPixels(IDirectDrawSurface* surface, DWORD bytesPerPixel) {
  return ReadPixelsOf<IDirectDrawSurface, DDSURFACEDESC>(surface, bytesPerPixel);
}
// The version 7 surface needs the larger description; everything else is shared through the
// template.
std::vector<uint32_t> ReadPixels(IDirectDrawSurface7* surface, DWORD bytesPerPixel) {
  return ReadPixelsOf<IDirectDrawSurface7, DDSURFACEDESC2>(surface, bytesPerPixel);
}

// Gives a surface a known background before a partial fill. A failed lock ends this helper only,
// with a fatal failure recorded; the calling test goes on.
void SetAllBytes(IDirectDrawSurface* surface, uint8_t value) {
  using Desc = DDSURFACEDESC;
  Desc desc;
  std::memset(&desc, 0, sizeof desc);
  desc.dwSize = sizeof desc;
  ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), S_OK);
  for (DWORD y = 0; y < desc.dwHeight; ++y) {
    // Writes the full pitch, so the padding after the last pixel of a row is overwritten too.
    std::memset(static_cast<uint8_t*>(desc.lpSurface) + ptrdiff_t{desc.lPitch} * y, value,
                static_cast<size_t>(desc.lPitch));
  }
  surface->Unlock(nullptr);
}

// Gives the value ReadPixels returns for a pixel whose bytes are all the same: 0xEE with 3 bytes
// becomes 0xEEEEEE. It lets the fill test recognise pixels that were left alone.
uint32_t Replicated(uint8_t byte, DWORD bytesPerPixel) {
  uint32_t value = 0;
  for (DWORD b = 0; b < bytesPerPixel; ++b) value |= uint32_t{byte} << (8 * b);
  return value;
}

// Asks for the description without locking the surface, and returns the format by value, so the
// result doesn't depend on the surface staying alive.
DDPIXELFORMAT FormatOf(IDirectDrawSurface* surface) {
  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof desc);
  desc.dwSize = sizeof desc;
  surface->GetSurfaceDesc(&desc);
  return desc.ddpfPixelFormat;
}

// ---- Pure helpers ---------------------------------------------------------------

struct MaskCase {
  uint32_t mask;
  // Bit positions counted from 0. An empty mask gives 0 and 0, the same as mask 1, so code that
  // uses these positions has to tell an empty mask apart by the mask itself.
  int low, high;
};

const MaskCase kMaskCases[] = {
    {0, 0, 0},
    {1, 0, 0},
    {0x80000000u, 31, 31},
    {0xFFFFFFFFu, 0, 31},
    {0xF800, 11, 15},
    {0x07E0, 5, 10},
    {0x001F, 0, 4},
    {0x7C00, 10, 14},
    {0xFF0000, 16, 23},
    {0x3FF00000, 20, 29},
    {0x0A0, 5, 7},
};

// Only the outermost set bits count, not whether the bits between them are set: 0x0A0 has bits 5
// and 7 with a gap at 6 and still gives 5 and 7.
TEST(MaskBitsTest, LowestAndHighestSetBit) {
  for (const MaskCase& c : kMaskCases) {
    EXPECT_EQ(MaskLowBit(c.mask), c.low) << std::hex << c.mask;
    EXPECT_EQ(MaskHighBit(c.mask), c.high) << std::hex << c.mask;
  }
}

// The masks are passed apart from any surface, so the packing can be checked for layouts that the
// surface tests never create, such as 10-bit channels.
struct FillValueCase {
  const char* name;
  COLORREF color;
  DWORD red, green, blue;
  DWORD expected;
};

// Each channel c gives ((c << low) >> (8 - n)) & mask; masks wider than 8 bits take
// the channel shifted up with zero low bits.
const FillValueCase kFillValueCases[] = {
    {"5-6-5", kColor, 0xF800, 0x07E0, 0x001F, 0x441F},
    {"5-5-5", kColor, 0x7C00, 0x03E0, 0x001F, 0x221F},
    {"24-bit", kColor, 0xFF0000, 0x00FF00, 0x0000FF, 0x004080FF},
    {"x4-4-4", kColor, 0x0F00, 0x00F0, 0x000F, 0x048F},
    {"no masks", kColor, 0, 0, 0, 0},
    {"white 5-6-5", 0x00FFFFFF, 0xF800, 0x07E0, 0x001F, 0xFFFF},
    {"byte above blue ignored", 0xFF000000, 0xFF0000, 0x00FF00, 0x0000FF, 0},
    {"10-bit channels", kColor, 0x3FF00000, 0x000FFC00, 0x000003FF, 0x10080000 | 0x3FC},
    {"red in the top byte", 0x000000FF, 0xFF000000, 0, 0, 0xFF000000},
};

// For a 10-bit channel 8 - n is -2, which means two places up: red 0x40 at bit 20 becomes
// 0x10000000, green 0x80 at bit 10 becomes 0x80000 and blue 0xFF becomes 0x3FC. A zero mask
// contributes nothing, so without masks the value is 0.
TEST(FillValueTest, PlacesEachChannelUnderItsMask) {
  for (const FillValueCase& c : kFillValueCases) {
    EXPECT_EQ(FillValueForColor(c.color, c.red, c.green, c.blue), c.expected) << c.name;
  }
}

// ---- The module-wide objects ------------------------------------------------------

class DirectDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the counts are read: objects left by an earlier test would otherwise be
    // part of the baseline and, once released, make the final counts too low.
    DDrawEnd();
#ifndef _WIN32
    portable::SetDisplayModeForTesting(32);
    objectsBefore_ = portable::LiveDirectDrawObjectsForTesting();
    surfacesBefore_ = portable::LiveSurfacesForTesting();
#endif
  }
  // Ends the module's objects first, so what still counts as live afterwards is a reference that
  // the test itself failed to release. The display depth is shared state as well and goes back to
  // 32 for the next test.
  void TearDown() override {
    DDrawEnd();
#ifndef _WIN32
    portable::SetDisplayModeForTesting(32);
    EXPECT_EQ(portable::LiveDirectDrawObjectsForTesting(), objectsBefore_);
    EXPECT_EQ(portable::LiveSurfacesForTesting(), surfacesBefore_);
#endif
  }
  // A failed assertion here leaves this helper but not the test that called it, so a test can't
  // rely on Init to stop it.
  void Init() {
    ASSERT_EQ(DDrawInit(nullptr, 0), S_OK);
  }

  // Baselines taken in SetUp. Comparing against them instead of 0 keeps the tests independent of
  // objects that are alive for other reasons. They stay 0 and unused on Windows.
  int objectsBefore_ = 0;
  int surfacesBefore_ = 0;
};

TEST_F(DirectDrawTest, InitMakesOneObjectUntilEnd) {
  // Starts as a non-null value so that the null check below proves that DDGetDDraw wrote the
  // output. Having no object is still S_OK; only a missing output is an error.
  IDirectDraw* got = reinterpret_cast<IDirectDraw*>(&got);
  EXPECT_EQ(DDGetDDraw(&got), S_OK);
  EXPECT_EQ(got, nullptr);  // none before DDrawInit
  EXPECT_EQ(DDGetDDraw(nullptr), E_FAIL);

  EXPECT_EQ(DDrawInit(nullptr, 0), S_OK);
  EXPECT_EQ(DDGetDDraw(&got), S_OK);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got, GlobalDirectDrawPtr);
#ifndef _WIN32
  EXPECT_EQ(portable::CooperativeLevelForTesting(got), DWORD{DDSCL_NORMAL});
  EXPECT_EQ(portable::LiveDirectDrawObjectsForTesting(), objectsBefore_ + 1);
#endif

  // A second call keeps the first object and its cooperative level.
  EXPECT_EQ(DDrawInit(nullptr, 1), S_OK);
  IDirectDraw* again = nullptr;
  DDGetDDraw(&again);
  EXPECT_EQ(again, got);
#ifndef _WIN32
  EXPECT_EQ(portable::CooperativeLevelForTesting(got), DWORD{DDSCL_NORMAL});
#endif

  EXPECT_EQ(DDrawEnd(), S_OK);
  EXPECT_EQ(GlobalDirectDrawPtr, nullptr);
  EXPECT_EQ(DDrawEnd(), S_OK);  // nothing left to release
}

// The object exists before its cooperative level is set, so a refused level must release it and
// leave the global pointer null. The live count catches a version that clears the pointer but
// keeps the reference.
TEST_F(DirectDrawTest, AFailedCooperativeLevelDropsTheObject) {
  // Full screen needs a window.
  EXPECT_EQ(DDrawInit(nullptr, 1), E_INVALIDARG);
  EXPECT_EQ(GlobalDirectDrawPtr, nullptr);
#ifndef _WIN32
  EXPECT_EQ(portable::LiveDirectDrawObjectsForTesting(), objectsBefore_);
#endif
}

#ifndef _WIN32
TEST_F(DirectDrawTest, FullScreenTakesTheWindowAndTheExclusiveLevel) {
  // The handle is a made-up number that only has to be non-null, which is why this test is limited
  // to the portable build.
  const HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
  EXPECT_EQ(DDrawInit(window, 1), S_OK);
  ASSERT_NE(GlobalDirectDrawPtr, nullptr);
  EXPECT_EQ(portable::CooperativeLevelForTesting(GlobalDirectDrawPtr),
            DWORD{DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE});
}
#endif

// GetGlobalDirectDrawPtr7 needs no DDrawInit: the first call creates the object and sets the
// normal level, and later calls return the same pointer.
TEST_F(DirectDrawTest, TheVersion7ObjectIsMadeOnItsFirstRequest) {
  EXPECT_EQ(GlobalDirectDrawPtr7, nullptr);
  IDirectDraw7* first = GetGlobalDirectDrawPtr7();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetGlobalDirectDrawPtr7(), first);
  EXPECT_EQ(GlobalDirectDrawPtr, nullptr);  // the version 1 object stays DDrawInit's
#ifndef _WIN32
  EXPECT_EQ(portable::CooperativeLevelForTesting(first), DWORD{DDSCL_NORMAL});
  EXPECT_EQ(portable::LiveDirectDrawObjectsForTesting(), objectsBefore_ + 1);
#endif
  // Brings the version 1 object to life next to the version 7 one, so the single DDrawEnd that
  // follows has to release both for the live count to return to its baseline.
  Init();
  EXPECT_EQ(DDrawEnd(), S_OK);
  EXPECT_EQ(GlobalDirectDrawPtr7, nullptr);
#ifndef _WIN32
  EXPECT_EQ(portable::LiveDirectDrawObjectsForTesting(), objectsBefore_);
#endif
}

// A refused argument leaves the output at 77. This differs from a display query that fails, which
// sets the bit count to 0, as a later test with a fake object shows.
TEST_F(DirectDrawTest, BitCountOfTheDisplay) {
  DWORD bits = 77;
  EXPECT_EQ(DDrawGetBitCount(nullptr, &bits), E_INVALIDARG);
  EXPECT_EQ(bits, 77u);
  Init();
  EXPECT_EQ(DDrawGetBitCount(GlobalDirectDrawPtr, nullptr), E_INVALIDARG);
  EXPECT_EQ(DDrawGetBitCount(GlobalDirectDrawPtr, &bits), S_OK);
  // On Windows the depth is whatever the machine uses, so only a lower bound can be checked; exact
  // values are left to the portable build below.
  EXPECT_GE(bits, 8u);
#ifndef _WIN32
  struct ModeCase {
    int mode;
    DWORD bits;
  };
  // Mode 15 is the 5-5-5 layout, which still occupies 16 bits a pixel, so both it and mode 16
  // report 16.
  const ModeCase kModes[] = {{15, 16}, {16, 16}, {24, 24}, {32, 32}};
  for (const ModeCase& c : kModes) {
    ASSERT_TRUE(portable::SetDisplayModeForTesting(c.mode));
    EXPECT_EQ(DDrawGetBitCount(GlobalDirectDrawPtr, &bits), S_OK);
    EXPECT_EQ(bits, c.bits) << c.mode;
  }
#endif
}

// ---- Test doubles of the platform interfaces (portable build) ---------------------

#ifndef _WIN32

// A DirectDraw object whose display mode and surface creation a test controls; it
// keeps the last description it was asked to create.
class FakeDirectDraw final : public IDirectDraw {
 public:
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are fixed numbers because the fakes live on the stack: no Release may destroy them,
  // and code that pairs its calls works unchanged.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  // The call is counted and the description copied before the forced failure is looked at, so a
  // test can inspect what was asked for even when no surface results. On success a real memory
  // surface is made, which the caller must release.
  HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, IUnknown*) override {
    ++createCalls;
    lastDesc = *desc;
    if (FAILED(createResult)) return createResult;
    return portable::CreateMemorySurface(*desc, out);
  }
  HRESULT GetDisplayMode(DDSURFACEDESC* desc) override {
    if (FAILED(displayResult)) return displayResult;
    // Reports 16 bits and a green mask and leaves the other masks alone. Green is enough to tell
    // the layouts apart: 0x07E0 in 5-6-5 against 0x03E0 in 5-5-5.
    desc->ddpfPixelFormat.dwRGBBitCount = 16;
    desc->ddpfPixelFormat.dwGBitMask = displayGreen;
    return displayResult;
  }
  HRESULT SetCooperativeLevel(HWND, DWORD) override { return S_OK; }

  HRESULT createResult = S_OK;
  HRESULT displayResult = S_OK;
  DWORD displayGreen = 0x07E0;
  DDSURFACEDESC lastDesc{};
  int createCalls = 0;
};

// A surface whose two description sizes succeed or fail as a test says.
class FakeSurface final : public IDirectDrawSurface {
 public:
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  // Draws nothing and records the request. It reads the effects without a null check, so it suits
  // colour fills, which pass them, and not plain copies.
  HRESULT Blt(RECT*, IDirectDrawSurface*, RECT*, DWORD flags, DDBLTFX* effects) override {
    ++blts;
    lastFlags = flags;
    lastFill = effects->dwFillColor;
    lastEffectsSize = effects->dwSize;
    return bltResult;
  }
  // The size the caller put in dwSize decides which description answers, and each has its own
  // result code, so a test can let one fail and the other succeed. Any other size is refused, but
  // still counted.
  HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) override {
    ++descCalls;
    if (desc->dwSize == sizeof(DDSURFACEDESC)) {
      lastSmallFlags = desc->dwFlags;
      if (FAILED(smallResult)) return smallResult;
      Describe(desc, 1);
      return S_OK;
    }
    if (desc->dwSize == sizeof(DDSURFACEDESC2)) {
      // The caller passed the larger structure through a version 1 pointer. The cast back is valid
      // because dwSize has just shown which structure it is.
      auto* large = reinterpret_cast<DDSURFACEDESC2*>(desc);
      lastLargeFlags = large->dwFlags;
      if (FAILED(largeResult)) return largeResult;
      Describe(large, 2);
      return S_OK;
    }
    return E_INVALIDARG;
  }
  // Lock and Unlock share one counter and both fail, so a count of 0 proves that the code under
  // test used neither.
  HRESULT Lock(RECT*, DDSURFACEDESC*, DWORD, HANDLE) override {
    ++locks;
    return E_FAIL;
  }
  HRESULT Unlock(LPVOID) override {
    ++locks;
    return E_FAIL;
  }

  // Sizes that tell which description answered: 10 + which, 20 + which, 8 * which.
  template <typename Desc>
  void Describe(Desc* desc, DWORD which) {
    desc->dwWidth = 10 + which;
    desc->dwHeight = 20 + which;
    desc->ddpfPixelFormat.dwRGBBitCount = 8 * which;
    // The masks are 5-6-5 whichever description answers, even though the smaller one reports 8
    // bits. A fill value of 0x441F therefore shows that the masks were used and not the bit count.
    desc->ddpfPixelFormat.dwRBitMask = 0xF800;
    desc->ddpfPixelFormat.dwGBitMask = 0x07E0;
    desc->ddpfPixelFormat.dwBBitMask = 0x001F;
  }

  HRESULT smallResult = S_OK;
  HRESULT largeResult = S_OK;
  HRESULT bltResult = S_OK;
  int descCalls = 0, blts = 0, locks = 0;
  DWORD lastSmallFlags = 0, lastLargeFlags = 0, lastFlags = 0, lastFill = 0, lastEffectsSize = 0;
};

// The display's own error code comes back unchanged, but the output goes from 77 to 0, so a caller
// that ignores the result sees no stale depth.
TEST_F(DirectDrawTest, AFailedDisplayModeGivesABitCountOfZero) {
  FakeDirectDraw fake;
  fake.displayResult = static_cast<HRESULT>(0x88760091);
  DWORD bits = 77;
  EXPECT_EQ(DDrawGetBitCount(&fake, &bits), static_cast<HRESULT>(0x88760091));
  EXPECT_EQ(bits, 0u);
}

// ---- The portable DirectDraw itself ------------------------------------------------

TEST(PortableDirectDrawTest, BehavesLikeTheSystemItStandsFor) {
  IDirectDraw* directDraw = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw, nullptr), S_OK);
  DDSURFACEDESC desc;
  ASSERT_TRUE(DescribeOffscreenSurface(8, 8, 32, 1, &desc));
  // A non-null start value shows that a refused creation writes null to the output.
  IDirectDrawSurface* surface = reinterpret_cast<IDirectDrawSurface*>(&desc);
  // No surface before a cooperative level.
  EXPECT_EQ(directDraw->CreateSurface(&desc, &surface, nullptr), DDERR_NOCOOPERATIVELEVELSET);
  EXPECT_EQ(surface, nullptr);
  EXPECT_EQ(directDraw->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE),
            E_INVALIDARG);
  EXPECT_EQ(directDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL), S_OK);
  ASSERT_EQ(directDraw->CreateSurface(&desc, &surface, nullptr), S_OK);
  surface->Release();

  // The display: 1024 x 768 of the depth set for the test; 5-5-5 counts 16 bits.
  ASSERT_TRUE(portable::SetDisplayModeForTesting(15));
  // The structure is cleared and given its size before the query; a size that fits neither
  // description, such as the 3 tried below, is refused.
  DDSURFACEDESC mode;
  std::memset(&mode, 0, sizeof mode);
  mode.dwSize = sizeof mode;
  ASSERT_EQ(directDraw->GetDisplayMode(&mode), S_OK);
  EXPECT_EQ(mode.dwWidth, 1024u);
  EXPECT_EQ(mode.dwHeight, 768u);
  EXPECT_EQ(mode.ddpfPixelFormat.dwRGBBitCount, 16u);
  EXPECT_EQ(mode.ddpfPixelFormat.dwRBitMask, 0x7C00u);
  EXPECT_EQ(mode.ddpfPixelFormat.dwGBitMask, 0x03E0u);
  EXPECT_EQ(mode.ddpfPixelFormat.dwBBitMask, 0x001Fu);
  EXPECT_FALSE(portable::SetDisplayModeForTesting(8));
  ASSERT_TRUE(portable::SetDisplayModeForTesting(32));
  mode.dwSize = 3;
  EXPECT_EQ(directDraw->GetDisplayMode(&mode), E_INVALIDARG);
  directDraw->Release();

  // The version 7 object, and only by its identifier.
  void* object = &mode;
  EXPECT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw, nullptr), E_INVALIDARG);
  EXPECT_EQ(object, nullptr);
  ASSERT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr), S_OK);
  auto* directDraw7 = static_cast<IDirectDraw7*>(object);
  DDSURFACEDESC2 mode7;
  std::memset(&mode7, 0, sizeof mode7);
  mode7.dwSize = sizeof(DDSURFACEDESC);  // takes either size
  EXPECT_EQ(directDraw7->GetDisplayMode(&mode7), S_OK);
  EXPECT_EQ(mode7.ddpfPixelFormat.dwRGBBitCount, 32u);
  ASSERT_EQ(directDraw7->SetCooperativeLevel(nullptr, DDSCL_NORMAL), S_OK);
  DDSURFACEDESC2 desc7;
  std::memset(&desc7, 0, sizeof desc7);
  // Both descriptions have the same layout up to ddsCaps, where the version 7 one has a larger
  // member. The copy brings the smaller dwSize along, so the size has to be set after it, and the
  // capabilities are copied separately.
  std::memcpy(&desc7, &desc, offsetof(DDSURFACEDESC, ddsCaps));
  desc7.dwSize = sizeof desc7;
  desc7.ddsCaps.dwCaps = desc.ddsCaps.dwCaps;
  IDirectDrawSurface7* surface7 = nullptr;
  ASSERT_EQ(directDraw7->CreateSurface(&desc7, &surface7, nullptr), S_OK);
  // Wipes the request, so the width and depth checked next can only have come from the surface.
  std::memset(&desc7, 0, sizeof desc7);
  desc7.dwSize = sizeof desc7;
  EXPECT_EQ(surface7->GetSurfaceDesc(&desc7), S_OK);
  EXPECT_EQ(desc7.dwWidth, 8u);
  EXPECT_EQ(desc7.ddpfPixelFormat.dwRGBBitCount, 32u);
  surface7->Release();
  directDraw7->Release();
}

#endif  // !_WIN32

// ---- Surface creation ----------------------------------------------------------------

TEST_F(DirectDrawTest, CreateSurfaceNeedsTheObjectAndAnOutput) {
  // The variable holds its own address as a recognisable value. Without a DirectDraw object
  // DDCreateSurface returns E_FAIL and leaves it alone; that check comes first, so a null output
  // also gives E_FAIL until Init has run.
  IDirectDrawSurface* untouched = reinterpret_cast<IDirectDrawSurface*>(&untouched);
  EXPECT_EQ(DDCreateSurface(16, 16, 24, 1, &untouched), E_FAIL);
  EXPECT_EQ(untouched, reinterpret_cast<IDirectDrawSurface*>(&untouched));
  EXPECT_EQ(DDCreateSurface(16, 16, 24, 1, nullptr), E_FAIL);
  Init();
#ifndef _WIN32
  const int callsBefore = portable::CreateSurfaceCallsForTesting();
#endif
  EXPECT_EQ(DDCreateSurface(16, 16, 24, 1, nullptr), E_INVALIDARG);
#ifndef _WIN32
  EXPECT_EQ(portable::CreateSurfaceCallsForTesting(), callsBefore);  // nothing made
#endif
}

TEST_F(DirectDrawTest, CreateSurfaceMakesTheAskedSurface) {
  Init();
  struct Case {
    int bitCount;
    int systemMemory;
  };
  const Case kCases[] = {{24, 1}, {32, 0}, {8, 1}};
  for (const Case& c : kCases) {
    IDirectDrawSurface* surface = nullptr;
    // An odd size makes swapped or rounded sides visible. At 24 bits a row has 37 * 3 = 111 bytes,
    // which is not a multiple of 4.
    ASSERT_EQ(DDCreateSurface(37, 19, c.bitCount, c.systemMemory, &surface), S_OK);
    ASSERT_NE(surface, nullptr);
    DWORD width = 0, height = 0, bits = 0;
    EXPECT_EQ(DDGetSurfaceDimension(surface, &width, &height, &bits), S_OK);
    EXPECT_EQ(width, 37u);
    EXPECT_EQ(height, 19u);
    EXPECT_EQ(bits, static_cast<DWORD>(c.bitCount));
#ifndef _WIN32
    const DDSURFACEDESC asked = portable::LastCreateSurfaceDescForTesting();
    EXPECT_EQ(asked.dwFlags, 0x1007u);
    // A system memory request adds 0x800 to the 0x40 that both kinds of surface carry.
    EXPECT_EQ(asked.ddsCaps.dwCaps, c.systemMemory ? 0x840u : 0x40u);
#endif
    // A count of 0 shows that the caller held the sole reference and that DDCreateSurface kept
    // none for itself.
    EXPECT_EQ(surface->Release(), 0u);
  }
}

// Once the object exists, a failure does write the output: the recognisable start value becomes
// null. Bit count 12 is refused here, while MapDib records accept it because they turn it into a
// YV12 surface.
TEST_F(DirectDrawTest, AFailedCreationWritesNone) {
  Init();
  const int kBad[][3] = {{16, 16, 3}, {0, 16, 24}, {16, -2, 32}, {16, 16, 12}, {16, 16, 0}};
  for (const auto& bad : kBad) {
    IDirectDrawSurface* surface = reinterpret_cast<IDirectDrawSurface*>(&surface);
    EXPECT_EQ(DDCreateSurface(bad[0], bad[1], bad[2], 1, &surface), E_FAIL);
    EXPECT_EQ(surface, nullptr);
  }
}

#ifndef _WIN32

struct FollowCase {
  int display;
  int asked;
  DWORD red, green;  // masks of the surface made
};

// 16-bit surfaces follow a 16-bit display; other displays keep what was asked.
const FollowCase kFollowCases[] = {
    {16, 15, 0xF800, 0x07E0}, {15, 16, 0x7C00, 0x03E0},     {15, 15, 0x7C00, 0x03E0},
    {16, 16, 0xF800, 0x07E0}, {32, 15, 0x7C00, 0x03E0},     {32, 16, 0xF800, 0x07E0},
    {24, 15, 0x7C00, 0x03E0}, {15, 24, 0xFF0000, 0x00FF00}, {16, 32, 0xFF0000, 0x00FF00},
};

TEST_F(DirectDrawTest, SixteenBitSurfacesFollowTheDisplay) {
  Init();
  for (const FollowCase& c : kFollowCases) {
    // The mode changes after Init and between creations, so the layout has to be taken from the
    // display at each creation. With display 16 and 15 asked, the green mask becomes 0x07E0; with
    // display 24 it stays 0x03E0.
    ASSERT_TRUE(portable::SetDisplayModeForTesting(c.display));
    IDirectDrawSurface* surface = nullptr;
    ASSERT_EQ(DDCreateSurface(8, 4, c.asked, 1, &surface), S_OK);
    const DDPIXELFORMAT format = FormatOf(surface);
    EXPECT_EQ(format.dwRBitMask, c.red) << c.display << " " << c.asked;
    EXPECT_EQ(format.dwGBitMask, c.green) << c.display << " " << c.asked;
    surface->Release();
  }
}

TEST_F(DirectDrawTest, AFailedDisplayModeKeepsTheAskedLayout) {
  FakeDirectDraw fake;
  fake.displayResult = E_FAIL;
  fake.createResult = E_OUTOFMEMORY;
  // Puts a stack object in the module's global pointer. It must be null again before the test
  // ends, or DDrawEnd in TearDown would call Release on an object that no longer exists. The
  // checks in between are non-fatal, so the reset is reached.
  GlobalDirectDrawPtr = &fake;
  IDirectDrawSurface* surface = nullptr;
  // Creation fails on purpose, since only the recorded description matters. E_OUTOFMEMORY from the
  // object reaches the caller as E_FAIL.
  EXPECT_EQ(DDCreateSurface(8, 4, 15, 0, &surface), E_FAIL);
  EXPECT_EQ(fake.lastDesc.ddpfPixelFormat.dwGBitMask, 0x03E0u);
  fake.displayResult = S_OK;
  fake.displayGreen = 0x00F0;  // neither 16-bit layout
  EXPECT_EQ(DDCreateSurface(8, 4, 16, 0, &surface), E_FAIL);
  EXPECT_EQ(fake.lastDesc.ddpfPixelFormat.dwGBitMask, 0x07E0u);
  GlobalDirectDrawPtr = nullptr;
}

struct DescriptionCase {
  int bitCount;
  DWORD flags, bits, red, green, blue;
};

// Depths up to 8 bits add one more flag to 0x40 and have no masks. From 15 bits up the flag is
// 0x40 alone and the masks carry the layout; 15 is described as 16 bits with 5-5-5 masks.
const DescriptionCase kDescriptionCases[] = {
    {1, 0x840, 1, 0, 0, 0},
    {2, 0x1040, 2, 0, 0, 0},
    {4, 0x48, 4, 0, 0, 0},
    {8, 0x60, 8, 0, 0, 0},
    {15, 0x40, 16, 0x7C00, 0x03E0, 0x001F},
    {16, 0x40, 16, 0xF800, 0x07E0, 0x001F},
    {24, 0x40, 24, 0xFF0000, 0x00FF00, 0x0000FF},
    {32, 0x40, 32, 0xFF0000, 0x00FF00, 0x0000FF},
};

// The fake display reports a 5-6-5 green mask, yet bit count 15 keeps 5-5-5 here: following the
// display belongs to DDCreateSurface, not to this function.
TEST(DDCreateOffscreenSurfaceTest, DescribesAnOffscreenSurfaceOfTheBitCount) {
  for (const DescriptionCase& c : kDescriptionCases) {
    for (BOOL systemMemory : {0, 1}) {
      FakeDirectDraw fake;
      IDirectDrawSurface* surface =
          DDCreateOffscreenSurface(&fake, 33, 7, c.bitCount, systemMemory);
      ASSERT_NE(surface, nullptr) << c.bitCount;
      // The surface can go at once, because the checks below read the fake's own copy of the
      // description.
      surface->Release();
      const DDSURFACEDESC& d = fake.lastDesc;
      EXPECT_EQ(d.dwSize, sizeof(DDSURFACEDESC));
      EXPECT_EQ(d.dwFlags, 0x1007u);
      EXPECT_EQ(d.dwWidth, 33u);
      EXPECT_EQ(d.dwHeight, 7u);
      EXPECT_EQ(d.lPitch, 0);
      EXPECT_EQ(d.lpSurface, nullptr);
      EXPECT_EQ(d.ddsCaps.dwCaps, systemMemory ? 0x840u : 0x40u);
      EXPECT_EQ(d.ddpfPixelFormat.dwSize, 32u);
      EXPECT_EQ(d.ddpfPixelFormat.dwFlags, c.flags) << c.bitCount;
      EXPECT_EQ(d.ddpfPixelFormat.dwFourCC, 0u);
      EXPECT_EQ(d.ddpfPixelFormat.dwRGBBitCount, c.bits) << c.bitCount;
      EXPECT_EQ(d.ddpfPixelFormat.dwRBitMask, c.red) << c.bitCount;
      EXPECT_EQ(d.ddpfPixelFormat.dwGBitMask, c.green) << c.bitCount;
      EXPECT_EQ(d.ddpfPixelFormat.dwBBitMask, c.blue) << c.bitCount;
      EXPECT_EQ(d.ddpfPixelFormat.dwRGBAlphaBitMask, 0u);
    }
  }
}

TEST(DDCreateOffscreenSurfaceTest, RefusesWhatItCannotDescribe) {
  FakeDirectDraw fake;
  EXPECT_EQ(DDCreateOffscreenSurface(nullptr, 8, 8, 24, 1), nullptr);
  const int kBad[][3] = {{0, 8, 24}, {8, 0, 24}, {-1, 8, 24}, {8, 8, 0},
                         {8, 8, -8}, {8, 8, 3},  {8, 8, 12},  {8, 8, 64}};
  for (const auto& bad : kBad) {
    EXPECT_EQ(DDCreateOffscreenSurface(&fake, bad[0], bad[1], bad[2], 1), nullptr);
  }
  // Bad sizes and depths are turned away before the object is asked, so the count stays 0. The
  // failure that follows does reach the object and is also reported as null.
  EXPECT_EQ(fake.createCalls, 0);
  fake.createResult = DDERR_NOCOOPERATIVELEVELSET;
  EXPECT_EQ(DDCreateOffscreenSurface(&fake, 8, 8, 24, 1), nullptr);
  EXPECT_EQ(fake.createCalls, 1);
}

#endif  // !_WIN32

// YV12 needs 12 bits a pixel, held here in 24-bit pixels with half the rows: 640x480 takes 640 * 3
// * 240 = 460800 bytes, which is 640 * 480 * 3 / 2. An odd height rounds up, so 481 gives 241
// rows.
TEST_F(DirectDrawTest, Yv12SurfacesHaveHalfTheRowsRoundedUp) {
  EXPECT_EQ(DDCreateYv12Surface(640, 480, 1), nullptr);  // before DDrawInit
  Init();
  struct Case {
    int width, height;
    BOOL systemMemory;
    DWORD rows;
  };
  const Case kCases[] = {{640, 481, 0, 241}, {640, 480, 1, 240}, {1, 1, 1, 1}, {7, 2, 0, 1}};
  for (const Case& c : kCases) {
    IDirectDrawSurface* surface = DDCreateYv12Surface(c.width, c.height, c.systemMemory);
    ASSERT_NE(surface, nullptr) << c.width << "x" << c.height;
    DWORD width = 0, height = 0, bits = 0;
    EXPECT_EQ(DDGetSurfaceDimension(surface, &width, &height, &bits), S_OK);
    EXPECT_EQ(width, static_cast<DWORD>(c.width));
    EXPECT_EQ(height, c.rows);
    EXPECT_EQ(bits, 24u);
#ifndef _WIN32
    const DDSURFACEDESC asked = portable::LastCreateSurfaceDescForTesting();
    EXPECT_EQ(asked.dwFlags, 0x1007u);
    EXPECT_EQ(asked.ddsCaps.dwCaps, c.systemMemory ? 0x840u : 0x40u);
    EXPECT_EQ(asked.ddpfPixelFormat.dwRBitMask, 0xFF0000u);
#endif
    surface->Release();
  }
  EXPECT_EQ(DDCreateYv12Surface(0, 480, 1), nullptr);
  EXPECT_EQ(DDCreateYv12Surface(640, 0, 1), nullptr);
  EXPECT_EQ(DDCreateYv12Surface(-640, 480, 1), nullptr);
  EXPECT_EQ(DDCreateYv12Surface(640, -480, 1), nullptr);
#ifndef _WIN32
  // Half of the largest height is worked out without overflow, then refused by
  // the surface's maker.
  EXPECT_EQ(DDCreateYv12Surface(640, INT32_MAX, 1), nullptr);
  // 2147483647 halved and rounded up is 1073741824, or 2^30. Adding 1 to the height as a signed
  // 32-bit value before halving would overflow.
  EXPECT_EQ(portable::LastCreateSurfaceDescForTesting().dwHeight, 1u << 30);
#endif
}

// ---- Sizes of surfaces --------------------------------------------------------------

TEST_F(DirectDrawTest, SurfaceDimensionWritesTheOutputsGiven) {
  EXPECT_EQ(DDGetSurfaceDimension(nullptr, nullptr, nullptr, nullptr), E_INVALIDARG);
  Init();
  IDirectDrawSurface* surface = nullptr;
  ASSERT_EQ(DDCreateSurface(21, 9, 32, 1, &surface), S_OK);
  DWORD width = 5, height = 6, bits = 7;
  // Outputs are optional one by one, and leaving all of them out still succeeds; only a missing
  // surface is an error.
  EXPECT_EQ(DDGetSurfaceDimension(surface, nullptr, &height, nullptr), S_OK);
  EXPECT_EQ(height, 9u);
  EXPECT_EQ(DDGetSurfaceDimension(surface, &width, nullptr, &bits), S_OK);
  EXPECT_EQ(width, 21u);
  EXPECT_EQ(bits, 32u);
  EXPECT_EQ(DDGetSurfaceDimension(surface, nullptr, nullptr, nullptr), S_OK);
#ifndef _WIN32
  // The size comes from the description alone, so it can be asked for without disturbing a lock.
  const portable::SurfaceLockCounts counts = portable::LockCountsForTesting(surface);
  EXPECT_EQ(counts.locks, 0);
  EXPECT_EQ(counts.unlocks, 0);
#endif
  surface->Release();
}

#ifndef _WIN32

TEST(SurfaceDimensionTest, FallsBackToTheVersion7Description) {
  FakeSurface surface;
  surface.smallResult = E_INVALIDARG;
  DWORD width = 0, height = 0, bits = 0;
  // The smaller description is refused, so the values 12, 22 and 16 come from the larger one. Two
  // description calls and no locks show that the retry is the only extra work.
  EXPECT_EQ(DDGetSurfaceDimension(&surface, &width, &height, &bits), S_OK);
  EXPECT_EQ(width, 12u);
  EXPECT_EQ(height, 22u);
  EXPECT_EQ(bits, 16u);
  EXPECT_EQ(surface.descCalls, 2);
  EXPECT_EQ(surface.lastSmallFlags, 6u);
  EXPECT_EQ(surface.lastLargeFlags, 6u);
  EXPECT_EQ(surface.locks, 0);

  // The first description that succeeds answers.
  FakeSurface first;
  EXPECT_EQ(DDGetSurfaceDimension(&first, &width, &height, &bits), S_OK);
  EXPECT_EQ(width, 11u);
  EXPECT_EQ(first.descCalls, 1);
}

// The two codes differ, so the result shows which attempt is reported. The outputs keep 5, 6 and 7
// because they are written only after a description succeeds.
TEST(SurfaceDimensionTest, BothDescriptionsFailingReturnsTheSecondCodeAndWritesNothing) {
  FakeSurface surface;
  surface.smallResult = E_INVALIDARG;
  surface.largeResult = static_cast<HRESULT>(0x887601C2);  // surface lost
  DWORD width = 5, height = 6, bits = 7;
  EXPECT_EQ(DDGetSurfaceDimension(&surface, &width, &height, &bits),
            static_cast<HRESULT>(0x887601C2));
  EXPECT_EQ(width, 5u);
  EXPECT_EQ(height, 6u);
  EXPECT_EQ(bits, 7u);
}

#endif  // !_WIN32

#ifdef _WIN32

// A version 7 surface handed over as a version 1 pointer refuses the smaller
// description and answers the larger one.
TEST_F(DirectDrawTest, AVersion7SurfaceAnswersThroughTheLargerDescription) {
  IDirectDraw7* directDraw7 = GetGlobalDirectDrawPtr7();
  ASSERT_NE(directDraw7, nullptr);
  DDSURFACEDESC desc;
  ASSERT_TRUE(DescribeOffscreenSurface(13, 7, 16, 1, &desc));
  DDSURFACEDESC2 desc7;
  std::memset(&desc7, 0, sizeof desc7);
  desc7.dwSize = sizeof desc7;
  desc7.dwFlags = desc.dwFlags;
  desc7.dwWidth = desc.dwWidth;
  desc7.dwHeight = desc.dwHeight;
  desc7.ddpfPixelFormat = desc.ddpfPixelFormat;
  desc7.ddsCaps.dwCaps = desc.ddsCaps.dwCaps;
  IDirectDrawSurface7* surface7 = nullptr;
  ASSERT_EQ(directDraw7->CreateSurface(&desc7, &surface7, nullptr), S_OK);
  DWORD width = 0, height = 0, bits = 0;
  // The cast relies on GetSurfaceDesc having the same place in the method tables of both interface
  // versions, so the call reaches the version 7 surface, which then judges the structure by its
  // size.
  EXPECT_EQ(DDGetSurfaceDimension(reinterpret_cast<IDirectDrawSurface*>(surface7), &width, &height,
                                  &bits),
            S_OK);
  EXPECT_EQ(width, 13u);
  EXPECT_EQ(height, 7u);
  EXPECT_EQ(bits, 16u);
  surface7->Release();
}

#endif  // _WIN32

// ---- Colour fill ------------------------------------------------------------------------

struct FillCase {
  int bitCount;  // for DDCreateOffscreenSurface
  DWORD bytesPerPixel;
  DWORD expected;  // the fill value of kColor
};

// The 8-bit surface has no channel masks, so any colour gives the fill value 0.
const FillCase kFillCases[] = {
    {16, 2, 0x441F}, {15, 2, 0x221F}, {24, 3, 0x4080FF}, {32, 4, 0x004080FF}, {8, 1, 0},
};

TEST_F(DirectDrawTest, FillsTheRectangleWithTheColourOfTheSurfaceFormat) {
  Init();
  for (const FillCase& c : kFillCases) {
    SCOPED_TRACE(testing::Message() << c.bitCount << " bits");
    IDirectDrawSurface* surface =
        DDCreateOffscreenSurface(GlobalDirectDrawPtr, 7, 5, c.bitCount, 1);
    ASSERT_NE(surface, nullptr);
    // The 0xEE background differs from every expected fill value, 0 included, so a pixel the fill
    // missed and one it wrongly touched both show.
    SetAllBytes(surface, 0xEE);
    // Right and bottom are exclusive: columns 1 to 3 and rows 1 to 2 change, 6 of the 35 pixels.
    RECT rect = {1, 1, 4, 3};
    EXPECT_EQ(DDFillSurfaceByColor(surface, kColor, &rect), S_OK);
    const std::vector<uint32_t> pixels = ReadPixels(surface, c.bytesPerPixel);
    ASSERT_EQ(pixels.size(), 35u);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 7; ++x) {
        const bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
        EXPECT_EQ(pixels[y * 7 + x], inside ? c.expected : Replicated(0xEE, c.bytesPerPixel))
            << x << "," << y;
      }
    }
    // No rectangle: the whole surface.
    EXPECT_EQ(DDFillSurfaceByColor(surface, kColor, nullptr), S_OK);
    EXPECT_EQ(ReadPixels(surface, c.bytesPerPixel), std::vector<uint32_t>(35, c.expected));
    surface->Release();
  }
}

TEST_F(DirectDrawTest, FillPassesTheBlitResultThrough) {
  EXPECT_EQ(DDFillSurfaceByColor(nullptr, kColor, nullptr), E_INVALIDARG);
  EXPECT_EQ(DDFillSurface7ByColor(nullptr, kColor, nullptr), E_INVALIDARG);
  Init();
  IDirectDrawSurface* surface = nullptr;
  ASSERT_EQ(DDCreateSurface(4, 4, 32, 1, &surface), S_OK);
  // The right edge is 5 on a surface 4 wide. The fill is refused as a whole instead of being
  // clipped, and the all-zero comparison relies on a new surface starting out as zeros.
  RECT outside = {2, 2, 5, 4};
  EXPECT_EQ(DDFillSurfaceByColor(surface, kColor, &outside), DDERR_INVALIDRECT);
  EXPECT_EQ(ReadPixels(surface, 4), std::vector<uint32_t>(16, 0));
  surface->Release();
}

TEST_F(DirectDrawTest, FillsVersion7Surfaces) {
  Init();
  IDirectDrawSurface* surface = nullptr;
  ASSERT_EQ(DDCreateSurface(6, 3, 16, 1, &surface), S_OK);  // 5-6-5 or 5-5-5: the display's
  void* v7 = nullptr;
  // QueryInterface hands out a second reference, so both pointers have to be released further
  // down.
  ASSERT_EQ(surface->QueryInterface(IID_IDirectDrawSurface7, &v7), S_OK);
  auto* surface7 = static_cast<IDirectDrawSurface7*>(v7);
  // DDCreateSurface follows a 16-bit display, so the layout isn't known beforehand on Windows. The
  // expected value is picked from the surface's actual green mask.
  const DWORD expected = FormatOf(surface).dwGBitMask == 0x03E0 ? 0x221F : 0x441F;
  RECT rect = {0, 1, 6, 2};
  EXPECT_EQ(DDFillSurface7ByColor(surface7, kColor, &rect), S_OK);
  const std::vector<uint32_t> pixels = ReadPixels(surface7, 2);
  ASSERT_EQ(pixels.size(), 18u);
  // i / 6 is the row in a surface 6 wide: the rectangle covers row 1, which is indexes 6 to 11,
  // and the others stay 0.
  for (int i = 0; i < 18; ++i) EXPECT_EQ(pixels[i], i / 6 == 1 ? expected : 0u) << i;
  surface7->Release();
  surface->Release();

  // A surface of the version 7 object.
  IDirectDraw7* directDraw7 = GetGlobalDirectDrawPtr7();
  ASSERT_NE(directDraw7, nullptr);
  DDSURFACEDESC desc;
  ASSERT_TRUE(DescribeOffscreenSurface(5, 2, 32, 1, &desc));
  DDSURFACEDESC2 desc7;
  std::memset(&desc7, 0, sizeof desc7);
  desc7.dwSize = sizeof desc7;
  desc7.dwFlags = desc.dwFlags;
  desc7.dwWidth = desc.dwWidth;
  desc7.dwHeight = desc.dwHeight;
  desc7.ddpfPixelFormat = desc.ddpfPixelFormat;
  desc7.ddsCaps.dwCaps = desc.ddsCaps.dwCaps;
  surface7 = nullptr;
  ASSERT_EQ(directDraw7->CreateSurface(&desc7, &surface7, nullptr), S_OK);
  EXPECT_EQ(DDFillSurface7ByColor(surface7, kColor, nullptr), S_OK);
  EXPECT_EQ((ReadPixels(surface7, 4)), std::vector<uint32_t>(10, 0x004080FFu));
  surface7->Release();
}

#ifndef _WIN32

TEST(FillSurfaceTest, UsesTheSurfaceMasksAndOneColourFillBlit) {
  FakeSurface surface;
  EXPECT_EQ(DDFillSurfaceByColor(&surface, kColor, nullptr), S_OK);
  EXPECT_EQ(surface.blts, 1);
  EXPECT_EQ(surface.lastFill, 0x441Fu);
  EXPECT_EQ(surface.lastFlags, DWORD{DDBLT_COLORFILL | DDBLT_WAIT});
  EXPECT_EQ(surface.lastEffectsSize, sizeof(DDBLTFX));
  EXPECT_EQ(surface.locks, 0);

  surface.bltResult = static_cast<HRESULT>(0x887601AE);
  EXPECT_EQ(DDFillSurfaceByColor(&surface, kColor, nullptr), static_cast<HRESULT>(0x887601AE));

  FakeSurface undescribed;
  // The larger description would still succeed, yet the error is returned and nothing is drawn.
  // The fill, unlike DDGetSurfaceDimension, does not fall back to the version 7 description.
  undescribed.smallResult = static_cast<HRESULT>(0x887601C2);
  EXPECT_EQ(DDFillSurfaceByColor(&undescribed, kColor, nullptr), static_cast<HRESULT>(0x887601C2));
  EXPECT_EQ(undescribed.blts, 0);
}

#endif  // !_WIN32

// ---- MapDib records with surface containers -----------------------------------------

TEST_F(DirectDrawTest, MapDibSurfacesNeedTheObject) {
  // The record starts zeroed because filling it first releases whatever map it already owns. Both
  // the ordinary route and the 12-bit YV12 route have to fail without a DirectDraw object and
  // leave the map null.
  MapDib record{};
  EXPECT_EQ(FillMapDibWithNewMap(&record, MapKindDDSurface, 64, 48, 24, 0, 0), 0);
  EXPECT_EQ(record.map, nullptr);
  EXPECT_EQ(FillMapDibWithNewMap(&record, MapKindDDSurface, 64, 48, 12, 0, 0), 0);
  EXPECT_EQ(record.map, nullptr);
}

struct SurfaceRecordCase {
  int width, height, bitCount;
  int colorFormat;
  // What the surface itself reports, which differs from the record for YV12: the record keeps
  // height 49 and its 12-bit format, while the surface has 25 rows of 24 bits.
  DWORD rows, bits;
};

const SurfaceRecordCase kSurfaceRecordCases[] = {
    {64, 48, 24, ColorFormat24, 48, 24},
    {64, 48, 32, ColorFormat32, 48, 32},
    {64, 48, 16, ColorFormat16, 48, 16},
    {64, 49, 12, ColorFormatYV12, 25, 24},
};

TEST_F(DirectDrawTest, MapDibSurfacesOfTheAskedSize) {
  Init();
  for (const SurfaceRecordCase& c : kSurfaceRecordCases) {
    SCOPED_TRACE(testing::Message() << c.bitCount << " bits");
    MapDib record{};
    // A leftover value, set so that the check for 0 below proves that filling resets the field
    // order.
    record.fieldOrder = 1;
    ASSERT_EQ(FillMapDibWithNewMap(&record, MapKindDDSurface, c.width, c.height, c.bitCount, 4, 3),
              1);
    EXPECT_EQ(record.mapKind, static_cast<uint32_t>(MapKindDDSurface));
    EXPECT_EQ(record.ownsMap, 1);
    EXPECT_EQ(record.fieldOrder, 0);
    EXPECT_EQ(record.colorFormat, c.colorFormat);
    EXPECT_EQ(record.width, c.width);
    EXPECT_EQ(record.height, c.height);
    EXPECT_EQ(record.aspectX, 4);
    EXPECT_EQ(record.aspectY, 3);
    auto* surface = static_cast<IDirectDrawSurface*>(record.map);
    ASSERT_NE(surface, nullptr);
    DWORD width = 0, height = 0, bits = 0;
    EXPECT_EQ(DDGetSurfaceDimension(surface, &width, &height, &bits), S_OK);
    EXPECT_EQ(width, static_cast<DWORD>(c.width));
    EXPECT_EQ(height, c.rows);
    EXPECT_EQ(bits, c.bits);
#ifndef _WIN32
    EXPECT_EQ(portable::LastCreateSurfaceDescForTesting().ddsCaps.dwCaps, 0x840u);
#endif
    // Clearing releases the surface that the record owns.
    surface->AddRef();
    // The extra reference taken just before keeps the surface alive through the clearing. The
    // later Release can return 0 only if the record gave up its own reference.
    ClearMapDibData(&record);
    EXPECT_EQ(record.map, nullptr);
    EXPECT_EQ(record.mapKind, 0u);
    EXPECT_EQ(surface->Release(), 0u);
  }
  MapDib record{};
  // Records refuse 8 bits although DDCreateSurface accepts them, so the record's own choice of
  // formats is narrower than the surface maker's.
  EXPECT_EQ(FillMapDibWithNewMap(&record, MapKindDDSurface, 64, 48, 8, 0, 0), 0);
  EXPECT_EQ(record.map, nullptr);
  EXPECT_EQ(FillMapDibWithNewMap(&record, MapKindDDSurface, 0, 48, 24, 0, 0), 0);
  EXPECT_EQ(FillMapDibWithNewMap(&record, MapKindDDSurface, 64, -1, 12, 0, 0), 0);
}

#ifndef _WIN32

TEST_F(DirectDrawTest, MapDibSurfacesFollowA555Display) {
  Init();
  ASSERT_TRUE(portable::SetDisplayModeForTesting(15));
  MapDib record{};
  ASSERT_EQ(FillMapDibWithNewMap(&record, MapKindDDSurface, 8, 8, 16, 0, 0), 1);
  // The record asked for plain 16 bits, but on a 5-5-5 display the surface gets green mask 0x03E0.
  // Code that writes pixels has to read the masks from the surface.
  EXPECT_EQ(FormatOf(static_cast<IDirectDrawSurface*>(record.map)).dwGBitMask, 0x03E0u);
  EXPECT_EQ(portable::LiveSurfacesForTesting(), surfacesBefore_ + 1);
  // Refilling releases the old surface first.
  ASSERT_EQ(FillMapDibWithNewMap(&record, MapKindDibGlobal, 8, 8, 16, 0, 0), 1);
  // The record now holds a global memory block, so a count back at the baseline shows that the old
  // surface was released and not merely overwritten.
  EXPECT_EQ(portable::LiveSurfacesForTesting(), surfacesBefore_);
  FreeMapDib(CreateNewMapDib(), 1);
  ClearMapDibData(&record);
}

#endif  // !_WIN32

}  // namespace
}  // namespace korvalis
