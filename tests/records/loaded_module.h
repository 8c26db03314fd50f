// Libraries opened by the records tests: the shared library and its copies, which
// stand for "this module" (any address inside one names it), and the stand-ins of
// the sibling image library.
#ifndef KORVALIS_TESTS_RECORDS_LOADED_MODULE_H
#define KORVALIS_TESTS_RECORDS_LOADED_MODULE_H

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <string>

#include "map/module.h"

namespace korvalis::test {

// The build's folders as this program sees them: under wine a path of the build
// machine that starts at its root lies on drive Z:.
inline std::string BuildPath(const char* path) {
#ifdef _WIN32
  if (path[0] == '/') return std::string("Z:") + path;
#endif
  return path;
}

inline const std::string kBinDir = BuildPath(KORVALIS_TEST_BIN_DIR);
inline const std::string kVariantsDir = BuildPath(KORVALIS_TEST_MVX_VARIANTS_DIR);

class LoadedModule {
 public:
#ifdef _WIN32
  explicit LoadedModule(const std::string& path) : handle_(LoadLibraryA(path.c_str())) {}
#else
  explicit LoadedModule(const std::string& path)
      : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
#endif
  ~LoadedModule() {
    Close();
  }
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  bool ok() const {
    return handle_ != nullptr;
  }
  void Close() {
#ifdef _WIN32
    if (handle_ != nullptr) FreeLibrary(handle_);
#else
    if (handle_ != nullptr) dlclose(handle_);
#endif
    handle_ = nullptr;
  }
  void* Symbol(const char* name) const {
    if (handle_ == nullptr) return nullptr;
#ifdef _WIN32
    return reinterpret_cast<void*>(GetProcAddress(handle_, name));
#else
    return dlsym(handle_, name);
#endif
  }
  template <typename F>
  F Function(const char* name) const {
    return reinterpret_cast<F>(Symbol(name));
  }
  // What the module entry receives as this library's instance: on Linux any
  // address inside its image, on Windows its handle.
  HINSTANCE Instance(const char* symbol) const {
#ifdef _WIN32
    (void)symbol;
    return handle_;
#else
    return reinterpret_cast<HINSTANCE>(Symbol(symbol));
#endif
  }

 private:
#ifdef _WIN32
  HMODULE handle_;
#else
  void* handle_;
#endif
};

#ifndef _WIN32
// Whether the library file at `path` is loaded in this process.
inline bool IsResident(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}
#endif

// The complete sibling library beside the shared library (and the test programs).
#ifdef _WIN32
inline std::string CompleteSiblingPath() {
  return kBinDir + "/Miravex.dll";
}
#else
inline std::string CompleteSiblingPath() {
  return kBinDir + "/libMiravex.so";
}
inline std::string SharedLibraryPath() {
  return kBinDir + "/libkorvalis.so";
}
#endif

// A module in the folder of the complete sibling: on Linux the shared library,
// opened here; on Windows this program.
class ModuleBesideCompleteSibling {
 public:
#ifdef _WIN32
  bool ok() const {
    return true;
  }
  HINSTANCE instance() const {
    return GetModuleHandleA(nullptr);
  }
#else
  bool ok() const {
    return library_.ok();
  }
  HINSTANCE instance() const {
    return library_.Instance("CreateNewMapDib");
  }

 private:
  LoadedModule library_{SharedLibraryPath()};
#endif
};

}  // namespace korvalis::test

#endif  // KORVALIS_TESTS_RECORDS_LOADED_MODULE_H
