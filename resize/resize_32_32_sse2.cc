// SSE2 helpers of the 32-bit to 32-bit resize: the bytes of the scalar helpers exactly.
//
// lerp(a, b, w) = a + floor((b - a) * w / 256) per 16-bit lane, computed as
//   d = b - a (16-bit, wrapping); p = (d * w mod 2^16) >> 8 (logical); a + p mod 256,
// which is exact for all bytes a, b, w (see resize_24_24_sse2.cc for the proof). Lane k
// of a weight word is its byte k. Two pixels share a register (lanes 0..3 and 4..7); a
// pixel pair p00, p01 is one 8-byte load. Every load is of pixels the scalar helper reads
// and every store is of the count destination pixels; odd counts end with one pixel.
#include <cstdint>

#include <emmintrin.h>

#include "resize/resize_32_32.h"

namespace korvalis {
namespace {

// Adds the offset as an unsigned integer, so a negative one wraps to the right address: -4 becomes
// 2^64 - 4 on a 64-bit build and the sum is p - 4. No pointer arithmetic is done outside an array.
inline const uint8_t* Advance(const uint8_t* p, int64_t bytes) {
  return reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(p) +
                                          static_cast<uintptr_t>(bytes));
}

// The copy through v lets p have any alignment and reads exactly 4 bytes; the upper 12 bytes of
// the register are zero.
inline __m128i LoadPixel(const uint8_t* p) {
  uint32_t v;
  __builtin_memcpy(&v, p, 4);
  return _mm_cvtsi32_si128(static_cast<int>(v));
}

inline __m128i LoadPair(const uint8_t* p) {
  return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

inline void StorePixel(uint8_t* p, __m128i v) {
  const uint32_t pixel = static_cast<uint32_t>(_mm_cvtsi128_si32(v));
  __builtin_memcpy(p, &pixel, 4);
}

// For a = 200, b = 100, w = 128: d wraps to 65436, the product is 52736 mod 2^16, p is 206, and
// 406 masked with 255 gives 150. Without the mask a later packus would saturate 406 to 255.
inline __m128i Lerp16(__m128i a, __m128i b, __m128i w, __m128i lowBytes) {
  const __m128i p = _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(b, a), w), 8);
  return _mm_and_si128(_mm_add_epi16(a, p), lowBytes);
}

// Lanes of one weight word (lanes 0..3), or of two adjacent words (lanes 0..7).
inline __m128i WeightLanes(uint32_t word, __m128i zero) {
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(word)), zero);
}
// Reads 8 bytes, so words[1] must exist; the callers use it only inside their two-pixel loops.
inline __m128i WeightPairLanes(const uint32_t* words, __m128i zero) {
  return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(words)), zero);
}

}  // namespace

void ResizeNearestRow32To32_SSE2(uint8_t* dst, const uint8_t* srcRow,
                                 const uint32_t* /*background*/, const uint32_t* xOffsets,
                                 uint32_t count) {
  uint32_t i = 0;
  for (; i + 4 <= count; i += 4, dst += 16) {
    // Offsets are byte distances stored unsigned but meant as signed: 0xFFFFFFFC must widen to -4,
    // not to 4294967292, hence the cast before Advance.
    const __m128i p0 = LoadPixel(Advance(srcRow, static_cast<int32_t>(xOffsets[i])));
    const __m128i p1 = LoadPixel(Advance(srcRow, static_cast<int32_t>(xOffsets[i + 1])));
    const __m128i p2 = LoadPixel(Advance(srcRow, static_cast<int32_t>(xOffsets[i + 2])));
    const __m128i p3 = LoadPixel(Advance(srcRow, static_cast<int32_t>(xOffsets[i + 3])));
    // The inner unpacks make p0 p1 and p2 p3, the outer one joins them, so the pixels land in
    // destination order.
    const __m128i four = _mm_unpacklo_epi64(_mm_unpacklo_epi32(p0, p1), _mm_unpacklo_epi32(p2, p3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), four);
  }
  for (; i < count; ++i, dst += 4) {
    StorePixel(dst, LoadPixel(Advance(srcRow, static_cast<int32_t>(xOffsets[i]))));
  }
}

