/* Korvalis: picture and media helpers for video and still-picture hosts.
 *
 * The host interface: every exported function, the map kind and pixel format codes,
 * the MapDib record and the raw map record. Maps cross the interface as four
 * arguments (container, MapKind, FieldOrder, rectangle or none); two-map functions
 * take the destination first. Map and MapDib functions return 1 for done and 0 for
 * failure; DirectDraw, DirectShow and QuickTime functions return COM result codes.
 *
 * The header is C-compatible except for the functions exported under decorated C++
 * names (both BGRAtoARGBMap overloads, DDCreateSurface and the DirectShow helpers). */
#ifndef KORVALIS_H
#define KORVALIS_H

#include <stdint.h>

#ifdef _WIN32
#include <windows.h>
#else
#include "korvalis_wintypes.h"
#endif

#ifdef _WIN32
#define KORVALIS_CALL __cdecl
#define KORVALIS_API
#else
#define KORVALIS_CALL
#if defined(KORVALIS_BUILDING_LIBRARY)
#define KORVALIS_API __attribute__((visibility("default")))
#else
#define KORVALIS_API
#endif
#endif

#ifdef __cplusplus
#define KORVALIS_EXTERN_C extern "C"
#else
#define KORVALIS_EXTERN_C
#endif

/* Platform interfaces that cross the boundary by pointer only. */
#ifdef __cplusplus
struct IDirectDraw;
struct IDirectDraw7;
struct IDirectDrawSurface;
struct IDirectDrawSurface7;
struct IGraphBuilder;
struct IBaseFilter;
struct IPin;
struct IMoniker;
#else
typedef struct IDirectDraw IDirectDraw;
typedef struct IDirectDraw7 IDirectDraw7;
typedef struct IDirectDrawSurface IDirectDrawSurface;
typedef struct IDirectDrawSurface7 IDirectDrawSurface7;
#endif

/* ---- Codes --------------------------------------------------------------------- */

/* MapKind: what the container pointer of a map is. */
enum {
  MapKindNone = (int32_t)0xABCDEF00,
  MapKindMvxImage = (int32_t)0xABCDEF01,   /* sibling-library image record */
  MapKindDDSurface = (int32_t)0xABCDEF02,  /* IDirectDrawSurface* */
  MapKindDibGlobal = (int32_t)0xABCDEF03,  /* HGLOBAL of a bottom-up packed bitmap */
  MapKindPixMap = (int32_t)0xABCDEF04,     /* QuickDraw pixel-map handle */
  MapKindRawRecord = (int32_t)0xABCDEF0E   /* RawMapRecord* */
};

/* PixelFormatCode */
enum {
  PixelFormat8 = 1,     /* one byte per pixel (a plane, or an 8-bit bitmap) */
  PixelFormat555 = 2,   /* 16-bit, bits 10-14 red, 5-9 green, 0-4 blue */
  PixelFormat24 = 3,    /* bytes B, G, R */
  PixelFormat32 = 4,    /* bytes B, G, R, X */
  PixelFormat565 = 102  /* 16-bit, bits 11-15 red, 5-10 green, 0-4 blue */
};

/* FieldOrder */
enum { FieldProgressive = 0, FieldOrder1 = 1, FieldOrder2 = 2 };

/* Source field-order bit of NotYV12toYV12Map that asks for I420 plane order. */
#define KORVALIS_I420_ORDER 0x10000

/* ColorFormat of a MapDib */
enum { ColorFormat24 = 0, ColorFormat32 = 1, ColorFormatYV12 = 2, ColorFormat16 = 5 };

/* ResizeMethod */
enum {
  ResizeNearest = 0,
  ResizeBilinear = 1,
  ResizeBilinearFade = 2,
  ResizeAreaAverage = 3,
  ResizeAreaAverageBlend = 4,
  ResizeFieldBilinear = 5
};

/* ---- Records ------------------------------------------------------------------- */

/* The host's handle on one picture container, with its field order and display
 * aspect ratio. Create, fill, clear and free it through the MapDib functions. */
typedef struct MapDib {
  uint32_t reserved0;
  uint32_t reserved1;
  uint32_t mapKind;
  int32_t fieldOrder;
  int32_t ownsMap;
  int32_t colorFormat;
  int32_t width;
  int32_t height;
  int32_t aspectX; /* 0: not given */
  int32_t aspectY;
  void* map;
} MapDib;

/* The container of a MapKindRawRecord map: a picture in memory the host describes. */
typedef struct RawMapRecord {
  uint32_t kind;   /* a MapKind; MapKindDibGlobal makes the view turn like a bitmap */
  int32_t pitch;   /* bytes from one row to the next in memory */
  void* bits;      /* first byte of the first row in memory */
  uint32_t width;
  uint32_t height;
  uint32_t unused; /* never read */
  int32_t format;  /* PixelFormatCode */
} RawMapRecord;

