// Loading: the format from the first four bytes, the whole picture read and
// checked before anything on the screen changes, then the questions about
// the resolution and the place, then the picture drawn.
#include <memory>
#include <string>
#include <vector>

#include "config/app_config.h"
#include "files/pcx_format.h"
#include "files/picture_file.h"
#include "files/spw_format.h"
#include "platform/dos_drives.h"
#include "print/printer_settings.h"
#include "program/current_picture.h"
#include "program/file_dialog.h"
#include "program/menus.h"
#include "program/picture_commands.h"
#include "program/placement_dialog.h"
#include "ui/graphics_screen.h"
#include "ui/mouse_pointer.h"
#include "ui/toolkit.h"

namespace spw {

namespace {

using LoadedPicture = BasicLoadedPicture<Real>;

// Keeps every byte the readers take, so the checked picture can be drawn
// again from memory without a second read that might fail.
class RecordingSource : public ByteSource {
 public:
  explicit RecordingSource(ByteSource& file) : file_(file) {}
  IoResult read(uint8_t* into, size_t count) override {
    const IoResult result = file_.read(into, count);
    // Only the bytes delivered are kept, not the count asked for, so a short read doesn't put
    // leftovers of the buffer into the replay.
    bytes_.insert(bytes_.end(), into, into + result.count);
    return result;
  }
  // Empties the recording, so it is called once, after the last read.
  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  ByteSource& file_;
  std::vector<uint8_t> bytes_;
};

PictureStatus readHeader(ByteSource& file, LoadedPicture& picture, bool pcx) {
  return pcx ? readPcxHeader(file, picture) : readSpwHeader(file, picture);
}
// The format comes from picture.isPcx here, so readHeader must have filled the picture first.
PictureStatus readPixels(ByteSource& file, LoadedPicture& picture, int xOff, int yOff, ScreenCanvas& canvas,
                         DacPalette& table) {
  return picture.isPcx ? readPcxPixels(file, picture, xOff, yOff, canvas, table)
                       : readSpwPixels(file, picture, xOff, yOff, canvas, table);
}

void showLoadError(Toolkit& ui, int halfWidth, int bottom, const std::string& line1,
                   const std::string& line2) {
  const int half = ui.screen().maxX() / 2;
  hidePointer(ui);
  showErrorBox(ui, {half - halfWidth, 180, half + halfWidth, bottom}, line1, line2);
  showPointer(ui);
}

Command reportLoadFault(ProgramState& program, const PictureStatus& status) {
  if (status.fault == PictureFault::ReadError && status.error == dosfault::kNotReady) {
    showLoadError(
        program.ui, 150, 310,
        "Laufwerk " + std::string(1, program.ui.system.drives().currentDrive()) + " ist nicht bereit !", "");
  } else {
    const auto lines = loadFaultLines(status, program.workFileName);
    showLoadError(program.ui, status.fault == PictureFault::ReadError ? 150 : 160, 330, lines[0], lines[1]);
  }
  return cancelledAfterBox(program);
}

// Any width other than 640 and 800 counts as 1024. A result of 0 makes askAboutResolution skip its
// question.
int modeNumberForWidth(Toolkit& ui, int width) {
  return width == 640   ? ui.appConfig.driverNr640
         : width == 800 ? ui.appConfig.driverNr800
                        : ui.appConfig.driverNr1024;
}

// The same scale as the picture's over the whole screen, for a picture
// placed at (xOff, yOff).
void placedBounds(Toolkit& ui, const LoadedPicture& p, int xOff, int yOff, Real& x1, Real& x2, Real& y1,
                  Real& y2) {
  const ScreenCanvas& canvas = ui.screen();
  const Real w = realFromInt<Real>(p.width);
  // Step per pixel, held constant while the area grows. A picture 640 wide from x -2 to 2 has
  // 0.00625; at xOff 80 on a screen with maxX 799 the bounds become -2 - 0.5 = -2.5 and -2 + 720 *
  // 0.00625 = 2.5.
  const Real cx = (p.x2 - p.x1) / w;
  x1 = p.x1 - realFromInt<Real>(xOff) * cx;
  x2 = p.x1 + realFromInt<Real>(canvas.maxX() - xOff + 1) * cx;
  // The factor 40/30 stands for a height of three quarters of the width, 480 rows for 640. y2 is
  // the top edge, so yOff is added there and the rows below are subtracted.
  const Real cy = (p.y2 - p.y1) * realFromInt<Real>(40) / (w * realFromInt<Real>(30));
  y2 = p.y2 + realFromInt<Real>(yOff) * cy;
  y1 = p.y2 - realFromInt<Real>(canvas.maxY() - yOff + 1) * cy;
}

// Full draws at (0, 0) with the picture's own bounds, Placed draws at an offset with bounds
// widened to the screen, and Stop ends the command before any picture parameter is changed.
enum class Fit { Full, Placed, Stop };

// A picture of another width: switch the screen, place it, or give up.
Fit askAboutResolution(ProgramState& program, const LoadedPicture& picture, bool& barShown,
                       Placement& placement) {
  const std::string& name = program.workFileName;
  const int half = program.ui.screen().maxX() / 2;
  std::string resolution = picture.width == 640   ? "640x480. "
                           : picture.width == 800 ? "800x600. "
                                                  : "1024x768.";
  // Stays 'N' when there is no mode for the width, which leads straight on to placing the picture
  // on the present screen.
  uint8_t answer = 'N';
  if (modeNumberForWidth(program.ui, picture.width) != 0) {
    // Pads short names to 12 characters so the line keeps its length: a name of 8 gets 4 blanks.
    // The test also keeps the unsigned subtraction from wrapping round on longer names.
    if (name.size() <= 11) resolution += std::string(12 - name.size(), ' ');
    hidePointer(program.ui);
    answer = askYesNoCancel(program.ui, {half - 231, 180, half + 231, 318}, "Hinweis",
                            "Die Aufl\x94sung von '" + name + "' ist " + resolution,
                            "Soll die Bildschirmaufl\x94sung angepa\xE1t werden?");
    showPointer(program.ui);
  }
  if (answer == 'J') {
    switchResolution(program, picture.width);
    // Makes loadPictureCommand skip closeMenuBarPanel after the switch.
    barShown = false;
    showPointer(program.ui);
    hidePointer(program.ui);
    return Fit::Full;
  }
  // Any answer besides 'J' and 'N' gives up the loading.
  if (answer != 'N') return Fit::Stop;
  if (picture.width > program.ui.screen().width()) {
    std::string line1 = "Laden von '" + name + "' unm\x94glich, da die    ";
    if (name.size() < 12) line1 += std::string(12 - name.size(), ' ');
    showLoadError(program.ui, 231, 318, line1,
                  "Aufl\x94sung gr\x94\xE1"
                  "er ist als die des Bildschirms.");
    return Fit::Stop;
  }
  placement = runPlacementDialog(program.ui, program.appConfig.smallPictureLoadMode, picture.width,
                                 pictureHeight(picture.width), name);
  return placement.cancelled ? Fit::Stop : Fit::Placed;
}

void prepareBackground(Toolkit& ui, int xOff, int yOff, int width, int height) {
  ScreenCanvas& canvas = ui.screen();
  canvas.setFillStyle(FillPattern::Solid, 0);
  // Mode 0 clears the whole screen. Mode 1 clears the picture's place and a border of 2 pixels:
  // the picture ends at xOff + width - 1, the bar at xOff + width + 1. Other values leave the
  // screen as it is.
  if (ui.appConfig.smallPictureLoadMode == 0) canvas.fillBar(0, 0, canvas.maxX(), canvas.maxY());
  if (ui.appConfig.smallPictureLoadMode == 1)
    canvas.fillBar(xOff - 2, yOff - 2, xOff + width + 1, yOff + height + 1);
}

}  // namespace

Command loadPictureCommand(ProgramState& program) {
  const std::optional<std::string> chosen = runFileDialog(program, FileDialogMode::Load);
  if (!chosen) return Command::Cancel;
  const std::string& name = *chosen;

  std::unique_ptr<ByteSource> file;
  uint8_t first[4] = {};
  const bool opened = program.ui.system.drives().openForReading(name, file) == 0;
  // These four bytes are consumed before the recording starts, so the header readers begin at the
  // fifth byte, from the file and from the replay alike.
  const IoResult got = opened ? file->read(first, 4) : IoResult{0, 0};
  // A file shorter than four bytes counts as neither format and, if the read gave no error, is
  // reported as no valid picture, not as one that can't be opened.
  const PictureFormat format = got.count == 4 ? detectPictureFormat(first) : PictureFormat::Neither;
  if (!opened || got.error != 0 || format == PictureFormat::Neither) {
    file.reset();
    const auto lines =
        !opened || got.error != 0
            ? cannotOpenLines(name)
            : std::array<std::string, 2>{"'" + name + "' ist keine", "g\x81ltige Spiralwerk-Datei !"};
    showLoadError(program.ui, 160, 330, lines[0], lines[1]);
    return Command::None;
  }

  // The whole picture, trailer included, is read and checked off the screen
  // first: a bad file changes nothing.
  RecordingSource recording(*file);
  LoadedPicture picture;
  const bool pcx = format == PictureFormat::Pcx;
  PictureStatus status = readHeader(recording, picture, pcx);
  // A status tests true when there is a fault, so the pixels are read only after a good header.
  if (!status) {
    ScreenCanvas scratch;
    scratch.setMode(picture.width);
    // A copy, so the palette of a file that turns out bad doesn't reach the program's table.
    DacPalette scratchTable = program.paletteTable;
    status = readPixels(recording, picture, 0, 0, scratch, scratchTable);
  }
  // The recording still refers to the closed file; from here on it may only be emptied with take.
  file.reset();
  if (status) {
    return reportLoadFault(program, status);
  }
  const std::vector<uint8_t> bytes = recording.take();

  bool barShown = true;
  Placement placement;
  placement.cancelled = true;
  Fit fit = Fit::Full;
  if (picture.width != program.ui.screen().width())
    fit = askAboutResolution(program, picture, barShown, placement);
  if (fit == Fit::Stop) return Command::None;
  const bool placed = fit == Fit::Placed;
  const int xOff = placed ? placement.xOff : 0, yOff = placed ? placement.yOff : 0;

  if (placed) {
    placedBounds(program.ui, picture, xOff, yOff, program.pictureParams.x1, program.pictureParams.x2,
                 program.pictureParams.y1, program.pictureParams.y2);
  } else {
    program.pictureParams.x1 = picture.x1;
    program.pictureParams.x2 = picture.x2;
    program.pictureParams.y1 = picture.y1;
    program.pictureParams.y2 = picture.y2;
  }
  program.pictureParams.scheme = picture.scheme;
  const bool pointerWasShown = program.ui.mousePointer.shown;
  if (barShown) closeMenuBarPanel(program.ui);
  hidePointer(program.ui);
  if (placed) prepareBackground(program.ui, xOff, yOff, picture.width, pictureHeight(picture.width));

  MemorySource replay(bytes);
  LoadedPicture drawn;
  // The same bytes have already passed both readers, so the results are not tested again. This
  // time the pixels go to the real screen at the chosen offset and the palette into the program's
  // table.
  readHeader(replay, drawn, pcx);
  readPixels(replay, drawn, xOff, yOff, program.ui.screen(), program.paletteTable);

  program.pictureParams.iterLimit = drawn.iterLimit;
  program.pictureParams.depth = drawn.depth;
  program.pictureParams.formula = drawn.formula;
  // A placed picture now has the bounds of the whole screen, so the line number stored for the
  // file's own size is not taken over.
  program.pictureParams.nextLine = placed ? 0 : drawn.nextLine;
  program.picturePresent = true;
  if (pointerWasShown) showPointer(program.ui);
  return Command::Loaded;
}

}  // namespace spw
