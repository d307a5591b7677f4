// The PNG written row by row and deflated in bands on several threads: a
// file libpng reads back pixel for pixel, the same bytes whatever the number
// of threads, and a fault of the sink that ends the writing.
#include "png/png_stream.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/temp_dir.h"

namespace spw {
namespace {

using testing::TempDir;

// Rows with long runs and noise, as pictures have both.
std::vector<uint8_t> somePixels(int width, int height, unsigned seed) {
  // The fixed seed makes the pixels repeatable, which the comparison of bytes between thread
  // counts relies on.
  std::mt19937 random(seed);
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
  // Every seventh pixel is noise and the others hold a value that changes every 97 pixels. Pixel
  // 98 is random, as 98 % 7 is 0, while pixel 100 gets 100 / 97 = 1.
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<uint8_t>(i % 7 == 0 ? random() : (i / 97) % 251);
  return pixels;
}

PngStreamWriter::Palette somePalette() {
  PngStreamWriter::Palette palette{};
  // The three channels differ, so swapped ones would show. The third wraps at 256: entry 200 gives
  // 1400, stored as 120.
  for (int i = 0; i < 256; ++i)
    palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)};
  return palette;
}

// Keeps the order the writer is used in: begin, each row from the top down, finish. The sink is
// read only after finish.
std::vector<uint8_t> written(const std::vector<uint8_t>& pixels, int width, int height, int threads,
                             const std::vector<PngText>& texts = {}) {
  MemorySink sink;
  PngStreamWriter png(sink, width, height, somePalette(), texts, threads);
  EXPECT_TRUE(png.begin());
  for (int y = 0; y < height; ++y) EXPECT_TRUE(png.addRow(pixels.data() + static_cast<size_t>(y) * width));
  EXPECT_TRUE(png.finish());
  return sink.bytes();
}

TEST(PngStream, LibpngReadsTheRowsTheTextsAndThePalette) {
  // The sizes range from a single pixel to rows of 20000, with odd widths and very few rows among
  // them.
  const struct {
    int width, height;
  } sizes[] = {{16, 12}, {1001, 777}, {1023, 512}, {5000, 3}, {20000, 40}, {1, 1}};
  for (const auto& size : sizes) {
    const std::vector<uint8_t> pixels = somePixels(size.width, size.height, 7);
    const std::vector<PngText> texts = {{"Spiralwerk-x1", "-0.9000000000"}, {"Spiralwerk-depth", "200"}};
    const std::vector<uint8_t> bytes = written(pixels, size.width, size.height, 4, texts);
    TempDir dir;
    dir.write("p.png", std::string(bytes.begin(), bytes.end()));
    IndexedImage image;
    std::string error;
    ASSERT_TRUE(readIndexedPng(dir.file("p.png"), image, error)) << error;
    EXPECT_EQ(image.width, size.width);
    EXPECT_EQ(image.height, size.height);
    EXPECT_TRUE(image.pixels == pixels) << size.width << "x" << size.height;
    ASSERT_EQ(image.palette.size(), 256u);
    EXPECT_EQ(image.palette[200], (std::array<uint8_t, 3>{200, 55, static_cast<uint8_t>(200 * 7)}));
    ASSERT_EQ(image.texts.size(), 2u);
    EXPECT_EQ(image.texts[1].key, "Spiralwerk-depth");
    EXPECT_EQ(image.texts[1].value, "200");
  }
}

TEST(PngStream, TheBytesDoNotDependOnTheThreads) {
  const std::vector<uint8_t> pixels = somePixels(3000, 900, 11);
  const std::vector<uint8_t> one = written(pixels, 3000, 900, 1);
  // The file written with one thread is the reference, and the comparison covers the whole file,
  // not just the decoded pixels.
  for (const int threads : {2, 5, 16}) EXPECT_TRUE(written(pixels, 3000, 900, threads) == one) << threads;
}

TEST(PngStream, AFullSinkEndsTheWriting) {
  const std::vector<uint8_t> pixels = somePixels(2000, 1000, 3);
  // Four bytes do not even hold the 8-byte PNG signature. The largest room is too small as well:
  // about 285,000 of the 2,000,000 pixels are noise, which deflate cannot shrink to 20000 bytes.
  for (const size_t room : {size_t{4}, size_t{900}, size_t{20000}}) {
    MemorySink sink(room);
    PngStreamWriter png(sink, 2000, 1000, somePalette(), {}, 3);
    bool ok = png.begin();
    for (int y = 0; ok && y < 1000; ++y) ok = png.addRow(pixels.data() + static_cast<size_t>(y) * 2000);
    // The fault may show in begin, in a row or only in finish, so the test accepts it at whichever
    // comes first.
    EXPECT_FALSE(ok && png.finish()) << room;
    EXPECT_FALSE(png.addRow(pixels.data())) << "nothing more after a fault";
    // The sink is filled to its last byte before it refuses, and nothing is counted beyond that.
    EXPECT_EQ(sink.bytes().size(), room);
  }
}

}  // namespace
}  // namespace spw
