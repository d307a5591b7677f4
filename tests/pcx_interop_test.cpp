// Other programs must read our PCX files as we mean them: ImageMagick and
// netpbm see our pixels in our colours, and a PCX they write is not taken
// for one of ours.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/palette.h"
#include "engine/renderer.h"
#include "files/pcx_format.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace spw {
namespace {

using testing::runProcess;
using testing::TempDir;

// The program's full path from PATH; empty when it is not installed.

struct RgbImage {
  // Stay 0 until a PPM header has been read.
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // three bytes a pixel, row by row
};

// A binary PPM with maxval 255, as both converters write an 8-bit picture.
bool parsePpm(const std::string& bytes, RgbImage& image, std::string& error) {
  // The next byte to read; both lambdas move it forward. The header is read as the tokens P6,
  // width, height and maxval, and whatever follows must be exactly the samples.
  size_t at = 0;
  auto token = [&]() {
    for (;;) {
      while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
      // A comment runs to the end of its line. The loop then starts over, since more blanks or
      // another comment may follow.
      if (at < bytes.size() && bytes[at] == '#') {
        while (at < bytes.size() && bytes[at] != '\n') ++at;
        continue;
      }
      break;
    }
    // At the end of the data the token is empty, which the callers refuse.
    size_t start = at;
    while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
    return bytes.substr(start, at - start);
  };
  auto number = [&](int& value) {
    std::string text = token();
    // Digits alone, so a sign is refused, and at most six of them, so stoi cannot overflow.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 6)
      return false;
    value = std::stoi(text);
    return true;
  };
  int maxval = 0;
  // The comma sets the error text first and then yields false as the result.
  if (token() != "P6") return error = "not a binary PPM", false;
  if (!number(image.width) || !number(image.height) || !number(maxval))
    return error = "bad PPM header", false;
  if (maxval != 255) return error = "maxval " + std::to_string(maxval), false;
  // Skipping more than one would be wrong: a first sample of 10 or 32 looks like a blank.
  ++at;  // the single blank before the samples
  // The cast makes the whole product a size_t; two six-digit sizes would overflow an int.
  const size_t samples = static_cast<size_t>(image.width) * image.height * 3;
  // If the data ends with the header, at is now one past the size. The first test catches this
  // before the subtraction could wrap around.
  if (bytes.size() < at || bytes.size() - at != samples)
    return error = "PPM holds " + std::to_string(bytes.size() - std::min(at, bytes.size())) +
                   " sample bytes, not " + std::to_string(samples),
           false;
  image.rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
  return true;
}

using Rgb = std::array<int, 3>;

// What a 256-colour reader shows for an index: the DAC times four from our
// 254 entries; the two it reads beyond them are the parameter words.
Rgb expectedRgb(int index, const DacPalette& table, const BasicPictureParams<double>& p) {
  // The words lie in the file as bytes, low byte first, and are read as red, green, blue. With
  // 0xA1B2, 0xC3D4 and 0x0123, index 254 is 178, 161, 212 and index 255 is 195, 35, 1.
  if (index == 254) return {p.iterLimit & 0xFF, p.iterLimit >> 8, p.depth & 0xFF};
  if (index == 255) return {p.depth >> 8, p.nextLine & 0xFF, p.nextLine >> 8};
  const DacColour& c = table[static_cast<size_t>(index)];
  // Levels go up to 63, so the brightest value shown is 252, not 255.
  return {c.r * 4, c.g * 4, c.b * 4};
}

Rgb rgbAt(const RgbImage& image, int x, int y) {
  // Three bytes a pixel: in a 640 picture, pixel (2, 1) starts at byte (640 + 2) * 3 = 1926.
  const uint8_t* p = image.rgb.data() + (static_cast<size_t>(y) * image.width + x) * 3;
  return {p[0], p[1], p[2]};
}

std::string text(const Rgb& c) {
  return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

// Counts the places in a picture that are hard for run-length code, so a test can prove that its
// picture has them.
struct Features {
  int longRuns = 0;            // runs of one value longer than 63 within a row
  int loneHighPixels = 0;      // pixels >= 192 with other values on both sides
  int rowsEndingLikeNext = 0;  // a row's last pixel equals the next row's first
};

Features featuresOf(const ScreenCanvas& canvas) {
  Features f;
  for (int y = 0; y < canvas.height(); ++y) {
    const uint8_t* row = canvas.row(y);
    for (int x = 0, run = 1; x < canvas.width(); ++x) {
      // False in the last column, so a run ends with its row and the count starts again at 1.
      const bool continues = x + 1 < canvas.width() && row[x + 1] == row[x];
      if (continues) {
        ++run;
        continue;
      }
      if (run > 63) ++f.longRuns;
      // Such a pixel needs a count byte of its own. At either end of a row it has one neighbour
      // only and still counts.
      if (run == 1 && row[x] >= 192) ++f.loneHighPixels;
      run = 1;
    }
    // The last row has no next one and is left out.
    if (y + 1 < canvas.height() && row[canvas.width() - 1] == canvas.row(y + 1)[0]) ++f.rowsEndingLikeNext;
  }
  return f;
}

// Only 0 and 16..253, the indices a computed picture has.
bool onlyPictureIndices(const ScreenCanvas& canvas) {
  // expectIndices knows no colours for other indices, so a picture has to pass this before it goes
  // there.
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x)
      if (const uint8_t p = canvas.row(y)[x]; p != 0 && (p < 16 || p > 253)) return false;
  return true;
}

// Looks up the outside programs, writes pictures into a temporary directory, and reads them back
// through each converter. expectColours suits any picture; expectIndices asks for one that passes
// onlyPictureIndices.
class PcxInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    convert_ = testing::findTool("convert");
    identify_ = testing::findTool("identify");
    pcxtoppm_ = testing::findTool("pcxtoppm");
    // One missing tool skips the test. A skip in SetUp keeps the test body from running, so the
    // helpers can rely on all three paths.
    if (convert_.empty() || identify_.empty() || pcxtoppm_.empty())
      GTEST_SKIP() << "needs ImageMagick (convert, identify) and netpbm (pcxtoppm)";
  }

  std::string write(const std::string& name, const BasicPictureParams<double>& params,
                    const DacPalette& table, const ScreenCanvas& canvas) {
    MemorySink sink;
    SaveProgress noBoxes;
    PictureStatus status = writePcxPicture(sink, params, table, canvas, noBoxes);
    // A status is true when it holds a fault. This is EXPECT because an ASSERT cannot stand in a
    // function that returns a value.
    EXPECT_FALSE(status) << static_cast<int>(status.fault);
    dir_.write(name, std::string(sink.bytes().begin(), sink.bytes().end()));
    return dir_.file(name);
  }

  // "WIDTH HEIGHT TYPE" as ImageMagick sees the file.
  std::string identify(const std::string& path) {
    auto result = runProcess(identify_, {"-format", "%w %h %[type]", path});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
  }

  RgbImage readWith(const std::string& reader, const std::string& path) {
    std::string ppm;
    if (reader == "ImageMagick") {
      // convert writes its result to a file next to the picture, and the ppm: prefix fixes the
      // format. pcxtoppm sends its picture to standard output instead.
      const std::string out = path + ".ppm";
      auto result = runProcess(convert_, {path, "ppm:" + out});
      EXPECT_EQ(result.exitCode, 0) << result.err;
      std::ifstream in(out, std::ios::binary);
      ppm.assign(std::istreambuf_iterator<char>(in), {});
    } else {
      auto result = runProcess(pcxtoppm_, {path});
      EXPECT_EQ(result.exitCode, 0) << result.err;
      ppm = result.out;
    }
    RgbImage image;
    std::string error;
    EXPECT_TRUE(parsePpm(ppm, image, error)) << reader << ": " << error;
    return image;
  }

  // Every pixel in the colour of its index.
  static void expectColours(const RgbImage& seen, const ScreenCanvas& canvas, const DacPalette& table,
                            const BasicPictureParams<double>& params, const std::string& reader) {
    // The sizes must agree before any pixel is looked up, because rgbAt computes its offset from
    // the size of the picture seen.
    ASSERT_EQ(seen.width, canvas.width()) << reader;
    ASSERT_EQ(seen.height, canvas.height()) << reader;
    // Mismatches are counted and the first is described, so a wrong palette gives one message and
    // not one for each pixel.
    long wrong = 0;
    std::string first;
    for (int y = 0; y < canvas.height(); ++y) {
      for (int x = 0; x < canvas.width(); ++x) {
        const int index = canvas.row(y)[x];
        const Rgb want = expectedRgb(index, table, params), got = rgbAt(seen, x, y);
        if (got == want) continue;
        if (wrong++ == 0)
          first = "(" + std::to_string(x) + "," + std::to_string(y) + ") index " + std::to_string(index) +
                  ": " + text(got) + " instead of " + text(want);
      }
    }
    EXPECT_EQ(wrong, 0) << reader << " shows other colours, first at " << first;
  }

  // For a picture of indices 0 and 16..253 the colour alone gives the index back.
  static void expectIndices(const RgbImage& seen, const ScreenCanvas& canvas, const DacPalette& table,
                            const BasicPictureParams<double>& params, const std::string& reader) {
    std::map<Rgb, int> indexOf;
    // Leaves out 1 to 15. emplace keeps the first index for a colour, so two indices with one
    // colour make the map smaller.
    for (int i = 0; i < 254; ++i)
      if (i == 0 || i >= 16) indexOf.emplace(expectedRgb(i, table, params), i);
    // Index 0 and the 238 from 16 to 253 make 239. With fewer, a colour could not tell its index.
    ASSERT_EQ(indexOf.size(), 239u) << "the picture colours are not all different";
    long wrong = 0;
    std::string first;
    for (int y = 0; y < canvas.height(); ++y) {
      for (int x = 0; x < canvas.width(); ++x) {
        auto found = indexOf.find(rgbAt(seen, x, y));
        // -1 equals no pixel, so an unknown colour counts as wrong.
        const int index = found == indexOf.end() ? -1 : found->second;
        if (index == canvas.row(y)[x]) continue;
        if (wrong++ == 0)
          first = "(" + std::to_string(x) + "," + std::to_string(y) + ") gives " + std::to_string(index) +
                  " instead of " + std::to_string(canvas.row(y)[x]);
      }
    }
    EXPECT_EQ(wrong, 0) << reader << ": first at " << first;
  }

  TempDir dir_;
  std::string convert_, identify_, pcxtoppm_;
};

