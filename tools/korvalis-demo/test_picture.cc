/*
 * Draws a fixed synthetic picture, and an interlaced variant of it, entirely from arithmetic and a
 * small built-in font. Five panels tile the 640 x 480 area without overlapping, and the edge frame
 * goes on last because it covers their outermost pixels. Rectangles and text go through FillRect,
 * which clips to the picture; the other patterns write through Picture::Set, which checks nothing,
 * so their positions and sizes must fit. The interlaced variant starts from the finished picture
 * and moves its odd rows.
 */
#include "test_picture.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;

// 5 x 7 glyphs, one byte per row, bit 4 the leftmost column.
struct Glyph {
  char c;
  uint8_t rows[7];
};

constexpr Glyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
};

// Searches the table in order. It holds capitals, digits and three punctuation marks, so a
// lowercase letter in a string would come out as a blank.
const Glyph* GlyphOf(char c) {
  for (const Glyph& glyph : kGlyphs) {
    if (glyph.c == c) return &glyph;
  }
  return nullptr;  // a space, or a character without a glyph
}

struct Rgb {
  uint8_t r, g, b;
};

// x1 and y1 are exclusive, and an empty or reversed range draws nothing. Parts beyond the right or
// bottom edge are dropped.
void FillRect(Picture& p, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, Rgb c) {
  for (uint32_t y = y0; y < y1 && y < p.height; ++y) {
    for (uint32_t x = x0; x < x1 && x < p.width; ++x) p.Set(x, y, c.r, c.g, c.b);
  }
}

// Text at `scale` pixels per glyph pixel, 6 glyph columns per character.
void DrawText(Picture& p, uint32_t x, uint32_t y, const char* text, uint32_t scale, Rgb ink) {
  // The step sits in the loop header so that a character without a glyph still takes up its cell.
  // Glyphs fill 5 of the 6 columns, which leaves one as the gap.
  for (; *text != '\0'; ++text, x += 6 * scale) {
    const Glyph* glyph = GlyphOf(*text);
    if (glyph == nullptr) continue;
    for (uint32_t row = 0; row < 7; ++row) {
      for (uint32_t column = 0; column < 5; ++column) {
        // Column 0 reads bit 4 and column 4 reads bit 0: row 0x11 sets just the two outer columns.
        if ((glyph->rows[row] >> (4 - column) & 1) == 0) continue;
        FillRect(p, x + column * scale, y + row * scale, x + (column + 1) * scale,
                 y + (row + 1) * scale, ink);
      }
    }
  }
}

uint8_t ToByte(double v) {
  // Clamping comes first because converting an out-of-range double to uint8_t is undefined. Adding
  // 0.5 then rounds: 63.75 gives 64, and 255 still gives 255.
  const double clamped = v < 0.0 ? 0.0 : (v > 255.0 ? 255.0 : v);
  return static_cast<uint8_t>(clamped + 0.5);
}

// Rings whose frequency grows with the radius, reaching one cycle per two pixels at the
// middle of each side: what a resize aliases shows up as false rings.
void DrawZonePlate(Picture& p, uint32_t x0, uint32_t y0, uint32_t size) {
  const double centre = size / 2.0;
  for (uint32_t y = 0; y < size; ++y) {
    for (uint32_t x = 0; x < size; ++x) {
      const double dx = x + 0.5 - centre, dy = y + 0.5 - centre;
      // Along x the phase changes by about 2 * pi * dx / size per pixel. With size 240 and dx near
      // 120 that is pi, so neighbouring pixels swing between black and white; a larger factor
      // would alias in the source itself.
      const uint8_t v = ToByte(127.5 + 127.5 * std::cos(kPi * (dx * dx + dy * dy) / size));
      p.Set(x0 + x, y0 + y, v, v, v);
    }
  }
}

// Three cosines a third of a turn apart. h = 0 gives (255, 64, 64), and h = 1 gives the same
// colour, so the band starts and ends alike.
Rgb Hue(double h) {
  const double r = 0.5 + 0.5 * std::cos(2 * kPi * h);
  const double g = 0.5 + 0.5 * std::cos(2 * kPi * (h - 1.0 / 3));
  const double b = 0.5 + 0.5 * std::cos(2 * kPi * (h - 2.0 / 3));
  return {ToByte(255 * r), ToByte(255 * g), ToByte(255 * b)};
}

