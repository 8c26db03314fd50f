// The demo's own picture: details that show how well a resize keeps a picture.
#ifndef KORVALIS_DEMO_TEST_PICTURE_H
#define KORVALIS_DEMO_TEST_PICTURE_H

#include "picture.h"

constexpr uint32_t kTestPictureWidth = 640;
constexpr uint32_t kTestPictureHeight = 480;

// 640 x 480: a zone plate (rings up to the finest pattern a pixel grid holds), colour
// and grey ramps, line pairs 1 to 4 pixels wide in both directions, small and large
// text, a spoked star and a one-pixel frame at the picture's edge.
Picture MakeTestPicture();

// The same picture as an interlaced frame: the second field (odd rows) shows the
// scene moved 6 pixels to the right, as a camera panning between two fields would.
Picture MakeInterlacedTestPicture();

#endif  // KORVALIS_DEMO_TEST_PICTURE_H
