// libpng's simplified interface does the format work: it reads any PNG as B, G, R bytes
// and writes them back.
#include "png_io.h"

#include <png.h>

#include <cstring>

bool ReadPng(const std::string& path, Picture* picture, std::string* error) {
  png_image image;
  // The struct has to be zeroed before the version is set, because libpng expects its internal
  // pointer to be null when a read or write starts.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    *error = image.message;
    return false;
  }
  // Set after the header has been read, when the size is known, and before the pixels are, so that
  // libpng converts them.
  image.format = PNG_FORMAT_BGR;
  Picture read(image.width, image.height);
  const png_color black = {0, 0, 0};
  // The local picture takes the pixels, so the caller's picture stays unchanged if decoding fails
  // halfway.
  if (!png_image_finish_read(&image, &black, read.bytes.data(), read.pitch(), nullptr)) {
    *error = image.message;
    png_image_free(&image);
    return false;
  }
  *picture = std::move(read);
  return true;
}

bool WritePng(const std::string& path, const Picture& picture, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = picture.width;
  image.height = picture.height;
  image.format = PNG_FORMAT_BGR;
  if (!png_image_write_to_file(&image, path.c_str(), 0, picture.bytes.data(), picture.pitch(),
                               nullptr)) {
    *error = image.message;
    return false;
  }
  return true;
}
