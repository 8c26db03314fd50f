// Reading and writing PNG files as 24-bit pictures.
#ifndef KORVALIS_DEMO_PNG_IO_H
#define KORVALIS_DEMO_PNG_IO_H

#include <string>

#include "picture.h"

// Any PNG (grey, palette, with or without alpha, 8 or 16 bits) becomes B, G, R bytes;
// alpha is composed over black. False with a message in `error` when the file cannot be
// read.
bool ReadPng(const std::string& path, Picture* picture, std::string* error);

// False with a message in `error` when the file cannot be written.
bool WritePng(const std::string& path, const Picture& picture, std::string* error);

#endif  // KORVALIS_DEMO_PNG_IO_H
