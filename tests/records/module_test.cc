#include "map/module.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "tests/records/loaded_module.h"

#ifndef _WIN32
#include <stdlib.h>

#include <filesystem>
#endif

namespace korvalis {
namespace {

TEST(MvxLibraryTest, StartsUnloadedWithEveryEntryClear) {
  MvxLibrary library;
  EXPECT_EQ(library.module(), nullptr);
  for (int i = 0; i < kMvxEntryCount; ++i) EXPECT_EQ(library.entry(i), nullptr) << i;
  library.Unload();  // nothing loaded: nothing to do
  EXPECT_EQ(library.module(), nullptr);
}

TEST(MvxLibraryTest, EntryNamesRunFromMvxCreateToMVXRotate3D) {
  EXPECT_STREQ(kMvxEntryNames[kMvxCreate], "MvxCreate");
  EXPECT_STREQ(kMvxEntryNames[kMvxCreate0], "MvxCreate0");
  EXPECT_STREQ(kMvxEntryNames[kMvxFree], "MvxFree");
  EXPECT_STREQ(kMvxEntryNames[kMVXRotate3D], "MVXRotate3D");
}

struct SiblingPathCase {
  const char* modulePath;
  size_t size;
  const char* expected;  // none: no path
};

const SiblingPathCase kSiblingPathCases[] = {
#ifdef _WIN32
    {"C:\\Program Files\\Host\\Korvalis.dll", 260, "C:\\Program Files\\Host\\Miravex.dll"},
    {"Z:\\tmp\\Korvalis.dll", 260, "Z:\\tmp\\Miravex.dll"},
    {"C:Korvalis.dll", 260, "C:Miravex.dll"},
    {"Korvalis.dll", 260, nullptr},
    {"C:\\a\\Korvalis.dll", 16, nullptr},  // "C:\a\Miravex.dll" needs 17 with its end
    {"C:\\a\\Korvalis.dll", 17, "C:\\a\\Miravex.dll"},
#else
    {"/opt/host/lib/libkorvalis.so", 260, "/opt/host/lib/libMiravex.so"},
    {"/libkorvalis.so", 260, "/libMiravex.so"},
    {"bin/libkorvalis.so", 260, "bin/libMiravex.so"},
    {"libkorvalis.so", 260, nullptr},  // no folder: never a search by name
    {"", 260, nullptr},
    {"/ab/libkorvalis.so", 17, nullptr},  // "/ab/libMiravex.so" needs 18 with its end
    {"/ab/libkorvalis.so", 18, "/ab/libMiravex.so"},
#endif
};

TEST(BuildSiblingPathTest, KeepsTheFolderAndWritesNothingPastTheBuffer) {
  for (const SiblingPathCase& c : kSiblingPathCases) {
    char buffer[300];
    std::memset(buffer, 0x5A, sizeof buffer);
    const bool built = BuildSiblingPath(c.modulePath, buffer, c.size);
    EXPECT_EQ(built, c.expected != nullptr) << c.modulePath << " " << c.size;
    if (built && c.expected != nullptr) {
      EXPECT_STREQ(buffer, c.expected) << c.modulePath;
    }
    for (size_t i = c.size; i < sizeof buffer; ++i) {
      ASSERT_EQ(buffer[i], 0x5A) << c.modulePath << " byte " << i;
    }
  }
}

TEST(ModuleEntryTest, ThreadReasonsOnlyStoreTheInstance) {
  ModuleDetach();
  auto* first = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x1000));
  auto* second = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x2000));
  EXPECT_EQ(ModuleEntry(first, DLL_THREAD_ATTACH, nullptr), 1);
  EXPECT_EQ(GlobalModuleInstance, first);
  EXPECT_EQ(ModuleEntry(second, DLL_THREAD_DETACH, nullptr), 1);
  EXPECT_EQ(GlobalModuleInstance, second);
  EXPECT_EQ(GlobalMvxLibrary, nullptr);
  GlobalModuleInstance = nullptr;
}

TEST(ModuleEntryTest, AnInstanceOutsideAnyModuleLeavesNoBinding) {
  ModuleDetach();
  auto* nowhere = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x10));
  EXPECT_EQ(ModuleEntry(nowhere, DLL_PROCESS_ATTACH, nullptr), 1);
  EXPECT_EQ(GlobalModuleInstance, nowhere);
  EXPECT_EQ(GlobalMvxLibrary, nullptr);
  EXPECT_EQ(ModuleEntry(nowhere, DLL_PROCESS_DETACH, nullptr), 1);
  EXPECT_EQ(GlobalMvxLibrary, nullptr);
  GlobalModuleInstance = nullptr;
}

