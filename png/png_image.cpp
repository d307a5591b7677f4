/*
 * Writes a canvas to a paletted PNG and reads one back, both through libpng. For writing, the
 * palette and texts are prepared first, then encode sends the picture through an OutputFile, and
 * finish puts the file in place only when that went well. For reading, decode fills plain values
 * and asks callbacks for pixel room and for text storage, so that the C++ containers stay with its
 * caller. A libpng fault in either direction jumps back to a setjmp and comes out as a failed
 * result with a message.
 */
#include "png/png_image.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "png/png_writer.h"

namespace spw {

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// "cannot VERB 'path': reason", the reason from errno.
std::string failedOn(const char* verb, const std::string& path) {
  // An errno of 0, as after a libpng fault without a write fault, is reported as EIO.
  return std::string("cannot ") + verb + " '" + path + "': " + std::strerror(errno ? errno : EIO);
}

// libpng reports faults by jumping back to its setjmp; the functions holding
// one keep only plain values, so nothing is skipped on the way out.
bool encode(OutputFile& file, const ScreenCanvas& canvas, const png_color* palette, png_text* texts,
            int textCount) {
  png_structp png = createPngWriter(file);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Must come before the first call that can fault, as a fault jumps to the setjmp last set. A
  // nonzero result here means the jump has happened.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width()), static_cast<png_uint_32>(canvas.height()),
               8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 256);
  if (textCount > 0) png_set_text(png, info, texts, textCount);
  png_write_info(png, info);
  for (int y = 0; y < canvas.height(); ++y) png_write_row(png, const_cast<png_bytep>(canvas.row(y)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // The bytes are with the OutputFile now, but a regular file is put in place only by the caller's
  // finish.
  return true;
}

enum class DecodeResult { Ok, Unreadable, NotPaletted };

struct DecodedPng {
  png_uint_32 width = 0, height = 0;
  png_color palette[256]{};
  int paletteEntries = 0;
};

// Reads the header; then, once `pixels` has room for width * height bytes
// (the callback gives it), the rows and the text chunks.
DecodeResult decode(FILE* file, DecodedPng& out, uint8_t* (*room)(void*, size_t), void* context,
                    void (*text)(void*, const char*, const char*)) {
  // With null handlers libpng uses its own: a fault prints to stderr and jumps to the setjmp
  // below.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return DecodeResult::Unreadable;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return DecodeResult::Unreadable;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  // Other PNGs are turned away before room is asked for, since the rows below are stored as one
  // byte a pixel.
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8) {
    png_destroy_read_struct(&png, &info, nullptr);
    return DecodeResult::NotPaletted;
  }
  out.width = png_get_image_width(png, info);
  out.height = png_get_image_height(png, info);
  png_colorp palette = nullptr;
  png_get_PLTE(png, info, &palette, &out.paletteEntries);
  for (int i = 0; i < out.paletteEntries && i < 256; ++i) out.palette[i] = palette[i];
  // Widened to size_t before multiplying, so that the product is not cut to 32 bits where size_t
  // is wider.
  uint8_t* pixels = room(context, static_cast<size_t>(out.width) * out.height);
  for (png_uint_32 y = 0; y < out.height; ++y)
    png_read_row(png, pixels + static_cast<size_t>(y) * out.width, nullptr);
  // Reads on past the pixels, so that text chunks standing after them are found too.
  png_read_end(png, info);
  png_textp chunks = nullptr;
  int count = png_get_text(png, info, &chunks, nullptr);
  for (int i = 0; i < count; ++i) text(context, chunks[i].key, chunks[i].text);
  png_destroy_read_struct(&png, &info, nullptr);
  return DecodeResult::Ok;
}

}  // namespace

png_structp createPngWriter(OutputFile& file) {
  // libpng must not get a return from its error handler; this one jumps without printing, and the
  // warning handler drops its message.
  auto quiet = [](png_structp png, png_const_charp) { png_longjmp(png, 1); };
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet, [](png_structp, png_const_charp) {});
  if (!png) return nullptr;
  auto write = [](png_structp png, png_bytep bytes, size_t count) {
    // A write fault thus ends encode through its setjmp, while the reason stays in file.fault().
    if (static_cast<OutputFile*>(png_get_io_ptr(png))->write(bytes, count).error != 0)
      png_error(png, "write");
  };
  png_set_write_fn(png, &file, write, [](png_structp) {});
  return png;
}

bool writeIndexedPng(const std::string& path, const ScreenCanvas& canvas, const std::vector<PngText>& texts,
                     std::string& error, bool (*cancelled)()) {
  std::vector<png_text> chunks(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    chunks[i].compression = PNG_TEXT_COMPRESSION_NONE;
    chunks[i].key = const_cast<char*>(texts[i].key.c_str());
    chunks[i].text = const_cast<char*>(texts[i].value.c_str());
  }
  png_color palette[256];
  for (int i = 0; i < 256; ++i) {
    const DacColour& c = canvas.dac()[i];
    // For example, 63 becomes 252 | 3 = 255 and 32 becomes 128 | 2 = 130.
    palette[i] = {dacTo8Bit(c.r), dacTo8Bit(c.g), dacTo8Bit(c.b)};
  }
  OutputFile file;
  file.cancelWhen(cancelled);
  if (const int opened = file.open(path); opened != 0) {
    errno = opened;
    error = failedOn("create", path);
    return false;
  }
  if (!encode(file, canvas, palette, chunks.data(), static_cast<int>(chunks.size()))) {
    errno = file.fault();
    error = failedOn("write", path);
    file.discard();
    return false;
  }
  if (const int finished = file.finish(); finished != 0) {
    errno = finished;
    error = failedOn("write", path);
    return false;
  }
  return true;
}

bool readIndexedPng(const std::string& path, IndexedImage& image, std::string& error) {
  // Cleared so that an old error is not given as the reason if fopen sets none.
  errno = 0;
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = failedOn("open", path);
    return false;
  }
  DecodedPng decoded;
  // Emptied first, since the text callback appends to it; after a failed decode it may hold pixels
  // or texts but no size.
  image = IndexedImage{};
  auto room = [](void* context, size_t size) {
    auto* target = static_cast<IndexedImage*>(context);
    target->pixels.assign(size, 0);
    return target->pixels.data();
  };
  auto text = [](void* context, const char* key, const char* value) {
    static_cast<IndexedImage*>(context)->texts.push_back({key, value});
  };
  DecodeResult result = decode(file.get(), decoded, room, &image, text);
  if (result != DecodeResult::Ok) {
    error =
        "'" + path +
        (result == DecodeResult::NotPaletted ? "' is not an 8-bit paletted PNG" : "' is not a readable PNG");
    return false;
  }
  image.width = static_cast<int>(decoded.width);
  image.height = static_cast<int>(decoded.height);
  for (int i = 0; i < decoded.paletteEntries; ++i)
    image.palette.push_back({decoded.palette[i].red, decoded.palette[i].green, decoded.palette[i].blue});
  return true;
}

}  // namespace spw
