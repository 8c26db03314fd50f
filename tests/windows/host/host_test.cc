// A host of Korvalis.dll built apart from the library: it includes only the host
// header, loads the DLL with LoadLibrary and reaches every export through
// GetProcAddress, by ordinal and by name, as a host built with another compiler would.
#include <gtest/gtest.h>

#include <windows.h>
#include <ddraw.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "korvalis.h"

namespace {

// One expected export. The test that walks the table looks up both the name and the ordinal and
// compares the two addresses.
struct DefExport {
  const char* name;
  int ordinal;
};

// include/korvalis.def as a table.
const DefExport kDefExports[] = {
#include "def_exports.inc"
};

// GetProcAddress compares names exactly, case included, so these must match the DLL's export table
// character for character. The first two share a plain name and differ only in the decoration,
// which is what tells the overloads apart.
constexpr char kInPlaceByteOrder[] = "?BGRAtoARGBMap@@YAHPAXHHPAUtagRECT@@@Z";
constexpr char kCopyByteOrder[] = "?BGRAtoARGBMap@@YAHPAXHHPAUtagRECT@@0HH1@Z";
constexpr char kCreateSurface[] = "?DDCreateSurface@@YAJHHHHPAPAUIDirectDrawSurface@@@Z";

// Nothing checks these types against the DLL: GetProcAddress returns an untyped address.
// Parameters and calling convention must agree with the export, or a call passes wrong arguments
// or leaves the stack unbalanced.
typedef int(__cdecl* InPlaceByteOrderProc)(void*, int, int, RECT*);
typedef int(__cdecl* CopyByteOrderProc)(void*, int, int, RECT*, void*, int, int, RECT*);
typedef HRESULT(__cdecl* DDrawInitProc)(HWND, BOOL);
typedef HRESULT(__cdecl* DDrawEndProc)();
typedef HRESULT(__cdecl* CreateSurfaceProc)(int, int, int, int, IDirectDrawSurface**);
typedef HRESULT(__cdecl* SurfaceDimensionProc)(IDirectDrawSurface*, DWORD*, DWORD*, DWORD*);
typedef HRESULT(__cdecl* FillSurfaceProc)(IDirectDrawSurface*, COLORREF, RECT*);
typedef MapDib*(__cdecl* CreateMapDibProc)();
typedef BOOL(__cdecl* FillMapDibProc)(MapDib*, int, int, int, int, int, int);
typedef void(__cdecl* FreeMapDibProc)(MapDib*, BOOL);

// The folder of this program, where the build puts Korvalis.dll and Miravex.dll.
std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length);
  // The + 1 keeps the trailing backslash, so callers append a file name directly. Without a
  // backslash in the path, npos + 1 wraps to 0 and the result is an empty string.
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

// Loads the DLL once for the whole suite and shares the handle through module_. The tests
// therefore run against the same loaded instance, and state left behind by one is visible to the
// next.
class KorvalisDll : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { module_ = LoadLibraryA("Korvalis.dll"); }
  static void TearDownTestSuite() {
    if (module_ != nullptr) FreeLibrary(module_);
    module_ = nullptr;
  }

  // A failed load is reported here, per test, because a fatal failure in SetUp keeps the test body
  // from running with a null module.
  void SetUp() override { ASSERT_NE(module_, nullptr) << "GetLastError " << GetLastError(); }

  template <typename Proc>
  static Proc ByName(const char* name) {
    // The step through void* avoids compiler warnings about casting between unrelated function
    // types. An absent export gives a null Proc, which REQUIRE_EXPORT looks for.
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }
  template <typename Proc>
  static Proc ByOrdinal(int ordinal) {
    // MAKEINTRESOURCEA puts the number into the low word of a pointer whose other bits are zero,
    // which is how GetProcAddress tells an ordinal from a name.
    return reinterpret_cast<Proc>(
        reinterpret_cast<void*>(GetProcAddress(module_, MAKEINTRESOURCEA(ordinal))));
  }

  static HMODULE module_;
};

HMODULE KorvalisDll::module_ = nullptr;