TEST_F(PcxInterop, RenderedPicturesLookTheSameInImageMagickAndNetpbm) {
  const struct {
    int width;
    char preset;
    uint16_t depth;
    uint8_t scheme;
  } cases[] = {{640, 'A', 30, 22}, {800, 'F', 25, 3}, {1024, 'S', 60, 1}};
  const DacPalette table = makePaletteTable(UserColour{});
  // Summed over the three pictures, as it is enough for one of them to have each feature.
  Features all;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    ScreenCanvas canvas;
    canvas.setMode(c.width);
    BasicPictureParams<double> params = defaultPictureParams<double>();
    storePreset(params, *findPreset(c.preset));
    // Set after storePreset, so that the values of the case are the ones in force.
    params.depth = c.depth;
    params.scheme = c.scheme;
    renderPicture(params, canvas, RenderHooks{});
    Features f = featuresOf(canvas);
    all.longRuns += f.longRuns;
    all.loneHighPixels += f.loneHighPixels;
    ASSERT_TRUE(onlyPictureIndices(canvas));

    const std::string path = write("picture.pcx", params, table, canvas);
    EXPECT_EQ(identify(path), std::to_string(c.width) + " " + std::to_string(canvas.height()) + " Palette");
    for (const char* reader : {"ImageMagick", "netpbm"}) {
      RgbImage seen = readWith(reader, path);
      expectColours(seen, canvas, table, params, reader);
      expectIndices(seen, canvas, table, params, reader);
    }
  }
  // Otherwise these pictures would not try the readers' run decoding.
  EXPECT_GT(all.longRuns, 0);
  EXPECT_GT(all.loneHighPixels, 0);
}

