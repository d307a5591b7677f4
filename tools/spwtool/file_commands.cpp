/*
 * Prints the header values of a picture file or rewrites the picture in another format. Both
 * commands check their arguments before touching a file, load through one shared reader, and turn
 * each failure into a reported message and an exit code.
 */
#include "tools/spwtool/file_commands.h"

#include <cstdio>

#include "tools/spwtool/picture_io.h"
#include "tools/spwtool/tool_messages.h"

namespace spw {

namespace {

// Fills canvas, table and picture together. The reason for a failure is reported here, so callers
// only return their exit code.
bool readOrReport(const char* command, const std::string& path, ScreenCanvas& canvas, DacPalette& table,
                  BasicLoadedPicture<double>& picture) {
  std::string error;
  if (readPictureFile(path, canvas, table, picture, error)) return true;
  reportFault(command, error);
  return false;
}

}  // namespace

int runInfoCommand(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    reportFault("info", "give one file: spwtool info FILE");
    return kExitUsage;
  }
  ScreenCanvas canvas;
  DacPalette table;
  BasicLoadedPicture<double> picture;
  if (!readOrReport("info", args[0], canvas, table, picture)) return kExitFailure;
  std::printf("format: %s\n", picture.isPcx ? "PCX" : "SPW");
  std::printf("width: %d\n", picture.width);
  std::printf("symmetric: %s\n", picture.symmetric ? "yes" : "no");
  std::printf("formula: %d\n", picture.formula);
  // The names must keep the order of boundTexts. The bounds are printed as the stored text, so no
  // digits change through number formatting.
  const char* names[4] = {"x1", "x2", "y1", "y2"};
  for (int i = 0; i < 4; ++i)
    std::printf("%s: %s\n", names[i], picture.boundTexts[static_cast<size_t>(i)].c_str());
  std::printf("iterLimit: %d\n", picture.iterLimit);
  std::printf("depth: %d\n", picture.depth);
  std::printf("nextLine: %d\n", picture.nextLine);
  std::printf("scheme: %d\n", picture.scheme);
  return kExitSuccess;
}

int runConvertCommand(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    reportFault("convert", "give two files: spwtool convert IN OUT");
    return kExitUsage;
  }
  // The name of the output alone picks the format. Testing it before the read makes a bad ending a
  // usage error, even when the input is unreadable too.
  OutputKind kind = outputKindOf(args[1]);
  if (kind == OutputKind::Unknown) {
    reportFault("convert", "the output file must end in .png, .spw or .pcx");
    return kExitUsage;
  }
  ScreenCanvas canvas;
  DacPalette table;
  BasicLoadedPicture<double> picture;
  if (!readOrReport("convert", args[0], canvas, table, picture)) return kExitFailure;
  std::string error;
  if (!writePictureFile(args[1], kind, paramsOf(picture), table, canvas, error)) {
    reportFault("convert", error);
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace spw