// Until every part of the library exists, a check of a missing export is skipped.
#ifdef KORVALIS_REQUIRE_ALL_EXPORTS
#define REQUIRE_EXPORT(proc, name) ASSERT_NE((proc), nullptr) << (name) << " is not exported"
#else
// GTEST_SKIP returns from the enclosing function, so this works only directly in a test body or
// another void function. The do/while makes the macro a single statement.
#define REQUIRE_EXPORT(proc, name)                                           \
  do {                                                                       \
    if ((proc) == nullptr) GTEST_SKIP() << (name) << " is not exported yet"; \
  } while (0)
#endif

TEST_F(KorvalisDll, LoadsFromTheHostsFolder) {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(module_, path, MAX_PATH);
  // "Korvalis.dll" has 12 characters. A longer path is required first, so that path + length - 12
  // cannot point before the buffer.
  ASSERT_GT(length, 12u);
  EXPECT_STREQ(path + length - 12, "Korvalis.dll");
}

TEST_F(KorvalisDll, EveryExportIsTheSameFunctionByOrdinalAndByName) {
  std::string missing;
  for (const DefExport& entry : kDefExports) {
    void* byName = reinterpret_cast<void*>(GetProcAddress(module_, entry.name));
    void* byOrdinal =
        reinterpret_cast<void*>(GetProcAddress(module_, MAKEINTRESOURCEA(entry.ordinal)));
    // Two null results are equal too, so an export missing both ways passes here; it is collected
    // below, and fails only when all exports are required. An export found one way but not the
    // other fails in either build.
    EXPECT_EQ(byName, byOrdinal) << entry.name << " @" << entry.ordinal;
#ifdef KORVALIS_REQUIRE_ALL_EXPORTS
    EXPECT_NE(byName, nullptr) << entry.name << " is not exported";
#endif
    if (byName == nullptr) missing += std::string(" ") + entry.name;
  }
  if (!missing.empty()) std::printf("not exported yet:%s\n", missing.c_str());
}

TEST_F(KorvalisDll, NamesAndOrdinalsOutsideTheListResolveToNothing) {
  EXPECT_EQ(GetProcAddress(module_, MAKEINTRESOURCEA(44)), nullptr);
  EXPECT_EQ(GetProcAddress(module_, MAKEINTRESOURCEA(1000)), nullptr);
  // The g++ names of the C++ exports stay internal; only the decorated names exist.
  EXPECT_EQ(GetProcAddress(module_, "_Z13BGRAtoARGBMapPviiP7tagRECT"), nullptr);
  EXPECT_EQ(GetProcAddress(module_, "BGRAtoARGBMap"), nullptr);
  EXPECT_EQ(GetProcAddress(module_, "DllMain"), nullptr);
}

// Pixels 4 bytes each with padding after every row; a raw map record describes them.
struct RawPicture {
  // The size of bytes is computed from pitch, so pitch must stay declared before it: members are
  // initialised in declaration order. A 5 x 3 picture with padding 6 has a pitch of 26 and 78
  // bytes.
  RawPicture(uint32_t width, uint32_t height, uint32_t padding)
      : pitch(static_cast<int32_t>(width * 4 + padding)), bytes(pitch * height) {
    // Neighbouring bytes differ, so a swapped or skipped byte shows. The first pixel is 3, 10, 17,
    // 24; the sequence repeats after 256 bytes.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    record.kind = static_cast<uint32_t>(MapKindRawRecord);
    record.pitch = pitch;
    // The record points into this object's own vector. Resizing bytes would leave it dangling, and
    // a copied RawPicture would still describe the memory of the first one.
    record.bits = bytes.data();
    record.width = width;
    record.height = height;
    record.unused = 0;
    record.format = PixelFormat32;
  }
  int32_t pitch;
  std::vector<uint8_t> bytes;
  RawMapRecord record{};
};

// b0 b1 b2 b3 -> b3 b2 b1 FF
void ExpectByteOrderChanged(const uint8_t* out, const uint8_t* in) {
  // For the first pixel of a RawPicture, 3 10 17 24 must become 24 17 10 255.
  EXPECT_EQ(out[0], in[3]);
  EXPECT_EQ(out[1], in[2]);
  EXPECT_EQ(out[2], in[1]);
  EXPECT_EQ(out[3], 0xFF);
}