void DrawRamps(Picture& p, uint32_t x0, uint32_t y0, uint32_t width) {
  for (uint32_t x = 0; x < width; ++x) {
    // Dividing by width - 1 makes the last column reach exactly 1 and thus full brightness; width
    // must be at least 2.
    const double t = static_cast<double>(x) / (width - 1);
    const uint8_t v = ToByte(255 * t);
    FillRect(p, x0 + x, y0, x0 + x + 1, y0 + 40, Hue(t));
    FillRect(p, x0 + x, y0 + 40, x0 + x + 1, y0 + 55, {v, 0, 0});
    FillRect(p, x0 + x, y0 + 55, x0 + x + 1, y0 + 70, {0, v, 0});
    FillRect(p, x0 + x, y0 + 70, x0 + x + 1, y0 + 85, {0, 0, v});
    FillRect(p, x0 + x, y0 + 85, x0 + x + 1, y0 + 100, {v, v, v});
  }
}

// Black and white lines 1, 2, 3 and 4 pixels wide, vertical then horizontal.
void DrawLinePairs(Picture& p, uint32_t x0, uint32_t y0, uint32_t width, uint32_t height) {
  const uint32_t groupWidth = width / 4;
  for (uint32_t group = 0; group < 4; ++group) {
    const uint32_t line = group + 1;
    for (uint32_t y = 0; y < height / 2; ++y) {
      for (uint32_t x = 0; x < groupWidth; ++x) {
        // In the 3-pixel group, x 0 to 2 is black, 3 to 5 white, 6 to 8 black again.
        const uint8_t v = (x / line) % 2 == 0 ? 0 : 255;
        p.Set(x0 + group * groupWidth + x, y0 + y, v, v, v);
      }
    }
    for (uint32_t y = height / 2; y < height; ++y) {
      for (uint32_t x = 0; x < groupWidth; ++x) {
        // Counting from the middle row starts each horizontal group with a full black line. With
        // height 140, row 70 would otherwise fall inside a white line of the 3-pixel group.
        const uint8_t v = ((y - height / 2) / line) % 2 == 0 ? 0 : 255;
        p.Set(x0 + group * groupWidth + x, y0 + y, v, v, v);
      }
    }
  }
}

// Alternating black and white sectors around a centre: ever finer towards it.
void DrawStar(Picture& p, uint32_t x0, uint32_t y0, uint32_t size, int spokes) {
  const double centre = size / 2.0;
  for (uint32_t y = 0; y < size; ++y) {
    for (uint32_t x = 0; x < size; ++x) {
      const double dx = x + 0.5 - centre, dy = y + 0.5 - centre;
      // Pixels outside the circle keep what was there before, so the background has to be painted
      // first.
      if (dx * dx + dy * dy > centre * centre) continue;
      const double turn = (std::atan2(dy, dx) + kPi) / (2 * kPi);
      // 36 spokes make 72 sectors of 5 degrees. The count is even, so dark sector 0 meets light
      // sector 71 where the angle wraps round.
      const uint8_t v = static_cast<int>(turn * 2 * spokes) % 2 == 0 ? 20 : 235;
      p.Set(x0 + x, y0 + y, v, v, v);
    }
  }
}

