// What the demo asks of the library, each call through the host interface alone: the
// host's pictures are handed over as raw map records, and as MapDib records where the
// library is to know their display ratio and field order.
#ifndef KORVALIS_DEMO_OPERATIONS_H
#define KORVALIS_DEMO_OPERATIONS_H

#include <string>

#include "korvalis.h"
#include "picture.h"

struct MethodName {
  const char* name;
  int method;  // ResizeMethod
};

// nearest, bilinear, fade, area, area-blend, field.
extern const MethodName kMethodNames[6];

// The ResizeMethod of a name; false for a name not in kMethodNames.
bool MethodByName(const std::string& name, int* method);
const char* NameOfMethod(int method);

// What a MapDib record adds to a picture.
struct RecordFacts {
  int fieldOrder = 0;  // 0 progressive, 1 or 2 interlaced
  int aspectX = 0;     // display ratio; 0: not given
  int aspectY = 0;
};

// The result of one library call and how long it took.
struct Timed {
  int result = 0;
  double milliseconds = 0.0;
};

// ResizeMap of `src` (or of its rectangle, in picture coordinates) into the whole of
// `dst` with the given method.
Timed ResizePicture(Picture& dst, const Picture& src, int method, const RECT* srcRect = nullptr);

// ResizeMapDib between two records: the library fits `dst` to the source's display
// ratio (pixels outside the fit keep their values), resizes field by field when both
// are interlaced and changes the field order when the two differ.
Timed ResizeRecord(Picture& dst, const RecordFacts& dstFacts, const Picture& src,
                   const RecordFacts& srcFacts);

#endif  // KORVALIS_DEMO_OPERATIONS_H