TEST_F(KorvalisDll, InPlaceByteOrderOnARawRecordByNameAndByOrdinal) {
  auto byName = ByName<InPlaceByteOrderProc>(kInPlaceByteOrder);
  REQUIRE_EXPORT(byName, kInPlaceByteOrder);
  ASSERT_EQ(reinterpret_cast<void*>(ByOrdinal<InPlaceByteOrderProc>(7)),
            reinterpret_cast<void*>(byName));

  RawPicture picture(5, 3, 6);
  // The call overwrites its input, so the expected values have to come from a copy taken
  // beforehand.
  const std::vector<uint8_t> before = picture.bytes;
  ASSERT_EQ(byName(&picture.record, MapKindRawRecord, FieldProgressive, nullptr), 1);
  for (uint32_t y = 0; y < 3; ++y) {
    const size_t row = y * static_cast<size_t>(picture.pitch);
    for (uint32_t x = 0; x < 5; ++x) {
      ExpectByteOrderChanged(&picture.bytes[row + x * 4], &before[row + x * 4]);
    }
    // Pixels fill bytes 0 to 19 of a row (5 * 4); bytes 20 to 25 are padding and must keep their
    // values.
    for (size_t i = 20; i < static_cast<size_t>(picture.pitch); ++i) {
      EXPECT_EQ(picture.bytes[row + i], before[row + i]) << "padding of row " << y;
    }
  }

  // A rectangle limits the work to its pixels (memory coordinates).
  const std::vector<uint8_t> second = picture.bytes;
  // Right and bottom are exclusive, so this covers two pixels: x 1 and 2 in row 1.
  RECT rect = {1, 1, 3, 2};
  ASSERT_EQ(byName(&picture.record, MapKindRawRecord, FieldProgressive, &rect), 1);
  for (size_t i = 0; i < picture.bytes.size(); ++i) {
    // Padding bytes 20 to 25 give x = 5 or 6, so they are never taken for rectangle pixels and are
    // checked as well.
    const size_t y = i / picture.pitch, x = (i % picture.pitch) / 4;
    if (y == 1 && (x == 1 || x == 2)) continue;
    EXPECT_EQ(picture.bytes[i], second[i]) << "byte " << i << " outside the rectangle";
  }
  // Pixels 1 and 2 of row 1. They are compared with the result of the first pass, not with the
  // initial picture, so their first byte is now the 0xFF which that pass put last.
  ExpectByteOrderChanged(&picture.bytes[picture.pitch + 4], &second[picture.pitch + 4]);
  ExpectByteOrderChanged(&picture.bytes[picture.pitch + 8], &second[picture.pitch + 8]);

  // An invalid map does nothing and reports 0.
  EXPECT_EQ(byName(&picture.record, MapKindNone, FieldProgressive, nullptr), 0);
  EXPECT_EQ(byName(nullptr, MapKindRawRecord, FieldProgressive, nullptr), 0);
}

// A DirectDraw object and 32-bit off-screen surface of the host's own.
class HostSurface {
 public:
  // Any failing step returns early and leaves surface_ null, so a test must check get() before
  // using the surface. The destructor copes with a partly built object.
  HostSurface(DWORD width, DWORD height) {
    if (FAILED(DirectDrawCreate(nullptr, &directDraw_, nullptr))) return;
    if (FAILED(directDraw_->SetCooperativeLevel(nullptr, DDSCL_NORMAL))) return;
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    desc.ddpfPixelFormat.dwSize = sizeof desc.ddpfPixelFormat;
    desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
    desc.ddpfPixelFormat.dwRGBBitCount = 32;
    desc.ddpfPixelFormat.dwRBitMask = 0xFF0000;
    desc.ddpfPixelFormat.dwGBitMask = 0x00FF00;
    desc.ddpfPixelFormat.dwBBitMask = 0x0000FF;
    if (FAILED(directDraw_->CreateSurface(&desc, &surface_, nullptr))) surface_ = nullptr;
  }
  ~HostSurface() {
    // The surface goes first, while the DirectDraw object that made it still exists.
    if (surface_ != nullptr) surface_->Release();
    if (directDraw_ != nullptr) directDraw_->Release();
  }
  IDirectDrawSurface* get() const { return surface_; }