// Runs down the panel with one cursor, y, which most calls advance inside their argument list, so
// their order sets the layout. Each step must exceed the height of the line above it, 7 * scale:
// the 36 after the scale 4 text is 28 rows plus a gap of 8.
void DrawTextBlock(Picture& p, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
  FillRect(p, x0, y0, x1, y1, {245, 240, 225});
  const Rgb ink = {20, 20, 40};
  const char* const pangram = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG.";
  uint32_t y = y0 + 8;
  DrawText(p, x0 + 8, y, pangram, 1, ink);
  DrawText(p, x0 + 8, y += 10, "0123456789 - 16:9 INTO 4:3 - FIELD ORDER 1 INTO 2", 1, ink);
  DrawText(p, x0 + 8, y += 10, "KORVALIS RESIZES WITH EXACT FIXED-POINT ARITHMETIC.", 1,
           {170, 20, 20});
  y += 12;
  // 18 characters of 6 columns, plus 2 for the margins; a longer label needs a wider box.
  FillRect(p, x0 + 8, y - 2, x0 + 8 + 18 * 6 + 2, y + 9, {30, 60, 170});
  DrawText(p, x0 + 9, y, "SMALL TEXT ON BLUE", 1, {250, 250, 120});
  DrawText(p, x0 + 8, y += 14, "THE QUICK BROWN FOX", 2, ink);
  DrawText(p, x0 + 8, y += 18, "JUMPS OVER 0123456789", 2, {20, 110, 40});
  DrawText(p, x0 + 8, y += 22, "KORVALIS", 4, ink);
  DrawText(p, x0 + 8, y += 36, "RESIZE 1:1 2:1 3:1", 3, {120, 40, 150});
  // A checkerboard of single pixels beside one of 4-pixel squares.
  const uint32_t cy = y + 30;
  // Set does not clip, so the loop also stops 4 rows above the panel's bottom.
  for (uint32_t yy = 0; yy < 48 && cy + yy < y1 - 4; ++yy) {
    for (uint32_t xx = 0; xx < 96; ++xx) {
      const bool fine = ((xx + yy) & 1) != 0;
      // Dividing by 4 first gives the square's index: xx = 5, yy = 2 lies in square (1, 0), which
      // is white.
      const bool coarse = ((xx / 4 + yy / 4) & 1) != 0;
      const uint8_t a = fine ? 255 : 0, b = coarse ? 255 : 0;
      p.Set(x0 + 8 + xx, cy + yy, a, a, a);
      p.Set(x0 + 120 + xx, cy + yy, b, b, b);
    }
  }
  // Thin diagonal lines of three slopes.
  for (uint32_t k = 0; k < 48 && cy + k < y1 - 4; ++k) {
    p.Set(x0 + 240 + k, cy + k, 200, 0, 0);
    // Halving k makes this line drop one row every two columns; the next one moves one column
    // every two rows.
    p.Set(x0 + 260 + k, cy + k / 2, 0, 140, 0);
    p.Set(x0 + 300 + k / 2, cy + k, 0, 0, 200);
  }
}

}  // namespace

Picture MakeTestPicture() {
  Picture p(kTestPictureWidth, kTestPictureHeight, 128);
  DrawZonePlate(p, 0, 0, 240);
  DrawRamps(p, 240, 0, 400);
  DrawLinePairs(p, 240, 100, 400, 140);
  DrawTextBlock(p, 0, 240, 400, 480);
  FillRect(p, 400, 240, 640, 480, {128, 128, 128});
  DrawStar(p, 400, 240, 240, 36);
  // A one-pixel frame, to show how each method treats the picture's edge.
  FillRect(p, 0, 0, p.width, 1, {255, 200, 0});
  FillRect(p, 0, p.height - 1, p.width, p.height, {255, 200, 0});
  FillRect(p, 0, 0, 1, p.height, {255, 200, 0});
  FillRect(p, p.width - 1, 0, p.width, p.height, {255, 200, 0});
  return p;
}

Picture MakeInterlacedTestPicture() {
  const Picture frame = MakeTestPicture();
  // The rows are copied from the untouched frame, since memcpy may not shift a row within its own
  // memory.
  Picture p = frame;
  constexpr uint32_t kShift = 6;
  for (uint32_t y = 1; y < p.height; y += 2) {
    // One byte value fills all three channels, so the 6 uncovered pixels turn mid-grey.
    std::memset(p.Pixel(0, y), 128, kShift * 3);
    // The last 6 pixels of the row fall off the right side: the yellow edge from x = 0 lands at x
    // = 6, and the right-hand one disappears from odd rows.
    std::memcpy(p.Pixel(kShift, y), frame.Pixel(0, y), (p.width - kShift) * 3);
  }
  return p;
}
