// The DirectDraw object of the portable platform. Until display modes and surface
// creation through the object exist, creating one fails.
#include "platform/portable/ddraw.h"

HRESULT DirectDrawCreate(GUID*, IDirectDraw** out, IUnknown*) {
  if (out != nullptr) *out = nullptr;
  return E_FAIL;
}

HRESULT DirectDrawCreateEx(GUID*, void** out, REFIID, IUnknown*) {
  if (out != nullptr) *out = nullptr;
  return E_FAIL;
}