 private:
  IDirectDraw* directDraw_ = nullptr;
  IDirectDrawSurface* surface_ = nullptr;
};

// Reads a surface's rows through Lock; fails the test when it cannot be locked.
std::vector<uint32_t> ReadSurface32(IDirectDrawSurface* surface, DWORD width, DWORD height) {
  std::vector<uint32_t> pixels;
  DDSURFACEDESC desc = {};
  desc.dwSize = sizeof desc;
  const HRESULT locked = surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
  // A surface the library had left locked would not lock again here, so reading the pixels also
  // checks that it unlocks.
  EXPECT_EQ(locked, DD_OK) << "the library must leave the surface unlocked";
  // ASSERT macros need a void function, so failure is shown by an empty result instead. Callers
  // compare the size before indexing.
  if (locked != DD_OK) return pixels;
  for (DWORD y = 0; y < height; ++y) {
    // Rows are stepped by lPitch because a surface row may be longer than width * 4 bytes.
    const auto* row = static_cast<const uint8_t*>(desc.lpSurface) + y * desc.lPitch;
    for (DWORD x = 0; x < width; ++x) {
      uint32_t value;
      std::memcpy(&value, row + x * 4, 4);
      pixels.push_back(value);
    }
  }
  surface->Unlock(nullptr);
  return pixels;
}

TEST_F(KorvalisDll, ByteOrderCopyFromARawRecordIntoARealSurface) {
  auto copy = ByOrdinal<CopyByteOrderProc>(6);
  REQUIRE_EXPORT(copy, kCopyByteOrder);
  ASSERT_EQ(reinterpret_cast<void*>(ByName<CopyByteOrderProc>(kCopyByteOrder)),
            reinterpret_cast<void*>(copy));

  constexpr DWORD kWidth = 7, kHeight = 4;
  HostSurface surface(kWidth, kHeight);
  ASSERT_NE(surface.get(), nullptr);
  // The source pitch is 7 * 4 + 8 = 36 bytes, so a copy that ignored it and assumed packed rows
  // would go wrong from row 1 on.
  RawPicture source(kWidth, kHeight, 8);
  const std::vector<uint8_t> sourceBefore = source.bytes;

  ASSERT_EQ(copy(surface.get(), MapKindDDSurface, FieldProgressive, nullptr, &source.record,
                 MapKindRawRecord, FieldProgressive, nullptr),
            1);
  EXPECT_EQ(source.bytes, sourceBefore) << "the source is not changed";
  const std::vector<uint32_t> pixels = ReadSurface32(surface.get(), kWidth, kHeight);
  ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight));
  for (DWORD y = 0; y < kHeight; ++y) {
    for (DWORD x = 0; x < kWidth; ++x) {
      const uint8_t* in = &sourceBefore[y * source.pitch + x * 4];
      // The copy stores b3 b2 b1 FF, and x86 reads the first byte as the lowest. The first pixel,
      // 3 10 17 24, therefore reads as 0xFF0A1118.
      const uint32_t expected =
          0xFF000000u | (uint32_t{in[1]} << 16) | (uint32_t{in[2]} << 8) | in[3];
      EXPECT_EQ(pixels[y * kWidth + x], expected) << x << "," << y;
    }
  }
}

