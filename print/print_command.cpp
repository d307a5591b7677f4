#include "print/print_command.h"

#include "engine/current_picture.h"
#include "platform/dos_files.h"
#include "print/printer_output.h"
#include "print/printer_settings.h"
#include "shell/graphics_screen.h"
#include "ui/file_dialog.h"
#include "ui/mouse_pointer.h"
#include "ui/toolkit.h"

namespace spw {

namespace {

class PortSink : public PrinterSink {
 public:
  bool ready() override { return printerReady(); }
  bool stopRequested() override { return printerStopRequested(); }
  bool put(uint8_t byte) override { return sendPrinterByte(byte); }
  // The second half of the picture lies under the first box's place.
  void halfway() override {
    closeBusyBox(BusyPrintRight);
    openBusyBox(BusyPrintLeft, "");
  }
};

// The file the dialog chose in its directory: an entry that is there under
// another case of its letters is the one meant.
std::string printFilePath(const std::string& directory, const std::string& name) {
  const std::string entry = findEntryIgnoringCase(directory, name).value_or(name);
  return directory == "/" ? "/" + entry : directory + "/" + entry;
}

void showCloseError(int code) {
  const ScreenCanvas& canvas = screen();
  const int cx = canvas.maxX() / 2, cy = canvas.maxY() / 2;
  showErrorBox(cx - 200, cy + 10, cx + 200, cy + 150, "Bei der Ausgabe trat ein Fehler",
               "(" + std::to_string(code) + ") auf.");
}

}  // namespace

std::string printFileName(const std::string& pictureName) {
  const std::string base = pictureName.substr(0, pictureName.find('.'));
  return (base + ".PRN").substr(0, 12);
}

PrintOutcome printPicture(int scheme) {
  PortSink sink;
  return printPicture(screen(), printerSettings, scheme, sink);
}

void printCommand() {
  printAborted = false;
  PrinterSettings& settings = printerSettings;
  if (settings.printerPort == 6) {
    const std::string rememberedName = pictureFileName;
    const std::string rememberedDirectory = currentDirectory();
    pictureFileName = printFileName(rememberedName);
    runFileDialog('D');
    // The path stays whole, however long: it is the file that is written.
    settings.printDevice = printFilePath(currentDirectory(), pictureFileName);
    pictureFileName = rememberedName;
    changeDirectory(rememberedDirectory);
    hidePointer();
    if (pendingCommand == CmdCancel || pendingCommand == CmdExit) return;
  }
  if (!printerReady()) {
    closePrintOutput();
    return;
  }
  for (int code; (code = openPrintOutput()) != 0;) {
    errorBeep();
    errorBeep();
    showOutputError(code);
    if (printAborted) {
      showPointer();
      pendingCommand = CmdNone;
      closePrintOutput();
      return;
    }
  }
  openBusyBox(BusyPrintRight, "");
  const PrintOutcome outcome = printPicture(pictureParams.scheme);
  if (busyBoxOpen) closeBusyBox(busyBoxKind);
  // After Abbruch the user knows the print is broken; otherwise a file or
  // line that fails at the end must not pass for a finished print.
  const int closeCode = closePrintOutput();
  if (closeCode != 0 && outcome != PrintOutcome::Aborted) showCloseError(closeCode);
}

}  // namespace spw
