/* Windows scalar types and records used by the Korvalis host interface, for hosts
 * built outside Windows. On Windows the platform's own headers provide them. */
#ifndef KORVALIS_WINTYPES_H
#define KORVALIS_WINTYPES_H

#ifndef _WIN32

#include <stdint.h>

typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef uint32_t UINT;
typedef int32_t HRESULT;
typedef DWORD COLORREF;
typedef uint16_t WCHAR;
typedef void* HANDLE;
typedef HANDLE HGLOBAL;
typedef struct KorvalisModule* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef struct KorvalisWindow* HWND;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT;

typedef struct _GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
} GUID;

#endif /* !_WIN32 */

#endif /* KORVALIS_WINTYPES_H */
