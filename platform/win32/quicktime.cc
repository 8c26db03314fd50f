#include "platform/quicktime.h"

#include "platform/win32/quicktime_client.h"

// QuickTime for Windows is not part of the toolchain. The library never loads its
// client: a host that uses QuickTime has loaded it already, and the calls go through
// the dispatcher entry of the loaded client. Without the client a call does nothing
// and reports success, as there is nothing the library could release.
namespace korvalis::win32 {

int16_t QuickTimeDispatch(uint32_t selector, void* argument) {
  HMODULE client = GetModuleHandleA(kQuickTimeClientModule);
  if (client == nullptr) return 0;
  auto dispatch = reinterpret_cast<QuickTimeDispatcher>(
      reinterpret_cast<void*>(GetProcAddress(client, kQuickTimeDispatcherEntry)));
  if (dispatch == nullptr) return 0;
  return static_cast<int16_t>(dispatch(selector, argument));
}

}  // namespace korvalis::win32

int16_t QTUnlockPixMap(quickdraw::PixMapHandle pixMap) {
  return korvalis::win32::QuickTimeDispatch(korvalis::win32::kSelectorUnlockPixMap, pixMap);
}