TEST_F(PcxInterop, EveryIndexAndEveryRunLengthReadsBack) {
  ScreenCanvas canvas;
  canvas.setMode(640);
  // Every index alone and in pairs, runs around 63 and 126, lone pixels of
  // 192 and up next to each other, and rows whose last pixel equals the next
  // row's first (a run must not go on into the next row).
  for (int y = 0; y < canvas.height(); ++y) {
    uint8_t* row = canvas.row(y);
    for (int x = 0; x < canvas.width(); ++x) {
      switch (y % 8) {
        case 0:
          // The first 256 pixels count from 0 to 255, the next 256 are pairs from 0 to 127, and
          // the last 128 count down from 255 to 128.
          row[x] = static_cast<uint8_t>(x < 256 ? x : x < 512 ? (x - 256) / 2 : 255 - (x - 512));
          break;
        case 1:
          // Neighbours differ, so every pixel is a lone one that needs its own count byte.
          row[x] = static_cast<uint8_t>(192 + (x + y) % 64);
          break;
        case 2:
          // A whole row of one high value: ten full runs and a rest of 10.
          row[x] = 200;
          break;
        default: {
          const int length = 60 + y % 8 * 11;  // 93..137
          // Runs of 93 split into 63 and 30, those of 137 into 63, 63 and 11. The step of 97 gives
          // neighbouring runs different values.
          row[x] = static_cast<uint8_t>((x / length * 97 + y) % 256);
        }
      }
    }
  }
  // Must come after the fill, as it copies finished pixels. Row 0 ends in 128, so row 1 now starts
  // with 128.
  for (int y = 1; y < canvas.height(); y += 2) canvas.row(y)[0] = canvas.row(y - 1)[canvas.width() - 1];
  Features f = featuresOf(canvas);
  ASSERT_GT(f.longRuns, 0);
  ASSERT_GT(f.loneHighPixels, 0);
  ASSERT_GT(f.rowsEndingLikeNext, 0);

  DacPalette table = makePaletteTable(UserColour{10, 20, 30});
  BasicPictureParams<double> params = defaultPictureParams<double>();
  // The two bytes of each word differ, and row 0 has pixels of index 254 and 255, so swapped bytes
  // would show as wrong colours.
  params.iterLimit = 0xA1B2;
  params.depth = 0xC3D4;
  params.nextLine = 0x0123;
  const std::string path = write("all.pcx", params, table, canvas);
  EXPECT_EQ(identify(path), "640 480 Palette");
  // Colours alone are compared, since this picture also uses 1 to 15, 254 and 255, which
  // expectIndices does not cover.
  for (const char* reader : {"ImageMagick", "netpbm"})
    expectColours(readWith(reader, path), canvas, table, params, reader);
}