#ifdef _WIN32

class WindowsModuleBindingTest : public ::testing::Test {
 protected:
  void SetUp() override { ModuleDetach(); }
  void TearDown() override {
    ModuleDetach();
    GlobalModuleInstance = nullptr;
  }
};

TEST_F(WindowsModuleBindingTest, BindsTheSiblingBesideTheModule) {
  // This program is built beside the complete sibling.
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  EXPECT_EQ(ModuleEntry(instance, DLL_PROCESS_ATTACH, nullptr), 1);
  ASSERT_NE(GlobalMvxLibrary, nullptr);
  for (int i = 0; i < kMvxEntryCount; ++i) {
    EXPECT_NE(GlobalMvxLibrary->entry(i), nullptr) << kMvxEntryNames[i];
  }
  EXPECT_EQ(ModuleEntry(instance, DLL_PROCESS_DETACH, nullptr), 1);
  EXPECT_EQ(GlobalMvxLibrary, nullptr);
}

TEST_F(WindowsModuleBindingTest, ASiblingOnTheSearchPathIsNotUsed) {
  // A search by name finds the sibling in this program's folder; a module in a
  // folder without one still gets no binding.
  HMODULE byName = LoadLibraryA("Miravex.dll");
  ASSERT_NE(byName, nullptr);
  FreeLibrary(byName);
  ModuleAttach(GetModuleHandleA("kernel32.dll"));
  EXPECT_EQ(GlobalMvxLibrary, nullptr);
}

TEST_F(WindowsModuleBindingTest, ASiblingLackingOnlyMVXRotate3DGivesNoBinding) {
  const std::string path = test::kVariantsDir + "/no_rotate3d/Miravex.dll";
  HMODULE lacking = LoadLibraryA(path.c_str());
  ASSERT_NE(lacking, nullptr) << path;
  GlobalModuleInstance = lacking;  // a module of that folder
  MvxLibrary library;
  EXPECT_EQ(library.Load(), 0);
  EXPECT_NE(library.module(), nullptr);
  for (int i = 0; i < kMVXRotate3D; ++i) EXPECT_NE(library.entry(i), nullptr) << i;
  EXPECT_EQ(library.entry(kMVXRotate3D), nullptr);
  library.Unload();
  EXPECT_EQ(library.module(), nullptr);

  ModuleAttach(lacking);
  EXPECT_EQ(GlobalMvxLibrary, nullptr);
  FreeLibrary(lacking);
}

#endif  // _WIN32

#ifndef _WIN32

using test::CompleteSiblingPath;
using test::IsResident;
using test::kBinDir;
using test::kVariantsDir;
using test::LoadedModule;
using test::SharedLibraryPath;

class ModuleBindingTest : public ::testing::Test {
 protected:
  void SetUp() override { ModuleDetach(); }
  void TearDown() override {
    ModuleDetach();
    GlobalModuleInstance = nullptr;
  }
};

TEST_F(ModuleBindingTest, AttachBindsEveryEntryOfTheSiblingBesideTheModule) {
  LoadedModule module(SharedLibraryPath());
  ASSERT_TRUE(module.ok()) << dlerror();
  LoadedModule sibling(CompleteSiblingPath());
  ASSERT_TRUE(sibling.ok());
  const HINSTANCE instance = module.Instance("CreateNewMapDib");

  EXPECT_EQ(ModuleEntry(instance, DLL_PROCESS_ATTACH, nullptr), 1);
  EXPECT_EQ(GlobalModuleInstance, instance);
  ASSERT_NE(GlobalMvxLibrary, nullptr);
  EXPECT_NE(GlobalMvxLibrary->module(), nullptr);
  for (int i = 0; i < kMvxEntryCount; ++i) {
    EXPECT_EQ(reinterpret_cast<void*>(GlobalMvxLibrary->entry(i)),
              sibling.Symbol(kMvxEntryNames[i]))
        << kMvxEntryNames[i];
  }

  // A second attach while bound keeps the binding it has.
  MvxLibrary* const bound = GlobalMvxLibrary;
  EXPECT_EQ(ModuleEntry(instance, DLL_PROCESS_ATTACH, nullptr), 1);
  EXPECT_EQ(GlobalMvxLibrary, bound);

  EXPECT_EQ(ModuleEntry(instance, DLL_PROCESS_DETACH, nullptr), 1);
  EXPECT_EQ(GlobalMvxLibrary, nullptr);
}

