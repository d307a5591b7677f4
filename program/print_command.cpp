#include "program/print_command.h"

#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "print/printer_settings.h"
#include "program/current_picture.h"
#include "program/file_dialog.h"
#include "program/printer_output.h"
#include "ui/graphics_screen.h"
#include "ui/mouse_pointer.h"
#include "ui/toolkit.h"

namespace spw {

namespace {

class PortSink : public PrinterSink {
 public:
  explicit PortSink(ProgramState& program) : program_(program) {}
  bool ready() override { return printerReady(program_); }
  bool stopRequested() override { return printerStopRequested(program_); }
  bool put(uint8_t byte) override { return sendPrinterByte(program_, byte); }
  // The second half of the picture lies under the first box's place.
  void halfway() override {
    closeBusyBox(program_.ui, BusyKind::PrintRight);
    openBusyBox(program_.ui, BusyKind::PrintLeft, "");
  }
  ProgramState& program_;
};

// The host file the dialog chose in the current directory: an entry of that
// DOS name (a short name of a long host name too), or a new one as typed.
std::string printFilePath(DosDrives& drives, const std::string& name) {
  std::string host;
  if (drives.hostPathOf(name, host) == 0) return host;
  const std::string directory = currentDirectory();
  return directory == "/" ? "/" + name : directory + "/" + name;
}

void showCloseError(Toolkit& ui, int code) {
  const ScreenCanvas& canvas = ui.screen();
  const int cx = canvas.maxX() / 2, cy = canvas.maxY() / 2;
  showErrorBox(ui, {cx - 200, cy + 10, cx + 200, cy + 150}, "Bei der Ausgabe trat ein Fehler",
               "(" + std::to_string(code) + ") auf.");
}

}  // namespace

std::string printFileName(const std::string& pictureName) {
  const std::string base = pictureName.substr(0, pictureName.find('.'));
  return (base + ".PRN").substr(0, 12);
}

PrintOutcome printPicture(ProgramState& program, int scheme) {
  PortSink sink(program);
  return printPicture(program.ui.screen(), program.printerSettings, scheme, sink);
}

void printCommand(ProgramState& program) {
  program.printRun.aborted = false;
  PrinterSettings& settings = program.printerSettings;
  if (settings.printerPort == 6) {
    const std::string rememberedName = program.pictureFileName;
    // By its host path: the short names on the way may change meanwhile.
    const std::string rememberedDirectory = currentDirectory();
    program.pictureFileName = printFileName(rememberedName);
    const bool chosen = runFileDialog(program, FileDialogMode::PrintFile).has_value();
    // The path stays whole, however long: it is the file that is written.
    settings.printDevice = printFilePath(program.ui.system.drives(), program.pictureFileName);
    program.pictureFileName = rememberedName;
    program.ui.system.drives().enterHostDirectory(rememberedDirectory);
    hidePointer(program.ui);
    if (!chosen) return;
  }
  if (!printerReady(program)) {
    abandonPrintOutput(program);
    return;
  }
  for (int code; (code = openPrintOutput(program)) != 0;) {
    errorBeep(program.ui);
    errorBeep(program.ui);
    showOutputError(program, code);
    if (program.printRun.aborted) {
      showPointer(program.ui);
      // Abbruch in the box ends the print; an Alt-X there only closed it.
      program.ui.exitRequested = false;
      abandonPrintOutput(program);
      return;
    }
  }
  openBusyBox(program.ui, BusyKind::PrintRight, "");
  const PrintOutcome outcome = printPicture(program, program.pictureParams.scheme);
  if (program.ui.busyBoxOpen) closeBusyBox(program.ui, program.ui.busyBoxKind);
  // After Abbruch the print is broken and an old print file stays. A stop
  // with Esc ends with the printer's clean tail, a whole stream that takes
  // the old one's place. A file or line that fails at the end must not pass
  // for a finished print.
  if (outcome == PrintOutcome::Aborted) {
    abandonPrintOutput(program);
    return;
  }
  if (const int closeCode = closePrintOutput(program.ui); closeCode != 0)
    showCloseError(program.ui, closeCode);
}

}  // namespace spw
