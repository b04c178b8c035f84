// libpng writing and reading of 8-bit RGB pictures. The writer sets fixed
// compression and filter choices and adds no tIME or text chunk, so output
// bytes depend on the pixels only.
#include "pictures/png_io.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace gen {

namespace {
// Moves 8-bit RGB rows between RgbPicture and PNG files through libpng. Both directions open the
// file, create the two libpng structs, set the error jump, and only then start input or output,
// because libpng reports errors by jumping back to the setjmp. The structs are destroyed by hand
// on each exit path after their creation, while FilePtr closes the file by itself.
struct FileCloser {
  void operator()(FILE* f) const { if (f) std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;
}  // namespace

bool writePng(const std::string& path, const RgbPicture& picture) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgb.size() != size_t(picture.width) * size_t(picture.height) * 3) {
    std::fprintf(stderr, "virlgen: %s: picture has no valid size\n", path.c_str());
    return false;
  }
  FilePtr file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    std::fprintf(stderr, "virlgen: %s: cannot open for writing\n", path.c_str());
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // The info struct may fail after the first one succeeded, so the destroy call has to run here
  // too; it accepts a null png.
  if (!png || !info) {
    png_destroy_write_struct(&png, nullptr);
    std::fprintf(stderr, "virlgen: %s: libpng init failed\n", path.c_str());
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fprintf(stderr, "virlgen: %s: libpng write failed\n", path.c_str());
    return false;
  }
  png_init_io(png, file.get());
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y) {
    png_write_row(png, const_cast<png_bytep>(picture.at(0, y)));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // FileCloser drops the result of fclose, so buffered bytes are flushed here, where a full disk
  // can still be reported.
  if (std::fflush(file.get()) != 0) {
    std::fprintf(stderr, "virlgen: %s: write failed\n", path.c_str());
    return false;
  }
  return true;
}

bool readPng(const std::string& path, RgbPicture& picture) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  // These four calls bring palette, grey, 16-bit and alpha images to three bytes per pixel. They
  // must come before png_read_update_info, which works out the row size tested below.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
  const int w = int(png_get_image_width(png, info));
  const int h = int(png_get_image_height(png, info));
  if (png_get_rowbytes(png, info) != size_t(w) * 3) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // From here on the caller's picture is replaced, so a decoding error in a later row returns
  // false with it partly filled.
  picture = RgbPicture(w, h);
  for (int y = 0; y < h; ++y) png_read_row(png, picture.at(0, y), nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace gen