/* BackgroundColor: bytes B, G, R, X in memory, read as one value. */
typedef uint32_t BackgroundColor;

/* ---- Map operations ------------------------------------------------------------ */

KORVALIS_EXTERN_C KORVALIS_API int KORVALIS_CALL ResizeMap(void* dstMap, int dstKind,
                                                           int dstFieldOrder, RECT* dstRect,
                                                           void* srcMap, int srcKind,
                                                           int srcFieldOrder, RECT* srcRect,
                                                           int method);
KORVALIS_EXTERN_C KORVALIS_API int KORVALIS_CALL FileldChangeMap(void* map, int kind);
KORVALIS_EXTERN_C KORVALIS_API int KORVALIS_CALL InterLaceMap(void* map, int kind, int mode);
KORVALIS_EXTERN_C KORVALIS_API int KORVALIS_CALL RotateMap(void* dstMap, int dstKind,
                                                           int dstFieldOrder, RECT* dstRect,
                                                           void* srcMap, int srcKind,
                                                           int srcFieldOrder, RECT* srcRect,
                                                           int degrees);
KORVALIS_EXTERN_C KORVALIS_API int KORVALIS_CALL YV12ResizetoYV12Map(
    void* dstMap, int dstKind, int dstFieldOrder, RECT* dstRect, void* srcMap, int srcKind,
    int srcFieldOrder, RECT* srcRect, int method);
KORVALIS_EXTERN_C KORVALIS_API int KORVALIS_CALL NotYV12toYV12Map(
    void* dstMap, int dstKind, int dstFieldOrder, RECT* dstRect, void* srcMap, int srcKind,
    int srcFieldOrder, RECT* srcRect, int sourceFormat);
KORVALIS_EXTERN_C KORVALIS_API int KORVALIS_CALL FillColorToMap(void* map, int kind,
                                                                int fieldOrder, RECT* rect,
                                                                uint32_t color);

#ifdef __cplusplus
/* Byte order of 4-byte pixels: bytes b0 b1 b2 b3 become b3 b2 b1 FF, from a source
 * map into a destination map, or in place. */
KORVALIS_API int KORVALIS_CALL BGRAtoARGBMap(void* dstMap, int dstKind, int dstFieldOrder,
                                             RECT* dstRect, void* srcMap, int srcKind,
                                             int srcFieldOrder, RECT* srcRect);
KORVALIS_API int KORVALIS_CALL BGRAtoARGBMap(void* map, int kind, int fieldOrder, RECT* rect);
#endif

/* ---- MapDib records ------------------------------------------------------------ */

KORVALIS_EXTERN_C KORVALIS_API MapDib* KORVALIS_CALL CreateNewMapDib(void);
KORVALIS_EXTERN_C KORVALIS_API void KORVALIS_CALL FreeMapDib(MapDib* record, BOOL clearData);
KORVALIS_EXTERN_C KORVALIS_API void KORVALIS_CALL ClearMapDibData(MapDib* record);
KORVALIS_EXTERN_C KORVALIS_API BOOL KORVALIS_CALL FillMapDibWithNewMap(MapDib* record, int kind,
                                                                       int width, int height,
                                                                       int bitCount, int aspectX,
                                                                       int aspectY);
KORVALIS_EXTERN_C KORVALIS_API int KORVALIS_CALL ResizeMapDib(MapDib dst, MapDib src);
KORVALIS_EXTERN_C KORVALIS_API int KORVALIS_CALL ResizeMapDibWithRect(MapDib dst, RECT* dstRect,
                                                                      MapDib src, RECT* srcRect);
KORVALIS_EXTERN_C KORVALIS_API MapDib* KORVALIS_CALL CloneMapDib(MapDib* src);
KORVALIS_EXTERN_C KORVALIS_API int KORVALIS_CALL FillColorToMapDib(MapDib record, RECT* rect,
                                                                   uint32_t color);

/* ---- Raw buffers --------------------------------------------------------------- */

/* Resizes src into dst. startX/startY: source coordinate of the destination's first
 * edge; stepX/stepY: source pixels per destination pixel. background: none for black. */
KORVALIS_EXTERN_C KORVALIS_API void KORVALIS_CALL ResizeBuffer(
    void* dstBits, uint32_t dstWidth, uint32_t dstHeight, int32_t dstPitch, int32_t dstFormat,
    const void* srcBits, uint32_t srcWidth, uint32_t srcHeight, int32_t srcPitch,
    int32_t srcFormat, double startX, double stepX, double startY, double stepY, int32_t method,
    const BackgroundColor* background);

/* Rotates by angle (radians), scales (source pixels per destination pixel) and moves
 * src so that the destination centre lands on the source point (centreX, centreY). */
