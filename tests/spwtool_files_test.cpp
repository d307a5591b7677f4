/*
 * Runs the command-line tool as a separate process and judges it by its exit code, its messages
 * and the files it leaves. Pictures are rendered into a temporary directory, passed between SPW,
 * PCX and PNG by conversion, and then compared byte by byte, pixel by pixel or through the printed
 * header. Later steps read what earlier ones wrote, so the order of the calls within a test
 * matters. Unfinished pictures are written directly with the picture writers, and faulty ones are
 * made by cutting or overwriting valid files.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/palette.h"
#include "files/pcx_format.h"
#include "files/spw_format.h"
#include "png/png_image.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/temp_dir.h"

namespace spw {
namespace {

using testing::ProcessResult;
using testing::runProcess;
using testing::TempDir;
using Args = std::vector<std::string>;

// The helpers take bare file names and turn them into full paths in the test's own directory. Only
// tool() and its callers' arguments work with full paths, since the process is not given a working
// directory here.
class SpwtoolFiles : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return dir_.file(name); }

  // Returns the result unjudged, so tests that expect a failure call this directly while the
  // others go through run(), render() or info().
  ProcessResult tool(const Args& args) { return runProcess(SPWTOOL_PATH, args); }
  // Runs a command that must succeed.
  void run(const Args& args) {
    const ProcessResult result = tool(args);
    // A failure is recorded but does not leave the calling test; the arguments are printed because
    // many cases share this line.
    EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(args) << "\n" << result.err;
  }
  // Takes the arguments by value because it builds the command line around them: {"--depth", "3"}
  // with "a.spw" becomes render --depth 3 -o and the full path of a.spw.
  void render(Args args, const std::string& name) {
    args.insert(args.begin(), "render");
    args.insert(args.end(), {"-o", path(name)});
    run(args);
  }
  void convert(const std::string& from, const std::string& to) { run({"convert", path(from), path(to)}); }
  std::string info(const std::string& name) {
    const ProcessResult result = tool({"info", path(name)});
    EXPECT_EQ(result.exitCode, 0) << name << "\n" << result.err;
    // A successful call must also keep standard error empty, so a stray warning fails the test
    // even with exit code 0.
    EXPECT_EQ(result.err, "") << name;
    return result.out;
  }
  // Returns an empty image when reading fails. The check cannot be an ASSERT, which returns
  // without a value and so does not compile in a function that returns one.
  IndexedImage png(const std::string& name) {
    IndexedImage image;
    std::string error;
    EXPECT_TRUE(readIndexedPng(path(name), image, error)) << name << ": " << error;
    return image;
  }
  std::string bytes(const std::string& name) const { return dir_.read(name); }

  TempDir dir_;
};

// What info says about a PCX file, given what it says about the SPW file of
// the same picture. Whether a PCX picture counts as symmetric is left open:
// the format stores every row either way.
std::string asPcxInfo(std::string text) {
  const std::string spw = "format: SPW\n";
  // Replaces the format line only where it opens the text; any other text comes back unchanged.
  if (text.compare(0, spw.size(), spw) == 0) text.replace(0, spw.size(), "format: PCX\n");
  return text;
}
// Cuts the whole line including its line break, so the lines around it join cleanly. It is applied
// to both sides of a comparison, which then accepts either answer for a PCX file.
std::string withoutSymmetric(std::string text) {
  const size_t at = text.find("symmetric: ");
  if (at != std::string::npos) text.erase(at, text.find('\n', at) + 1 - at);
  return text;
}

TEST_F(SpwtoolFiles, OutputFormatFollowsTheExtensionInAnyCase) {
  // The expected texts are the first four bytes of each file. They show that the content follows
  // the extension, not just that a file of that name exists.
  const struct {
    const char* name;
    std::string first;
  } cases[] = {
      {"a.spw", std::string("\x0ESpi")},
      {"b.SPW", std::string("\x0ESpi")},
      {"c.Spw", std::string("\x0ESpi")},
      {"d.pcx", std::string("\x0A\x05\x01\x08", 4)},
      {"e.PCX", std::string("\x0A\x05\x01\x08", 4)},
      {"f.png", std::string("\x89PNG")},
      {"g.PnG", std::string("\x89PNG")},
  };
  for (const auto& c : cases) render({"--depth", "3"}, c.name);
  // Needs the loop above to have finished, since a.spw is the source of each conversion, including
  // the one from SPW to SPW.
  for (const auto& c : cases) convert("a.spw", std::string("from-") + c.name);
  for (const auto& c : cases) {
    for (std::string name : {std::string(c.name), std::string("from-") + c.name}) {
      const std::string file = bytes(name);
      EXPECT_EQ(file.substr(0, 4), c.first) << name;
    }
  }
  // The default picture is symmetric.
  EXPECT_EQ(bytes("b.SPW").size(), 154424u);
  // A file rendered directly and one converted from another file of the same picture must agree in
  // each byte. Comparing inside EXPECT_TRUE keeps a failure from printing the binary contents.
  EXPECT_TRUE(bytes("b.SPW") == bytes("from-a.spw"));
  EXPECT_TRUE(bytes("e.PCX") == bytes("from-d.pcx"));
}

TEST_F(SpwtoolFiles, InfoPrintsTheHeader) {
  // The bounds are 13 characters wide whatever their size, so a longer whole part costs decimals:
  // " 1.3000000000" has ten, "-12.500000000" and "123.250000000" have nine. The symmetric cases
  // are those whose y1 and y2 differ only in sign.
  const struct {
    Args args;
    std::string expected;
  } cases[] = {
      {{"--rect", "-1.5", "1.3", "-0.9", "1.2", "--limit", "3000", "--depth", "7", "--scheme", "12", "--size",
        "800"},
       "format: SPW\nwidth: 800\nsymmetric: no\nformula: 1\n"
       "x1: -1.5000000000\nx2:  1.3000000000\ny1: -0.9000000000\ny2:  1.2000000000\n"
       "iterLimit: 3000\ndepth: 7\nnextLine: 0\nscheme: 12\n"},
      {{"--preset", "F", "--depth", "6", "--size", "1024"},
       "format: SPW\nwidth: 1024\nsymmetric: yes\nformula: 2\n"
       "x1: -2.0000000000\nx2:  2.0000000000\ny1: -1.8500000000\ny2:  1.8500000000\n"
       "iterLimit: 5000\ndepth: 6\nnextLine: 0\nscheme: 1\n"},
      {{"--rect", "-12.5", "123.25", "-1.2", "1.2", "--depth", "4", "--formula", "2", "--real", "48",
        "--scheme", "24"},
       "format: SPW\nwidth: 640\nsymmetric: yes\nformula: 2\n"
       "x1: -12.500000000\nx2: 123.250000000\ny1: -1.2000000000\ny2:  1.2000000000\n"
       "iterLimit: 500\ndepth: 4\nnextLine: 0\nscheme: 24\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    render(c.args, "p.spw");
    render(c.args, "p.pcx");
    EXPECT_EQ(info("p.spw"), c.expected);
    // The PCX header must tell the same as the SPW header apart from the format name and the
    // symmetry line.
    EXPECT_EQ(withoutSymmetric(info("p.pcx")), withoutSymmetric(asPcxInfo(c.expected)));
  }
}

TEST_F(SpwtoolFiles, RoundTripThroughPcxKeepsEverything) {
  // The cases vary width, formula, scheme and symmetry. The bound -100.123456789 has 14
  // characters, one more than the file holds, so it is shortened when first saved; the conversions
  // afterwards must not change it again.
  const Args cases[] = {
      {"--depth", "8"},
      // x1 loses its last digits in the 13 characters.
      {"--rect", "-100.123456789", "1.3", "-0.9", "1.2", "--depth", "9", "--scheme", "5"},
      {"--size", "800", "--depth", "6", "--scheme", "20"},
      {"--size", "800", "--preset", "S", "--depth", "12"},
      {"--size", "1024", "--preset", "A", "--depth", "7", "--scheme", "3"},
      {"--size", "1024", "--rect", "-0.5", "1.5", "-1", "0.75", "--depth", "5"},
      {"--preset", "F", "--depth", "8", "--scheme", "9"},
      {"--formula", "2", "--rect", "-1.7", "1.7", "-1.1", "1.3", "--depth", "10", "--real", "48"},
  };
  for (const Args& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    render(args, "rendered.png");
    render(args, "rendered.pcx");
    render(args, "a.spw");
    // Builds the chain a.spw, b.pcx, c.spw, d.pcx, each made from the one before, with a PNG from
    // each of the two middle files.
    convert("a.spw", "b.pcx");
    convert("b.pcx", "c.spw");
    convert("c.spw", "d.pcx");
    convert("c.spw", "c.png");
    convert("b.pcx", "b.png");

    EXPECT_TRUE(bytes("c.spw") == bytes("a.spw"));
    EXPECT_TRUE(bytes("d.pcx") == bytes("b.pcx"));
    // Saving as PCX straight from the computation must give the same bytes as going through an SPW
    // file.
    EXPECT_TRUE(bytes("rendered.pcx") == bytes("b.pcx"));
    const std::string spwInfo = info("a.spw");
    EXPECT_EQ(info("c.spw"), spwInfo);
    EXPECT_EQ(withoutSymmetric(info("b.pcx")), withoutSymmetric(asPcxInfo(spwInfo)));

    // The PNG rendered without any picture file in between is the reference for pixels and
    // palette.
    const IndexedImage rendered = png("rendered.png");
    for (const char* name : {"b.png", "c.png"}) {
      const IndexedImage image = png(name);
      EXPECT_EQ(image.width, rendered.width) << name;
      EXPECT_EQ(image.height, rendered.height) << name;
      EXPECT_TRUE(image.pixels == rendered.pixels) << name;
      EXPECT_TRUE(image.palette == rendered.palette) << name;
    }
  }
}

// An unfinished picture, as the program saves it when a computation was
// broken off: render always finishes, so it is written here.
TEST_F(SpwtoolFiles, UnfinishedPictureKeepsItsNextLineAndPalette) {
  const struct {
    int width;
    std::array<std::string_view, 4> rect;
    uint8_t formula;
    const char* bounds;  // as info shows them
  } cases[] = {
      {640,
       {"-1.5", "1.3", "-0.9", "1.2"},
       1,
       "x1: -1.5000000000\nx2:  1.3000000000\ny1: -0.9000000000\ny2:  1.2000000000\n"},
      {800,
       {"-2", "2", "-1.85", "1.85"},
       2,
       "x1: -2.0000000000\nx2:  2.0000000000\ny1: -1.8500000000\ny2:  1.8500000000\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const auto p = testing::paramsFromTexts<double>(c.rect, 2500, 99, c.formula, 201, 4);
    const bool symmetric = isSymmetric(p);
    // A symmetric picture is its own mirror image, as the renderer makes it.
    ScreenCanvas screen = testing::patternCanvas(c.width, c.width);
    // Copies the upper half upside down into the lower one: with 600 rows, row 0 goes to 599 and
    // row 299 to 300. The loop condition skips this altogether for a picture that is not
    // symmetric.
    for (int y = 0; symmetric && y < screen.height() / 2; ++y)
      std::memcpy(screen.row(screen.maxY() - y), screen.row(y), static_cast<size_t>(c.width));
    // Entries outside 16..253 as the tool loads them, so its files can equal ours.
    DacPalette table = makePaletteTable(UserColour{});
    const DacPalette picture = testing::patternTable(7);
    // Overwrites entries 16 to 253, as the end position 254 is not included, and leaves the others
    // as the table was made.
    std::copy(picture.begin() + 16, picture.begin() + 254, table.begin() + 16);
    for (const char* name : {"ours.spw", "ours.pcx"}) {
      FileStream file(path(name), FileStream::Mode::Create);
      ASSERT_TRUE(file.isOpen());
      SaveProgress noBoxes;
      // The name picks the writer, so both files hold the same parameters, palette and pixels and
      // can be checked against each other.
      const PictureStatus status = std::strstr(name, "spw")
                                       ? writeSpwPicture(file, p, table, screen, noBoxes)
                                       : writePcxPicture(file, p, table, screen, noBoxes);
      ASSERT_EQ(status.fault, PictureFault::None);
      // The file must be closed before the tool, a separate process, reads it, and a fault on
      // closing counts as a failed write.
      ASSERT_TRUE(file.close().ok);
    }

    const std::string expected = std::string("format: SPW\nwidth: ") + std::to_string(c.width) +
                                 "\nsymmetric: " + (symmetric ? "yes" : "no") +
                                 "\nformula: " + std::to_string(c.formula) + "\n" + c.bounds +
                                 "iterLimit: 2500\ndepth: 99\nnextLine: 201\nscheme: 4\n";
    EXPECT_EQ(info("ours.spw"), expected);
    EXPECT_EQ(withoutSymmetric(info("ours.pcx")), withoutSymmetric(asPcxInfo(expected)));

    convert("ours.spw", "b.pcx");
    convert("b.pcx", "c.spw");
    // Converting in both directions from our own files compares the tool with the writers
    // themselves, not merely with its own earlier output.
    convert("ours.pcx", "d.spw");
    EXPECT_TRUE(bytes("b.pcx") == bytes("ours.pcx"));
    EXPECT_TRUE(bytes("c.spw") == bytes("ours.spw"));
    EXPECT_TRUE(bytes("d.spw") == bytes("ours.spw"));

    convert("c.spw", "c.png");
    const IndexedImage image = png("c.png");
    // Sizes are asserted first because the comparison below reads as many screen pixels as the
    // image has, and the palette loop indexes 256 entries.
    ASSERT_EQ(image.width, c.width);
    ASSERT_EQ(image.height, screen.height());
    ASSERT_EQ(image.palette.size(), 256u);
    EXPECT_TRUE(std::equal(image.pixels.begin(), image.pixels.end(), screen.pixels()));
    for (int i = 0; i < 256; ++i) {
      // The table holds DAC values while the PNG palette holds 8-bit ones, so each channel is
      // converted before comparing.
      const std::array<uint8_t, 3> rgb = {dacTo8Bit(table[i].r), dacTo8Bit(table[i].g),
                                          dacTo8Bit(table[i].b)};
      EXPECT_EQ(image.palette[i], rgb) << i;
    }
  }
}

TEST_F(SpwtoolFiles, FilesNotOursGetOneLineNamingTheFileAndTheFault) {
  render({"--depth", "2", "--rect", "-1.5", "1.3", "-0.9", "1.2"}, "good.spw");
  render({"--depth", "2"}, "good.pcx");
  const std::string spw = bytes("good.spw"), pcx = bytes("good.pcx");
  // Overwrites bytes in a copy without changing its length, so each altered file differs from the
  // good one at a single place.
  const auto changed = [](std::string file, size_t offset, std::string_view with) {
    return file.replace(offset, with.size(), with);
  };
  const std::string neither = "is not a Spiralwerk picture (neither SPW nor PCX)";
  const std::string damaged = "is not a readable Spiralwerk picture (cut short or damaged)";
  const std::string wrongVersion = "is an SPW picture of a version this tool does not read";
  const std::string noMarker = "is a PCX picture without the Spiralwerk marker";
  // Four bytes decide the kind: a file with fewer, or with a wrong fourth byte, is neither format,
  // while exactly four right ones of a PCX make it a damaged PCX. The width bytes BC 02 have the
  // low byte first, 2 * 256 + 188 = 700. The faults are references to the texts above, which must
  // outlive this table.
  const struct {
    const char* name;
    std::string content;
    const std::string& fault;
  } cases[] = {
      {"empty.spw", "", neither},
      {"three.spw", "\x0ESp", neither},
      {"two.pcx", "\x0A\x05", neither},
      {"text.txt", "Dies ist kein Bild, nur Text.\n", neither},
      {"nearly.spw", "\x0ESpa" + spw.substr(4), neither},
      {"head.spw", spw.substr(0, 50), damaged},
      {"palette.spw", spw.substr(0, 500), damaged},
      {"blocks.spw", spw.substr(0, spw.size() - 1), damaged},
      {"wide.spw", changed(spw, 15, std::string("\xBC\x02", 2)), damaged},  // 700
      {"bound.spw", changed(spw, 18, "    no number"), damaged},
      {"v21.spw", changed(spw, 12, "2.1"), wrongVersion},
      {"v12.spw", changed(spw, 12, "1_2"), wrongVersion},
      {"signature.pcx", pcx.substr(0, 4), damaged},
      {"foreign.pcx", changed(pcx, 72, std::string(3, '\0')), noMarker},
      {"rows.pcx", pcx.substr(0, pcx.size() / 2), damaged},
      {"trailer.pcx", pcx.substr(0, pcx.size() - 1), damaged},
      {"bound.pcx", changed(pcx, 88, "abcdefghijklm"), damaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.write(c.name, c.content);
    const std::string message = "'" + path(c.name) + "' " + c.fault + "\n";
    const ProcessResult shown = tool({"info", path(c.name)});
    EXPECT_EQ(shown.exitCode, 1);
    EXPECT_EQ(shown.out, "");
    EXPECT_EQ(shown.err, "spwtool info: " + message);
    // The same fault must be reported by both commands, differing only in the command name.
    const ProcessResult converted = tool({"convert", path(c.name), path("out.spw")});
    EXPECT_EQ(converted.exitCode, 1);
    EXPECT_EQ(converted.err, "spwtool convert: " + message);
    // A refused input must not leave an output file behind, not even an empty one.
    EXPECT_FALSE(dir_.exists("out.spw"));
  }

  // A file that cannot be opened is reported with the system's reason instead of a judgement on
  // its content.
  const ProcessResult missing = tool({"info", path("missing.spw")});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err,
            "spwtool info: cannot open '" + path("missing.spw") + "': No such file or directory\n");
}

TEST_F(SpwtoolFiles, ConvertNeedsTwoFilesAndAKnownOutputKind) {
  render({"--depth", "2"}, "a.spw");
  // a.spw is a valid picture, so what is refused here is the number of files or the unknown
  // extension. Exit code 2 sets this apart from the faults with 1 above.
  for (const Args& args : {Args{"convert", path("a.spw")}, Args{"convert", path("a.spw"), path("out.gif")},
                           Args{"convert", path("a.spw"), path("out.spw"), path("more.spw")}, Args{"info"},
                           Args{"info", path("a.spw"), path("a.spw")}}) {
    const ProcessResult result = tool(args);
    EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(result.out, "") << ::testing::PrintToString(args);
  }
  EXPECT_FALSE(dir_.exists("out.gif"));
  EXPECT_FALSE(dir_.exists("out.spw"));
}

}  // namespace
}  // namespace spw
