/*
 * Saves a screen canvas as an 8-bit paletted PNG and loads such a file back, with pixel values
 * kept as palette indices both ways. Both functions return false and put a message in error when
 * they fail. Errors inside libpng jump back to the setjmp branch, which therefore has to be set up
 * before the file is read or written, and which frees the libpng structs itself.
 */
#include "tools/png_image.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace spw {

namespace {

struct FileCloser {
  // The result of fclose is lost here, which is why writeIndexedPng closes the file itself once
  // everything is written.
  void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

}  // namespace

bool writeIndexedPng(const std::string& path, const ScreenCanvas& canvas, std::string& error) {
  FilePtr file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    error = "cannot create " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // This covers both failures, since info is also null when png is.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  // The file handle was constructed before this point, so returning from this branch after a jump
  // still closes it.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "cannot write " + path;
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width()), static_cast<png_uint_32>(canvas.height()), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[256];
  for (int i = 0; i < 256; ++i) {
    const DacColour& c = canvas.dac()[i];
    palette[i] = {dacTo8Bit(c.r), dacTo8Bit(c.g), dacTo8Bit(c.b)};
  }
  png_set_PLTE(png, info, palette, 256);
  png_write_info(png, info);
  for (int y = 0; y < canvas.height(); ++y) png_write_row(png, const_cast<png_bytep>(canvas.row(y)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Stdio buffers its output, so a full disk may show up only at this flush or at the close below.
  if (std::fflush(file.get()) != 0 || std::ferror(file.get())) {
    error = "cannot write " + path;
    return false;
  }
  // Ownership is given up first; otherwise the deleter would close the same FILE a second time.
  FILE* raw = file.release();
  if (std::fclose(raw) != 0) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool readIndexedPng(const std::string& path, IndexedImage& image, std::string& error) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = "cannot open " + path;
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = "not a readable PNG: " + path;
    return false;
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  // Past this check a pixel is one byte, so a row fills exactly the width bytes reserved for it
  // below. The image is still untouched if the check fails.
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = "not an 8-bit paletted PNG: " + path;
    return false;
  }
  image.width = static_cast<int>(png_get_image_width(png, info));
  image.height = static_cast<int>(png_get_image_height(png, info));
  png_colorp palette = nullptr;
  int entries = 0;
  png_get_PLTE(png, info, &palette, &entries);
  image.palette.clear();
  for (int i = 0; i < entries; ++i) image.palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
  // The cast widens before the multiplication: 50000 x 50000 would not fit in a 32-bit int.
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
  for (int y = 0; y < image.height; ++y)
    png_read_row(png, image.pixels.data() + static_cast<size_t>(y) * image.width, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace spw
