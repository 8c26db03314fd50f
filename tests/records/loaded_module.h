// Libraries opened by the records tests: the shared library and its copies, which
// stand for "this module" (any address inside one names it), and the stand-ins of
// the sibling image library.
#ifndef KORVALIS_TESTS_RECORDS_LOADED_MODULE_H
#define KORVALIS_TESTS_RECORDS_LOADED_MODULE_H

#ifndef _WIN32

#include <dlfcn.h>

#include <string>

#include "map/module.h"

namespace korvalis::test {

inline const std::string kBinDir = KORVALIS_TEST_BIN_DIR;
inline const std::string kVariantsDir = KORVALIS_TEST_MVX_VARIANTS_DIR;

class LoadedModule {
 public:
  explicit LoadedModule(const std::string& path)
      : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  ~LoadedModule() { Close(); }
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  bool ok() const { return handle_ != nullptr; }
  void Close() {
    if (handle_ != nullptr) dlclose(handle_);
    handle_ = nullptr;
  }
  void* Symbol(const char* name) const {
    return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
  }
  template <typename F>
  F Function(const char* name) const {
    return reinterpret_cast<F>(Symbol(name));
  }
  // An address inside the library's image: what the module entry receives as its
  // instance.
  HINSTANCE Instance(const char* symbol) const {
    return reinterpret_cast<HINSTANCE>(Symbol(symbol));
  }

 private:
  void* handle_;
};

// Whether the library file at `path` is loaded in this process.
inline bool IsResident(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}

// The complete sibling library beside the shared library.
inline std::string CompleteSiblingPath() {
  return kBinDir + "/libMiravex.so";
}
inline std::string SharedLibraryPath() {
  return kBinDir + "/libkorvalis.so";
}

}  // namespace korvalis::test

#endif  // !_WIN32

#endif  // KORVALIS_TESTS_RECORDS_LOADED_MODULE_H