TEST_F(ModuleBindingTest, DetachFreesTheSiblingLibrary) {
  // The shared library binds the sibling at its own load and frees it at unload;
  // this test's binding holds it until detach.
  auto module = std::make_unique<LoadedModule>(SharedLibraryPath());
  ASSERT_TRUE(module->ok());
  ModuleAttach(module->Instance("CreateNewMapDib"));
  ASSERT_NE(GlobalMvxLibrary, nullptr);
  module.reset();
  EXPECT_FALSE(IsResident(SharedLibraryPath()));
  EXPECT_TRUE(IsResident(CompleteSiblingPath()));
  ModuleDetach();
  EXPECT_EQ(GlobalMvxLibrary, nullptr);
  EXPECT_FALSE(IsResident(CompleteSiblingPath()));
}

TEST_F(ModuleBindingTest, ASiblingLackingOnlyMVXRotate3DIsLoadedAndFreedAgain) {
  const std::string folder = kVariantsDir + "/no_rotate3d";
  LoadedModule module(folder + "/libkorvalis.so");
  ASSERT_TRUE(module.ok()) << dlerror();
  // The copy's own load already tried and dropped this sibling.
  EXPECT_FALSE(IsResident(folder + "/libMiravex.so"));
  GlobalModuleInstance = module.Instance("CreateNewMapDib");

  MvxLibrary library;
  EXPECT_EQ(library.Load(), 0);
  EXPECT_NE(library.module(), nullptr);  // loaded, and left for the caller to free
  EXPECT_TRUE(IsResident(folder + "/libMiravex.so"));
  for (int i = 0; i < kMVXRotate3D; ++i) EXPECT_NE(library.entry(i), nullptr) << i;
  EXPECT_EQ(library.entry(kMVXRotate3D), nullptr);
  library.Unload();
  EXPECT_EQ(library.module(), nullptr);
  for (int i = 0; i < kMvxEntryCount; ++i) EXPECT_EQ(library.entry(i), nullptr) << i;
  EXPECT_FALSE(IsResident(folder + "/libMiravex.so"));

  ModuleAttach(module.Instance("CreateNewMapDib"));
  EXPECT_EQ(GlobalMvxLibrary, nullptr);
  EXPECT_FALSE(IsResident(folder + "/libMiravex.so"));
}

TEST_F(ModuleBindingTest, NoSiblingInTheModuleFolderMeansNoBinding) {
  LoadedModule module(kVariantsDir + "/missing/libkorvalis.so");
  ASSERT_TRUE(module.ok()) << dlerror();
  MvxLibrary library;
  GlobalModuleInstance = module.Instance("CreateNewMapDib");
  EXPECT_EQ(library.Load(), 0);
  EXPECT_EQ(library.module(), nullptr);

  ModuleAttach(module.Instance("CreateNewMapDib"));
  EXPECT_EQ(GlobalMvxLibrary, nullptr);
}

TEST_F(ModuleBindingTest, ASiblingOnTheSearchPathIsNotUsed) {
  // A search by the bare file name finds the search-path variant, and this program's
  // own folder holds the complete one; neither is this module's folder.
  const std::string searchPathSibling = kVariantsDir + "/search_path/libMiravex.so";
  {
    LoadedModule byName("libMiravex.so");
    ASSERT_TRUE(byName.ok()) << "the search-path variant must be on the search path";
    EXPECT_TRUE(IsResident(searchPathSibling));
  }
  EXPECT_FALSE(IsResident(searchPathSibling));

  LoadedModule module(kVariantsDir + "/missing/libkorvalis.so");
  ASSERT_TRUE(module.ok()) << dlerror();
  ModuleAttach(module.Instance("CreateNewMapDib"));
  EXPECT_EQ(GlobalMvxLibrary, nullptr);
  EXPECT_FALSE(IsResident(searchPathSibling));
}

