// Target ratio X:Y, in signed 64-bit integers, by which X terms are given:
//   both given:        X = Aw * srcAspectX * dstAspectY,  Y = Ah * srcAspectY * dstAspectX
//   source only:       X = Aw,                            Y = Ah   (never changes anything)
//   destination only:  X = Aw * dstAspectY * Bw,          Y = Ah * dstAspectX * Bh
//   neither, forced:   X = Bw,                            Y = Bh
// (A: the destination rectangle, B: the source rectangle.) With g = gcd(X, Y),
// X' = X / g, Y' = Y / g, P = Aw * Y', Q = Ah * X':
//   Q < P: width  W' = max(1, Q / Y'), left += (Aw - W') / 2, right = left + W'
//   Q > P: height H' = max(1, P / X'), top  += (Ah - H') / 2, bottom = top + H'
// Every division truncates; the new side is below the old one, so the fit stays
// inside the rectangle.
#include "map/aspect_fit.h"

#include <cstdint>

namespace korvalis {

namespace {

bool Multiply(int64_t a, int64_t b, int64_t* product) {
  return !__builtin_mul_overflow(a, b, product);
}

// Euclid on signed values, the larger (signed comparison) modulo the smaller.
int64_t GreatestCommonDivisor(int64_t a, int64_t b) {
  int64_t larger = a > b ? a : b;
  int64_t smaller = a > b ? b : a;
  while (smaller != 0) {
    const int64_t rest = larger % smaller;
    larger = smaller;
    smaller = rest;
  }
  return larger;
}

// The target ratio; false when no fit is to be made.
bool TargetRatio(BOOL force, int64_t aw, int64_t ah, int64_t bw, int64_t bh, bool haveSource,
                 int srcAspectX, int srcAspectY, int dstAspectX, int dstAspectY, int64_t* x,
                 int64_t* y) {
  if (srcAspectX != 0 && dstAspectX != 0) {
    if (srcAspectX < 0 || srcAspectY <= 0 || dstAspectX < 0 || dstAspectY <= 0) return false;
    return Multiply(aw, srcAspectX, x) && Multiply(*x, dstAspectY, x) &&
           Multiply(ah, srcAspectY, y) && Multiply(*y, dstAspectX, y);
  }
  if (srcAspectX != 0) {
    *x = aw;
    *y = ah;
    return true;
  }
  if (!haveSource || bw <= 0 || bh <= 0) return false;
  if (dstAspectX != 0) {
    if (dstAspectX < 0 || dstAspectY <= 0) return false;
    return Multiply(aw, dstAspectY, x) && Multiply(*x, bw, x) && Multiply(ah, dstAspectX, y) &&
           Multiply(*y, bh, y);
  }
  if (!force) return false;
  *x = bw;
  *y = bh;
  return true;
}

}  // namespace

BOOL FitRectToAspect(BOOL force, RECT* dstRect, const RECT* srcRect, RECT** outDstRect,
                     RECT** outSrcRect, int srcAspectX, int srcAspectY, int dstAspectX,
                     int dstAspectY) {
  if (outDstRect != nullptr) *outDstRect = nullptr;
  if (outSrcRect != nullptr) *outSrcRect = nullptr;
  if (dstRect == nullptr) return 0;

  const int64_t aw = int64_t{dstRect->right} - dstRect->left;
  const int64_t ah = int64_t{dstRect->bottom} - dstRect->top;
  const bool haveSource = srcRect != nullptr;
  const int64_t bw = haveSource ? int64_t{srcRect->right} - srcRect->left : 0;
  const int64_t bh = haveSource ? int64_t{srcRect->bottom} - srcRect->top : 0;
  const BOOL sameSize = haveSource && aw == bw && ah == bh ? 1 : 0;

  int64_t x = 0, y = 0;
  if (aw <= 0 || ah <= 0 ||
      !TargetRatio(force, aw, ah, bw, bh, haveSource, srcAspectX, srcAspectY, dstAspectX,
                   dstAspectY, &x, &y) ||
      x <= 0 || y <= 0) {
    return sameSize;
  }

  const int64_t g = GreatestCommonDivisor(x, y);
  const int64_t xr = x / g;
  const int64_t yr = y / g;
  int64_t p = 0, q = 0;
  if (!Multiply(aw, yr, &p) || !Multiply(ah, xr, &q)) return sameSize;

  if (q < p) {
    int64_t newWidth = q / yr;
    if (newWidth < 1) newWidth = 1;
    dstRect->left = static_cast<LONG>(dstRect->left + (aw - newWidth) / 2);
    dstRect->right = static_cast<LONG>(dstRect->left + newWidth);
  } else if (q > p) {
    int64_t newHeight = p / xr;
    if (newHeight < 1) newHeight = 1;
    dstRect->top = static_cast<LONG>(dstRect->top + (ah - newHeight) / 2);
    dstRect->bottom = static_cast<LONG>(dstRect->top + newHeight);
  } else {
    return sameSize;
  }
  if (outDstRect != nullptr) *outDstRect = dstRect;
  return 0;
}

}  // namespace korvalis