KORVALIS_EXTERN_C KORVALIS_API void KORVALIS_CALL ChangeTwoBuffer(
    void* dstBits, uint32_t dstWidth, uint32_t dstHeight, int32_t dstPitch, int32_t dstFormat,
    const void* srcBits, uint32_t srcWidth, uint32_t srcHeight, int32_t srcPitch,
    int32_t srcFormat, double angle, double scaleX, double scaleY, double centreX,
    double centreY);

KORVALIS_EXTERN_C KORVALIS_API void KORVALIS_CALL ColorMixLineBuffer(
    uint8_t* dst, int32_t dstPitch, int dstFormat, const uint8_t* srcA, int32_t srcAPitch,
    int srcFormat, const uint8_t* srcB, int32_t srcBPitch, const uint8_t* weight,
    int32_t weightPitch, uint32_t width, uint32_t rows, int mode);

/* ---- DirectDraw ---------------------------------------------------------------- */

KORVALIS_EXTERN_C KORVALIS_API HRESULT KORVALIS_CALL DDrawInit(HWND window, BOOL fullScreen);
KORVALIS_EXTERN_C KORVALIS_API HRESULT KORVALIS_CALL DDrawEnd(void);
KORVALIS_EXTERN_C KORVALIS_API IDirectDraw7* KORVALIS_CALL GetGlobalDirectDrawPtr7(void);
KORVALIS_EXTERN_C KORVALIS_API HRESULT KORVALIS_CALL DDrawGetBitCount(IDirectDraw* directDraw,
                                                                      DWORD* bitCount);
KORVALIS_EXTERN_C KORVALIS_API HRESULT KORVALIS_CALL DDGetDDraw(IDirectDraw** out);
KORVALIS_EXTERN_C KORVALIS_API HRESULT KORVALIS_CALL DDGetSurfaceDimension(
    IDirectDrawSurface* surface, DWORD* width, DWORD* height, DWORD* bitCount);
KORVALIS_EXTERN_C KORVALIS_API HRESULT KORVALIS_CALL DDFillSurfaceByColor(
    IDirectDrawSurface* surface, COLORREF color, RECT* rect);
KORVALIS_EXTERN_C KORVALIS_API HRESULT KORVALIS_CALL DDFillSurface7ByColor(
    IDirectDrawSurface7* surface, COLORREF color, RECT* rect);
KORVALIS_EXTERN_C KORVALIS_API IDirectDrawSurface* KORVALIS_CALL DDCreateYv12Surface(
    int width, int height, BOOL systemMemory);
#ifdef __cplusplus
KORVALIS_API HRESULT KORVALIS_CALL DDCreateSurface(int width, int height, int bitCount,
                                                int systemMemory, IDirectDrawSurface** out);
#endif

/* ---- QuickTime ----------------------------------------------------------------- */

KORVALIS_EXTERN_C KORVALIS_API HRESULT KORVALIS_CALL QuickTimeInit(void);
KORVALIS_EXTERN_C KORVALIS_API HRESULT KORVALIS_CALL QuickTimeEnd(void);

/* ---- DirectShow helpers (COM must be initialised on the calling thread) --------- */

#ifdef __cplusplus
KORVALIS_API HRESULT KORVALIS_CALL ClearGraph(IGraphBuilder* graph);
KORVALIS_API HRESULT KORVALIS_CALL GetFilterNumber(IGraphBuilder* graph, int* count);
KORVALIS_API HRESULT KORVALIS_CALL GetFilterInfo(IBaseFilter* filter, char* name,
                                              IGraphBuilder** graph);
KORVALIS_API HRESULT KORVALIS_CALL DisconnectFilter(IGraphBuilder* graph, IBaseFilter* filter,
                                                 int remove);
KORVALIS_API HRESULT KORVALIS_CALL GetFilterByCLSID(IGraphBuilder* graph, GUID classId,
                                                 IBaseFilter** filter);
KORVALIS_API HRESULT KORVALIS_CALL GetPinNumber(IBaseFilter* filter, int* count);
KORVALIS_API HRESULT KORVALIS_CALL GetPinFromFilter(IBaseFilter* filter, int direction,
                                                 int mediaKind, IPin** pin, char* name);
KORVALIS_API HRESULT KORVALIS_CALL GetPinInfo(IPin* pin, char* name, int* direction,
                                           IBaseFilter** filter);
KORVALIS_API HRESULT KORVALIS_CALL GetMonikerName(IMoniker* moniker, unsigned short** name);
KORVALIS_API HRESULT KORVALIS_CALL GetConnectPin(IPin* pin, IPin** connected);
KORVALIS_API HRESULT KORVALIS_CALL GetCompressorByName(int video, char* name,
                                                    IBaseFilter** filter);
#endif

#endif /* KORVALIS_H */
