// Sampling tables: one pass of double arithmetic per axis, so that the pixel loops need
// only table look-ups.
//
// Common rules (n = srcCount, e = elemSize):
//   pos starts at a mode-dependent value and grows by step once per destination index
//   (accumulated, never start + i * step); s = trunc(pos + 1e-9), toward zero.
//   byte(x) = low 8 bits of trunc(x); rep(b) = b * 0x01010101.
//   Expressions are evaluated in the order written: 255 / step * d is the quotient first.
//   Offsets are s * e as signed 32-bit values (negative for a negative pitch).
//   "left" raises insideBegin to i + 1, "right" lowers insideEnd to i.
//
//   mode 0  pos = start + step/2             offsets only
//   mode 1  pos = start + step/2 - 0.5       byte weights of the right/lower neighbour
//   mode 2  as mode 1, edge words are the coverage of the destination pixel
//   mode 3  pos = start, box [pos, pos+step) count words
//   mode 4  as mode 3, edge words carry 255 - coverage in bits 16-23
//   mode 5  mode 1 over row pairs (fields), one position per destination pair
//   mode 6  pos = start, the seventh mode's words (see BuildMode6)
#include "resize/sample_table.h"

#include <algorithm>

#include "base/numerics.h"

namespace korvalis {
namespace {

constexpr double kNudge = 1e-9;

uint32_t Rep(uint32_t b) {
  return (b & 0xFFu) * 0x01010101u;
}
uint32_t ByteOf(double x) {
  return static_cast<uint32_t>(TruncateToInt32(x)) & 0xFFu;
}
int32_t SampleIndex(double pos) {
  return TruncateToInt32(pos + kNudge);
}

// A signed 32-bit byte offset, wrapped as the tables store it.
uint32_t OffsetOf(int64_t index, int32_t elemSize) {
  return static_cast<uint32_t>(static_cast<uint64_t>(index * static_cast<int64_t>(elemSize)));
}

// Uncovered share of a right-edge box, 255 - coverage, with values that wrap above 255
// as an unsigned number taken as 255.
uint32_t UncoveredAtEnd(double n, double pos, double step) {
  const uint32_t u =
      static_cast<uint32_t>(TruncateToInt32(255.0 - (255.0 / step * (n - pos) + 0.5)));
  return u > 255u ? 255u : u;
}

struct Marks {
  uint32_t* begin;
  uint32_t* end;
  void Left(uint32_t i) { *begin = std::max(*begin, i + 1); }
  void Right(uint32_t i) { *end = std::min(*end, i); }
};

}  // namespace

void BuildResizeSampleTable(uint32_t dstCount, uint32_t srcCount, uint32_t* sampleWeights,
                            uint32_t* sampleOffsets, int32_t elemSize, double start, double step,
                            uint32_t* insideBegin, uint32_t* insideEnd, uint32_t /*maxBox*/,
                            uint32_t mode) {
  if (mode > 6) return;
  *insideBegin = 0;
  *insideEnd = dstCount;
  if (dstCount == 0) return;
  Marks mark{insideBegin, insideEnd};
  const int64_t n = srcCount;
  const double nd = static_cast<double>(srcCount);
  const uint32_t lastOffset = OffsetOf(n - 1, elemSize);

  switch (mode) {
    case 0: {
      double pos = start + step / 2;
      for (uint32_t i = 0; i < dstCount; ++i, pos += step) {
        const int32_t s = SampleIndex(pos);
        if (s < 0) {
          sampleOffsets[i] = 0;
          mark.Left(i);
        } else if (s >= n - 1) {
          sampleOffsets[i] = lastOffset;
          mark.Right(i);
        } else {
          sampleOffsets[i] = OffsetOf(s, elemSize);
        }
      }
      return;
    }
    case 1:
    case 2: {
      const bool fade = mode == 2;
      double pos = start + step / 2 - 0.5;
      for (uint32_t i = 0; i < dstCount; ++i, pos += step) {
        const int32_t s = SampleIndex(pos);
        if (pos < -step) {
          sampleOffsets[i] = 0;
          sampleWeights[i] = 0;
          mark.Left(i);
        } else if (pos > nd - 1 + step) {
          sampleOffsets[i] = lastOffset;
          sampleWeights[i] = fade ? 0u : 0xFFFFFFFFu;
          mark.Right(i);
        } else if (fade ? pos < 0 : s < 0) {
          sampleOffsets[i] = 0;
          sampleWeights[i] = fade ? Rep(ByteOf((pos + step) / step * 255 + 0.5)) : 0u;
          mark.Left(i);
        } else if (s >= n - 1) {
          sampleOffsets[i] = lastOffset;
          sampleWeights[i] =
              fade ? Rep(255 - ByteOf((pos - (nd - 1)) / step * 255 + 0.5)) : 0xFFFFFFFFu;
          mark.Right(i);
        } else {
          const double f = pos - s;
          sampleOffsets[i] = OffsetOf(s, elemSize);
          sampleWeights[i] = f > 0 ? Rep(ByteOf(f * 255 + 0.5)) : 0u;
        }
      }
      return;
    }
    case 3:
    case 4: {
      const bool coverage = mode == 4;
      const uint32_t outside = coverage ? 0x00FF0000u : 0u;
      double pos = start;
      for (uint32_t i = 0; i < dstCount; ++i, pos += step) {
        const int32_t p0 = SampleIndex(pos);
        const int32_t p1 = SampleIndex(pos + step);
        if (p1 <= 0) {
          sampleOffsets[i] = 0;
          sampleWeights[i] = outside;
          mark.Left(i);
        } else if (p0 > n - 1) {
          sampleOffsets[i] = lastOffset;
          sampleWeights[i] = outside;
          mark.Right(i);
        } else if (p0 < 0) {
          // A box that also runs past the end counts only the source's own pixels.
          const uint32_t count = static_cast<uint32_t>(std::min<int64_t>(p1, n));
          sampleOffsets[i] = 0;
          sampleWeights[i] = count;
          if (coverage) {
            const uint32_t covered =
                static_cast<uint32_t>(TruncateToInt32(255 / step * (pos + step) + 0.5));
            sampleWeights[i] |= ((255u - covered) & 0xFFu) << 16;
          }
          mark.Left(i);
        } else if (p1 > n - 1) {
          sampleOffsets[i] = OffsetOf(p0, elemSize);
          sampleWeights[i] = static_cast<uint32_t>(n - p0);
          if (coverage) sampleWeights[i] |= UncoveredAtEnd(nd, pos, step) << 16;
          mark.Right(i);
        } else {
          sampleOffsets[i] = OffsetOf(p0, elemSize);
          sampleWeights[i] = static_cast<uint32_t>(p1 - p0);
        }
      }
      return;
    }
    case 5: {
      const int64_t pairsInSource = n / 2;
      const double np = static_cast<double>(pairsInSource);
      const uint32_t pairs = dstCount / 2;
      bool lastPairLeft = false;
      double pos = start + step / 2 - 0.5;
      for (uint32_t j = 0; j < pairs; ++j, pos += step) {
        const int32_t s = SampleIndex(pos);
        int64_t r = 0;
        uint32_t word = 0;
        bool right = false;
        lastPairLeft = false;
        if (pos < -step) {
          lastPairLeft = true;
        } else if (pos > np - 1 + step) {
          r = pairsInSource - 1;
          word = 0xFFFFFFFFu;
          right = true;
        } else if (s < 0) {
          word = Rep(ByteOf((pos + step) / step * 255 + 0.5));
          lastPairLeft = true;
        } else if (s >= pairsInSource - 1) {
          r = pairsInSource - 1;
          word = Rep(255 - ByteOf((pos - (np - 1)) / step * 255 + 0.5));
          right = true;
        } else {
          const double f = pos - s;
          r = s;
          word = f > 0 ? Rep(ByteOf(f * 255 + 0.5)) : 0u;
        }
        sampleWeights[2 * j] = word;
        sampleWeights[2 * j + 1] = word;
        sampleOffsets[2 * j] = OffsetOf(2 * r, elemSize);
        sampleOffsets[2 * j + 1] = OffsetOf(2 * r + 1, elemSize);
        if (lastPairLeft) *insideBegin = std::max(*insideBegin, 2 * j + 2);
        if (right) *insideEnd = std::min(*insideEnd, 2 * j);
      }
      if (dstCount % 2 != 0) {
        // The odd last row shares the source rows and the word of the row before it,
        // and belongs to the top band when that pair lay before the source, so that it
        // never takes a neighbour row below its own.
        const uint32_t last = dstCount - 1;
        if (last == 0) {
          sampleWeights[0] = 0;
          sampleOffsets[0] = 0;
          lastPairLeft = true;
        } else {
          sampleWeights[last] = sampleWeights[last - 1];
          sampleOffsets[last] = sampleOffsets[last - 1];
        }
        if (lastPairLeft) *insideBegin = dstCount;
      }
      return;
    }
    case 6: {
      const double k = step / 2 - 1.5;
      double pos = start;
      for (uint32_t i = 0; i < dstCount; ++i, pos += step) {
        const int32_t s = SampleIndex(pos);
        if (s < 0 && pos + step < 1e-12) {
          sampleOffsets[i] = 0;
          sampleWeights[i] = 0x00FF0000u;
          mark.Left(i);
        } else if (s < 0) {
          const uint32_t covered =
              static_cast<uint32_t>(TruncateToInt32(255 / step * (pos + step) + 0.5));
          sampleOffsets[i] = 0;
          sampleWeights[i] = 1u | ((255u - covered) & 0xFFu) << 16;
          mark.Left(i);
        } else if (s > n - 1) {
          sampleOffsets[i] = lastOffset;
          sampleWeights[i] = 0x00FF0000u;
          mark.Right(i);
        } else if (s >= n - 2 && pos + step >= nd) {
          sampleOffsets[i] = OffsetOf(s, elemSize);
          sampleWeights[i] = static_cast<uint32_t>(n - s) | UncoveredAtEnd(nd, pos, step) << 16;
          mark.Right(i);
        } else if (s >= n - 2) {
          sampleOffsets[i] = OffsetOf(s, elemSize);
          sampleWeights[i] = static_cast<uint32_t>(n - s);
          mark.Right(i);
        } else {
          sampleOffsets[i] = OffsetOf(s, elemSize);
          sampleWeights[i] =
              static_cast<uint32_t>(TruncateToInt32((k + pos - s) * 255 / (6 * step)));
        }
      }
      return;
    }
  }
}

}  // namespace korvalis
