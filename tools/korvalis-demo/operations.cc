/*
 * Wraps the demo's pictures in the records the library takes and times a single resize call on
 * them. The records are locals that point into the pictures' own bytes, so the library reads and
 * writes the pictures directly and nothing may outlive the call. One table of methods serves the
 * lookups in both directions and the demo's run through all methods.
 */
#include "operations.h"

#include <chrono>

// The order here is also the order in which the default run writes its files, and the names become
// part of the file names.
const MethodName kMethodNames[6] = {
    {"nearest", ResizeNearest},
    {"bilinear", ResizeBilinear},
    {"fade", ResizeBilinearFade},
    {"area", ResizeAreaAverage},
    {"area-blend", ResizeAreaAverageBlend},
    {"field", ResizeFieldBilinear},
};

// On an unknown name *method keeps its previous value.
bool MethodByName(const std::string& name, int* method) {
  for (const MethodName& entry : kMethodNames) {
    if (name == entry.name) {
      *method = entry.method;
      return true;
    }
  }
  return false;
}

const char* NameOfMethod(int method) {
  for (const MethodName& entry : kMethodNames) {
    if (entry.method == method) return entry.name;
  }
  return "?";
}

namespace {

// A picture as the library reads it: a raw map record, 24-bit, top row first.
RawMapRecord RecordOf(const Picture& picture) {
  RawMapRecord record{};
  record.kind = static_cast<uint32_t>(MapKindRawRecord);
  record.pitch = picture.pitch();
  // The record has one non-const pointer for both roles, so constness is cast away for sources
  // too; only a record made from a non-const picture may be a destination.
  record.bits = const_cast<uint8_t*>(picture.bytes.data());
  record.width = picture.width;
  record.height = picture.height;
  record.format = PixelFormat24;
  return record;
}

// The result borrows raw, which must outlive it; ownsMap stays 0 from the value initialisation.
MapDib MapDibOf(RawMapRecord* raw, const RecordFacts& facts) {
  MapDib record{};
  record.mapKind = static_cast<uint32_t>(MapKindRawRecord);
  record.fieldOrder = facts.fieldOrder;
  record.colorFormat = ColorFormat24;
  record.width = static_cast<int32_t>(raw->width);
  record.height = static_cast<int32_t>(raw->height);
  record.aspectX = facts.aspectX;
  record.aspectY = facts.aspectY;
  record.map = raw;
  return record;
}

template <class Call>
Timed Measure(Call&& call) {
  // The steady clock cannot jump when the system time is changed, so the difference is never
  // negative.
  const auto start = std::chrono::steady_clock::now();
  Timed timed;
  timed.result = call();
  const auto end = std::chrono::steady_clock::now();
  timed.milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
  return timed;
}

}  // namespace

Timed ResizePicture(Picture& dst, const Picture& src, int method, const RECT* srcRect) {
  RawMapRecord dstRecord = RecordOf(dst);
  RawMapRecord srcRecord = RecordOf(src);
  // The call gets a pointer to this local copy, or null when no rectangle was given, which selects
  // the whole source.
  RECT rect{};
  if (srcRect != nullptr) rect = *srcRect;
  return Measure([&] {
    return ResizeMap(&dstRecord, MapKindRawRecord, FieldProgressive, nullptr, &srcRecord,
                     MapKindRawRecord, FieldProgressive, srcRect != nullptr ? &rect : nullptr,
                     method);
  });
}

Timed ResizeRecord(Picture& dst, const RecordFacts& dstFacts, const Picture& src,
                   const RecordFacts& srcFacts) {
  RawMapRecord dstRaw = RecordOf(dst);
  RawMapRecord srcRaw = RecordOf(src);
  const MapDib dstRecord = MapDibOf(&dstRaw, dstFacts);
  const MapDib srcRecord = MapDibOf(&srcRaw, srcFacts);
  return Measure([&] { return ResizeMapDib(dstRecord, srcRecord); });
}