// Blends across x in both rows first, then down y. Each lerp rounds down, so the order is part of
// the result: with p00 = 0, p01 = 2, p10 = p11 = 1 and both weights 128, x first gives 1 while y
// first gives 0.
void ResizeLineInner32To32_SSE2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* /*background*/,
                                const uint32_t* xOffsets, const uint32_t* xWeights,
                                int32_t srcPitch, uint32_t yWeight, uint32_t count) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lowBytes = _mm_set1_epi16(0x00FF);
  __m128i wy = WeightLanes(yWeight, zero);
  // One y weight word serves the whole row, so its four lanes are copied to the upper half for the
  // second pixel.
  wy = _mm_unpacklo_epi64(wy, wy);
  uint32_t i = 0;
  for (; i + 2 <= count; i += 2, dst += 8) {
    const uint8_t* a = Advance(srcRow, static_cast<int32_t>(xOffsets[i]));
    const uint8_t* b = Advance(srcRow, static_cast<int32_t>(xOffsets[i + 1]));
    const __m128i upperA = _mm_unpacklo_epi8(LoadPair(a), zero);  // p00 | p01 of pixel i
    const __m128i upperB = _mm_unpacklo_epi8(LoadPair(b), zero);
    const __m128i lowerA = _mm_unpacklo_epi8(LoadPair(Advance(a, srcPitch)), zero);
    const __m128i lowerB = _mm_unpacklo_epi8(LoadPair(Advance(b, srcPitch)), zero);
    const __m128i wx = WeightPairLanes(xWeights + i, zero);
    // The low halves hold p00 of both pixels and the high halves p01, so this regrouping lets one
    // Lerp16 handle two pixels, with lanes matching the weight order in wx.
    const __m128i top = Lerp16(_mm_unpacklo_epi64(upperA, upperB),
                               _mm_unpackhi_epi64(upperA, upperB), wx, lowBytes);
    const __m128i bottom = Lerp16(_mm_unpacklo_epi64(lowerA, lowerB),
                                  _mm_unpackhi_epi64(lowerA, lowerB), wx, lowBytes);
    const __m128i value = Lerp16(top, bottom, wy, lowBytes);
    // The lanes are already 0..255, so the pack only narrows them; its upper half is a duplicate
    // that the 8-byte store drops.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(value, value));
  }
  // The loop steps by two, so at most one pixel is left. Its two rows share one register here, and
  // the x weight is therefore doubled for both halves.
  if (i < count) {
    const uint8_t* a = Advance(srcRow, static_cast<int32_t>(xOffsets[i]));
    const __m128i upper = _mm_unpacklo_epi8(LoadPair(a), zero);
    const __m128i lower = _mm_unpacklo_epi8(LoadPair(Advance(a, srcPitch)), zero);
    __m128i wx = WeightLanes(xWeights[i], zero);
    wx = _mm_unpacklo_epi64(wx, wx);
    // lanes 0..3: the upper pair across, lanes 4..7: the lower pair across
    const __m128i across =
        Lerp16(_mm_unpacklo_epi64(upper, lower), _mm_unpackhi_epi64(upper, lower), wx, lowBytes);
    // The shift brings the lower row's result down to lanes 0..3 to meet the upper row's. Lanes
    // 4..7 then hold nothing useful, and StorePixel ignores them.
    const __m128i value = Lerp16(across, _mm_srli_si128(across, 8), wy, lowBytes);
    StorePixel(dst, _mm_packus_epi16(value, value));
  }
}

// The row cache also uses this as its 32-bit fill, so it must write no more than count pixels. The
// right neighbour p01 is loaded even when its weight is 0, so it has to be readable for each
// offset.
void ResizeRowHorizontal32To32_SSE2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* /*unused*/,
                                    const uint32_t* xOffsets, const uint32_t* xWeights,
                                    uint32_t count) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lowBytes = _mm_set1_epi16(0x00FF);
  uint32_t i = 0;
  for (; i + 2 <= count; i += 2, dst += 8) {
    const __m128i pairA =
        _mm_unpacklo_epi8(LoadPair(Advance(srcRow, static_cast<int32_t>(xOffsets[i]))), zero);
    const __m128i pairB =
        _mm_unpacklo_epi8(LoadPair(Advance(srcRow, static_cast<int32_t>(xOffsets[i + 1]))), zero);
    const __m128i value = Lerp16(_mm_unpacklo_epi64(pairA, pairB), _mm_unpackhi_epi64(pairA, pairB),
                                 WeightPairLanes(xWeights + i, zero), lowBytes);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(value, value));
  }
  if (i < count) {
    const __m128i pair =
        _mm_unpacklo_epi8(LoadPair(Advance(srcRow, static_cast<int32_t>(xOffsets[i]))), zero);
    // Lanes 4..7 of the single weight word are zero and so is the shifted upper half; only lanes
    // 0..3 reach the stored pixel.
    const __m128i value =
        Lerp16(pair, _mm_srli_si128(pair, 8), WeightLanes(xWeights[i], zero), lowBytes);
    StorePixel(dst, _mm_packus_epi16(value, value));
  }
}

// Without an x table, destination pixel i comes from column i, so srcRow must already point at the
// first column wanted. The row at srcPitch is read even when yWeight is 0; a negative pitch
// reaches a row at a lower address.
void ResizeRowVertical32To32_SSE2(uint8_t* dst, const uint8_t* srcRow, const uint32_t* /*unused*/,
                                  int32_t srcPitch, uint32_t yWeight, uint32_t count) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lowBytes = _mm_set1_epi16(0x00FF);
  __m128i wy = WeightLanes(yWeight, zero);
  wy = _mm_unpacklo_epi64(wy, wy);
  const uint8_t* lower = Advance(srcRow, srcPitch);
  uint32_t i = 0;
  for (; i + 4 <= count; i += 4, srcRow += 16, lower += 16, dst += 16) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(srcRow));
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower));
    // Each half widens two of the four pixels to 16-bit lanes; packing low before high restores
    // their order.
    const __m128i low =
        Lerp16(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(t, zero), wy, lowBytes);
    const __m128i high =
        Lerp16(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(t, zero), wy, lowBytes);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(low, high));
  }
  // The pointers were advanced along with i, so the up to three remaining pixels are read and
  // written at the pointers themselves, without indexing.
  for (; i < count; ++i, srcRow += 4, lower += 4, dst += 4) {
    const __m128i value = Lerp16(_mm_unpacklo_epi8(LoadPixel(srcRow), zero),
                                 _mm_unpacklo_epi8(LoadPixel(lower), zero), wy, lowBytes);
    StorePixel(dst, _mm_packus_epi16(value, value));
  }
}

// Starts from the scalar table and replaces four entries, so any other entry keeps its scalar
// helper. The static is built once, on the first call, and the returned reference stays valid
// afterwards.
const Resize32To32Kernels& Resize32To32KernelsSse2() {
  static const Resize32To32Kernels kSse2 = [] {
    Resize32To32Kernels k = Resize32To32KernelsScalar();
    k.nearestRow = ResizeNearestRow32To32_SSE2;
    k.inner = ResizeLineInner32To32_SSE2;
    k.rowHorizontal = ResizeRowHorizontal32To32_SSE2;
    k.rowVertical = ResizeRowVertical32To32_SSE2;
    return k;
  }();
  return kSse2;
}

}  // namespace korvalis