TEST_F(KorvalisDll, SurfacesOfTheModulesDirectDrawObject) {
  auto init = ByName<DDrawInitProc>("DDrawInit");
  auto end = ByName<DDrawEndProc>("DDrawEnd");
  auto create = ByName<CreateSurfaceProc>(kCreateSurface);
  auto dimension = ByName<SurfaceDimensionProc>("DDGetSurfaceDimension");
  auto fill = ByName<FillSurfaceProc>("DDFillSurfaceByColor");
  // All five exports are checked before the first call, so a skip cannot leave the module's
  // DirectDraw object initialised for later tests.
  REQUIRE_EXPORT(init, "DDrawInit");
  REQUIRE_EXPORT(end, "DDrawEnd");
  REQUIRE_EXPORT(create, kCreateSurface);
  REQUIRE_EXPORT(dimension, "DDGetSurfaceDimension");
  REQUIRE_EXPORT(fill, "DDFillSurfaceByColor");

  ASSERT_EQ(init(nullptr, FALSE), S_OK);
  IDirectDrawSurface* surface = nullptr;
  ASSERT_EQ(create(37, 19, 32, 1, &surface), S_OK);
  ASSERT_NE(surface, nullptr);
  DWORD width = 0, height = 0, bits = 0;
  EXPECT_EQ(dimension(surface, &width, &height, &bits), S_OK);
  EXPECT_EQ(width, 37u);
  EXPECT_EQ(height, 19u);
  EXPECT_EQ(bits, 32u);

  // COLORREF 0x00FF8040 (red 0x40, green 0x80, blue 0xFF) on a 32-bit surface.
  const std::vector<uint32_t> before = ReadSurface32(surface, 37, 19);
  // The exclusive right and bottom edges make this 15 x 8 = 120 pixels.
  RECT rect = {5, 3, 20, 11};
  EXPECT_EQ(fill(surface, 0x00FF8040, &rect), S_OK);
  const std::vector<uint32_t> pixels = ReadSurface32(surface, 37, 19);
  ASSERT_EQ(pixels.size(), 37u * 19u);
  ASSERT_EQ(before.size(), pixels.size());
  for (LONG y = 0; y < 19; ++y) {
    for (LONG x = 0; x < 37; ++x) {
      const bool inside = x >= 5 && x < 20 && y >= 3 && y < 11;
      // COLORREF keeps red in its low byte, while the surface keeps blue there, so 0x00FF8040 must
      // arrive as 0x004080FF with the top byte 0.
      EXPECT_EQ(pixels[y * 37 + x], inside ? 0x004080FFu : before[y * 37 + x]) << x << "," << y;
    }
  }
  // The surface is released before DDrawEnd, while the module's DirectDraw object is still in
  // place.
  surface->Release();
  EXPECT_EQ(end(), S_OK);
}

// Makes a MapDib of a sibling-library image through one loaded copy of the DLL.
// Returns the export's result, or -1 when the MapDib exports are missing.
int FillSiblingImage(HMODULE module) {
  auto create = reinterpret_cast<CreateMapDibProc>(
      reinterpret_cast<void*>(GetProcAddress(module, "CreateNewMapDib")));
  auto fillNew = reinterpret_cast<FillMapDibProc>(
      reinterpret_cast<void*>(GetProcAddress(module, "FillMapDibWithNewMap")));
  auto release = reinterpret_cast<FreeMapDibProc>(
      reinterpret_cast<void*>(GetProcAddress(module, "FreeMapDib")));
  if (create == nullptr || fillNew == nullptr || release == nullptr) return -1;
  MapDib* record = create();
  if (record == nullptr) return -2;
  const int result = fillNew(record, MapKindMvxImage, 8, 4, 32, 0, 0);
  // The record's contents are judged only after a reported success; a result of 0 goes straight on
  // to the release.
  if (result == 1 && (record->map == nullptr || record->mapKind != uint32_t(MapKindMvxImage))) {
    return -3;
  }
  release(record, TRUE);
  return result;
}

TEST_F(KorvalisDll, BindsTheSiblingLibraryBesideItself) {
  // The build places the complete stand-in of the sibling library beside the DLL.
  const std::string sibling = ProgramFolder() + "Miravex.dll";
  // Checking the file first separates a build that did not place it from a DLL that did not bind
  // it.
  ASSERT_NE(GetFileAttributesA(sibling.c_str()), INVALID_FILE_ATTRIBUTES) << sibling;
  // GetModuleHandleA loads nothing itself. Asked before any MapDib call, it shows that attaching
  // alone brought the library in.
  EXPECT_NE(GetModuleHandleA(sibling.c_str()), nullptr) << "loaded at attach";
  const int made = FillSiblingImage(module_);
  if (made == -1) GTEST_SKIP() << "the MapDib exports are not exported yet";
  EXPECT_EQ(made, 1);
}