// Module files placed in folders of chosen lengths, next to a complete sibling.
class LongPathTest : public ModuleBindingTest {
 protected:
  void SetUp() override {
    ModuleBindingTest::SetUp();
    char pattern[] = "/tmp/korvalis_records_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    ModuleBindingTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // A folder under the root whose path, with its final '/', is `folderLength`
  // characters long, holding the complete sibling and a module file of
  // `moduleNameLength` characters (a neutral library: the sibling under another
  // name).
  std::string Place(size_t folderLength, size_t moduleNameLength) {
    std::string folder = root_ + "/";
    while (folder.size() < folderLength) {
      const size_t room = folderLength - folder.size();  // includes the next '/'
      const size_t component = room - 1 > 200 ? 200 : room - 1;
      if (component == 0) {
        ADD_FAILURE() << "no room for a folder name";
        return {};
      }
      folder += std::string(component, 'd') + "/";
      std::filesystem::create_directory(folder);
    }
    std::string moduleName(moduleNameLength - 3, 'm');
    moduleName += ".so";
    std::filesystem::copy_file(CompleteSiblingPath(), folder + "libMiravex.so");
    std::filesystem::copy_file(CompleteSiblingPath(), folder + moduleName);
    return folder + moduleName;
  }

  std::string root_;
};

struct LongPathCase {
  size_t folderLength;
  size_t moduleNameLength;
  bool bound;
};

// The module path and the sibling's path must each fit in 260 characters with their
// terminators: at most 259 characters.
const LongPathCase kLongPathCases[] = {
    {246, 4, true},     // sibling path 259
    {247, 4, false},    // sibling path 260
    {100, 159, true},   // module path 259
    {100, 160, false},  // module path 260: the module's name comes back cut short
    {100, 200, false},
};

TEST_F(LongPathTest, APathThatDoesNotFitGivesNoBinding) {
  for (const LongPathCase& c : kLongPathCases) {
    const std::string modulePath = Place(c.folderLength, c.moduleNameLength);
    ASSERT_FALSE(modulePath.empty());
    LoadedModule module(modulePath);
    ASSERT_TRUE(module.ok()) << dlerror();
    ModuleAttach(module.Instance("MvxCreate0"));
    EXPECT_EQ(GlobalMvxLibrary != nullptr, c.bound)
        << c.folderLength << " + " << c.moduleNameLength;
    ModuleDetach();
    for (const auto& entry : std::filesystem::directory_iterator(root_)) {
      std::filesystem::remove_all(entry.path());
    }
  }
}

// The shared library attaches and detaches at its own load and unload.
using MvxCreateRecord = MapDib* (*)();
using FillRecord = BOOL (*)(MapDib*, int, int, int, int, int, int);
using FreeRecord = void (*)(MapDib*, BOOL);

struct LoadTimeCase {
  const char* folder;  // relative to the build's bin folder
  bool bound;
};

const LoadTimeCase kLoadTimeCases[] = {
    {"", true},
    {"/mvx_variants/no_rotate3d", false},
    {"/mvx_variants/missing", false},
};

TEST(SharedLibraryLoadTest, BindsTheSiblingOnlyWhenItsFolderHasACompleteOne) {
  for (const LoadTimeCase& c : kLoadTimeCases) {
    LoadedModule module(kBinDir + c.folder + "/libkorvalis.so");
    ASSERT_TRUE(module.ok()) << dlerror();
    auto create = module.Function<MvxCreateRecord>("CreateNewMapDib");
    auto fill = module.Function<FillRecord>("FillMapDibWithNewMap");
    auto release = module.Function<FreeRecord>("FreeMapDib");
    ASSERT_TRUE(create && fill && release);
    MapDib* record = create();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(fill(record, MapKindMvxImage, 8, 6, 24, 0, 0), c.bound ? 1 : 0) << c.folder;
    if (c.bound) {
      const auto* image = static_cast<const MvxImage*>(record->map);
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->layoutTag, kMvxLayoutTagReadable);
      EXPECT_EQ(image->width, 8);
      EXPECT_EQ(image->height, 6);
    }
    // Packed bitmaps need no sibling.
    EXPECT_EQ(fill(record, MapKindDibGlobal, 8, 6, 24, 0, 0), 1) << c.folder;
    release(record, 1);
    module.Close();
    EXPECT_FALSE(IsResident(kBinDir + c.folder + "/libMiravex.so")) << c.folder;
  }
}

#endif  // !_WIN32

}  // namespace
}  // namespace korvalis
