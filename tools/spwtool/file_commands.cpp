#include "tools/spwtool/file_commands.h"

#include <cstdio>

#include "tools/spwtool/picture_io.h"

namespace spw {

namespace {

bool readOrReport(const std::string& path, ScreenCanvas& canvas, DacPalette& table,
                  BasicLoadedPicture<double>& picture) {
  std::vector<std::string> message;
  if (readPictureFile(path, canvas, table, picture, message)) return true;
  for (const std::string& line : message) std::fprintf(stderr, "%s\n", line.c_str());
  return false;
}

}  // namespace

int runInfoCommand(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fputs("spwtool info: give one file: spwtool info FILE\n", stderr);
    return 2;
  }
  ScreenCanvas canvas;
  DacPalette table;
  BasicLoadedPicture<double> picture;
  if (!readOrReport(args[0], canvas, table, picture)) return 1;
  std::printf("format: %s\n", picture.isPcx ? "PCX" : "SPW");
  std::printf("width: %d\n", picture.width);
  std::printf("symmetric: %s\n", picture.symmetric ? "yes" : "no");
  std::printf("formula: %d\n", picture.formula);
  const char* names[4] = {"x1", "x2", "y1", "y2"};
  for (int i = 0; i < 4; ++i)
    std::printf("%s: %s\n", names[i], picture.boundTexts[static_cast<size_t>(i)].c_str());
  std::printf("iterLimit: %d\n", picture.iterLimit);
  std::printf("depth: %d\n", picture.depth);
  std::printf("nextLine: %d\n", picture.nextLine);
  std::printf("scheme: %d\n", picture.scheme);
  return 0;
}

int runConvertCommand(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::fputs("spwtool convert: give two files: spwtool convert IN OUT\n", stderr);
    return 2;
  }
  OutputKind kind = outputKindOf(args[1]);
  if (kind == OutputKind::Unknown) {
    std::fputs("spwtool convert: the output file must end in .png, .spw or .pcx\n", stderr);
    return 2;
  }
  ScreenCanvas canvas;
  DacPalette table;
  BasicLoadedPicture<double> picture;
  if (!readOrReport(args[0], canvas, table, picture)) return 1;
  std::string error;
  if (!writePictureFile(args[1], kind, paramsOf(picture), table, canvas, error)) {
    std::fprintf(stderr, "spwtool convert: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace spw