// A copy of the DLL in a folder of its own, with or without a sibling library.
class DllCopy {
 public:
  // The process id keeps test runs going on at the same time out of each other's folders, and name
  // separates the tests of one run. The constructor cannot report failure, so tests check copied()
  // before Load().
  DllCopy(const char* name, const char* siblingSource) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    // GetTempPathA returns a path that ends in a backslash, so the folder name follows directly.
    folder_ =
        std::string(temp) + "korvalis-" + std::to_string(GetCurrentProcessId()) + "-" + name + "\\";
    CreateDirectoryA(folder_.c_str(), nullptr);
    dll_ = folder_ + name + ".dll";
    // FALSE lets the copy replace a file left in a folder of the same name.
    copied_ = CopyFileA((ProgramFolder() + "Korvalis.dll").c_str(), dll_.c_str(), FALSE) != 0;
    if (siblingSource != nullptr) {
      sibling_ = folder_ + "Miravex.dll";
      // copied_ ends up true only when both copies succeeded; after a failed first copy the second
      // is not tried.
      copied_ = copied_ && CopyFileA(siblingSource, sibling_.c_str(), FALSE) != 0;
    }
  }
  ~DllCopy() {
    // Windows does not delete the file of a loaded DLL, and RemoveDirectoryA needs an empty
    // folder, so the order is unload, delete files, remove folder.
    if (module_ != nullptr) FreeLibrary(module_);
    DeleteFileA(dll_.c_str());
    if (!sibling_.empty()) DeleteFileA(sibling_.c_str());
    RemoveDirectoryA(folder_.c_str());
  }
  bool copied() const { return copied_; }
  // The handle is also kept for the destructor, so callers must not free it.
  HMODULE Load() { return module_ = LoadLibraryA(dll_.c_str()); }
  const std::string& sibling() const { return sibling_; }

 private:
  std::string folder_, dll_, sibling_;
  bool copied_ = false;
  HMODULE module_ = nullptr;
};

TEST(KorvalisDllCopy, LoadsWithoutASiblingLibrary) {
  DllCopy copy("KorvalisAlone", nullptr);
  ASSERT_TRUE(copy.copied());
  HMODULE module = copy.Load();
  ASSERT_NE(module, nullptr) << "attach succeeds without the sibling library";
  const int made = FillSiblingImage(module);
  if (made == -1) GTEST_SKIP() << "the MapDib exports are not exported yet";
  // With no library to make the image, the export must report 0 rather than fail to load or crash.
  EXPECT_EQ(made, 0);
}

TEST(KorvalisDllCopy, BindsTheSiblingLibraryOfItsOwnFolder) {
  const std::string complete = ProgramFolder() + "mvx_variants\\search_path\\Miravex.dll";
  ASSERT_NE(GetFileAttributesA(complete.c_str()), INVALID_FILE_ATTRIBUTES) << complete;
  DllCopy copy("KorvalisBound", complete.c_str());
  ASSERT_TRUE(copy.copied());
  HMODULE module = copy.Load();
  ASSERT_NE(module, nullptr);
  // The full path matters: another Miravex.dll beside the test program may be loaded already, and
  // a bare file name could match that one.
  EXPECT_NE(GetModuleHandleA(copy.sibling().c_str()), nullptr) << "the copy's own sibling";
  const int made = FillSiblingImage(module);
  if (made == -1) GTEST_SKIP() << "the MapDib exports are not exported yet";
  EXPECT_EQ(made, 1);
}

TEST(KorvalisDllCopy, FreesASiblingLibraryThatLacksAnEntryPoint) {
  const std::string incomplete = ProgramFolder() + "mvx_variants\\no_rotate3d\\Miravex.dll";
  ASSERT_NE(GetFileAttributesA(incomplete.c_str()), INVALID_FILE_ATTRIBUTES) << incomplete;
  DllCopy copy("KorvalisIncomplete", incomplete.c_str());
  ASSERT_TRUE(copy.copied());
  HMODULE module = copy.Load();
  ASSERT_NE(module, nullptr);
  // The handle is looked up before any MapDib call, so the result reflects what attaching did.
  // Null means the incomplete library is no longer loaded from this folder.
  EXPECT_EQ(GetModuleHandleA(copy.sibling().c_str()), nullptr) << "freed again during attach";
  const int made = FillSiblingImage(module);
  if (made == -1) GTEST_SKIP() << "the MapDib exports are not exported yet";
  // Lacking one entry point must count the same as having no sibling library: the DLL still loads,
  // and making an image reports 0.
  EXPECT_EQ(made, 0);
}

}  // namespace