std::string readAll(const std::string& path) {
  // A file that cannot be opened gives an empty string, which the size check in expectRefused
  // reports.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The reader's answer to a file after its first four bytes.
template <PictureReal R>
PictureFault headerFault(const std::string& bytes) {
  // Leaves out the first four bytes because readPcxHeader starts after them. The caller must make
  // sure there are that many.
  MemorySource source(std::vector<uint8_t>(bytes.begin() + 4, bytes.end()));
  BasicLoadedPicture<R> picture;
  // A value that no accepted file could leave here, so any write to the width shows.
  picture.width = 1;
  PictureFault fault = readPcxHeader(source, picture).fault;
  EXPECT_EQ(picture.width, 1) << "a refused file must leave the record alone";
  return fault;
}

// First makes sure that the file is an 8-bit PCX of one plane, the kind we write ourselves. The
// refusal then rests on the marker, and both the reader and the tool must give it.
void expectRefused(const std::string& path) {
  const std::string bytes = readAll(path);
  ASSERT_GE(bytes.size(), 128u);
  const uint8_t start[4] = {10, 5, 1, 8};
  ASSERT_EQ(bytes.substr(0, 4), std::string(start, start + 4)) << "not an 8-bit PCX";
  EXPECT_EQ(bytes[65], 1) << "not a one-plane PCX";
  EXPECT_EQ(detectPictureFormat(reinterpret_cast<const uint8_t*>(bytes.data())), PictureFormat::Pcx);
  EXPECT_EQ(headerFault<double>(bytes), PictureFault::NoPcxMarker);
  EXPECT_EQ(headerFault<Real48>(bytes), PictureFault::NoPcxMarker);

  auto result = runProcess(SPWTOOL_PATH, {"info", path});
  // The refusal goes to standard error with exit code 1, and standard output stays empty.
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "spwtool info: '" + path + "' is a PCX picture without the Spiralwerk marker\n");
  EXPECT_EQ(result.out, "");
}

TEST_F(PcxInterop, PcxWrittenByImageMagickIsNotOurs) {
  const std::string path = dir_.file("theirs.pcx");
  // The palette type and 256 colours are asked for so that the result has the same layout as our
  // files.
  auto made = runProcess(
      convert_, {"-size", "640x480", "gradient:red-blue", "-type", "Palette", "-colors", "256", path});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  expectRefused(path);
}

TEST_F(PcxInterop, OurPcxRewrittenByImageMagickIsNoLongerOurs) {
  ScreenCanvas canvas;
  canvas.setMode(640);
  BasicPictureParams<double> params = defaultPictureParams<double>();
  params.depth = 20;
  params.scheme = 22;
  renderPicture(params, canvas, RenderHooks{});
  const std::string ours = write("ours.pcx", params, makePaletteTable(UserColour{}), canvas);
  // Our file is accepted first, so the refusal below can come only from the rewriting.
  ASSERT_EQ(runProcess(SPWTOOL_PATH, {"info", ours}).exitCode, 0);
  const std::string path = dir_.file("rewritten.pcx");
  auto made = runProcess(convert_, {ours, path});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  expectRefused(path);
}

}  // namespace
}  // namespace spw
