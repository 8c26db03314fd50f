/* The few Windows declarations that the host header needs, as the platform declares
 * them (the same type names, so that the decorated names come out the same), for a
 * host built with an MSVC-compatible compiler and no platform SDK. */
#ifndef KORVALIS_TEST_MSVC_HOST_WINDOWS_H
#define KORVALIS_TEST_MSVC_HOST_WINDOWS_H

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef unsigned long DWORD;
typedef long LONG;
typedef long HRESULT;
typedef DWORD COLORREF;
typedef void* HANDLE;
typedef struct HWND__* HWND;

typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT;

typedef struct _GUID {
  unsigned long Data1;
  unsigned short Data2;
  unsigned short Data3;
  unsigned char Data4[8];
} GUID;

#ifdef __cplusplus
extern "C" {
#endif
__declspec(dllimport) void __stdcall ExitProcess(unsigned int exitCode);
#ifdef __cplusplus
}
#endif

#endif
