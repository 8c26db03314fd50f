// The COM basics of the portable platform: result codes, identifiers, IUnknown.
#ifndef KORVALIS_PLATFORM_PORTABLE_COM_H
#define KORVALIS_PLATFORM_PORTABLE_COM_H

#include <cstring>

#include "korvalis_wintypes.h"

typedef GUID IID;
typedef GUID CLSID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
// The failure codes have the top bit set, so the cast makes them negative, which is what SUCCEEDED
// and FAILED test.
#define E_NOTIMPL ((HRESULT)0x80004001)
#define E_NOINTERFACE ((HRESULT)0x80004002)
#define E_POINTER ((HRESULT)0x80004003)
#define E_FAIL ((HRESULT)0x80004005)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define E_INVALIDARG ((HRESULT)0x80070057)
// S_FALSE passes as well, so this does not mean the result equals S_OK.
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

// Comparing raw bytes works because a GUID has no padding.
inline bool IsEqualGUID(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool operator==(const GUID& a, const GUID& b) { return IsEqualGUID(a, b); }
inline bool operator!=(const GUID& a, const GUID& b) { return !IsEqualGUID(a, b); }

extern const IID IID_IUnknown;

struct IUnknown {
  virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  // Protected, so deleting through an interface pointer does not compile; holders must call
  // Release.
  ~IUnknown() = default;
};

#endif  // KORVALIS_PLATFORM_PORTABLE_COM_H
