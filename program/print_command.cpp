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
  bool ready() override { return printerReady(); }
  bool stopRequested() override { return printerStopRequested(); }
  bool put(uint8_t byte) override { return sendPrinterByte(byte); }
  // The second half of the picture lies under the first box's place.
  void halfway() override {
    closeBusyBox(BusyKind::PrintRight);
    openBusyBox(BusyKind::PrintLeft, "");
  }
};

// The host file the dialog chose in the current directory: an entry of that
// DOS name (a short name of a long host name too), or a new one as typed.
std::string printFilePath(const std::string& name) {
  std::string host;
  if (dosDrives().hostPathOf(name, host) == 0) return host;
  const std::string directory = currentDirectory();
  return directory == "/" ? "/" + name : directory + "/" + name;
}

void showCloseError(int code) {
  const ScreenCanvas& canvas = screen();
  const int cx = canvas.maxX() / 2, cy = canvas.maxY() / 2;
  showErrorBox({cx - 200, cy + 10, cx + 200, cy + 150}, "Bei der Ausgabe trat ein Fehler",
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
    // By its host path: the short names on the way may change meanwhile.
    const std::string rememberedDirectory = currentDirectory();
    pictureFileName = printFileName(rememberedName);
    runFileDialog(FileDialogMode::PrintFile);
    // The path stays whole, however long: it is the file that is written.
    settings.printDevice = printFilePath(pictureFileName);
    pictureFileName = rememberedName;
    dosDrives().enterHostDirectory(rememberedDirectory);
    hidePointer();
    if (pendingCommand == CmdCancel || pendingCommand == CmdExit) return;
  }
  if (!printerReady()) {
    abandonPrintOutput();
    return;
  }
  for (int code; (code = openPrintOutput()) != 0;) {
    errorBeep();
    errorBeep();
    showOutputError(code);
    if (printAborted) {
      showPointer();
      pendingCommand = CmdNone;
      abandonPrintOutput();
      return;
    }
  }
  openBusyBox(BusyKind::PrintRight, "");
  const PrintOutcome outcome = printPicture(pictureParams.scheme);
  if (busyBoxOpen) closeBusyBox(busyBoxKind);
  // After Abbruch the print is broken and an old print file stays. A stop
  // with Esc ends with the printer's clean tail, a whole stream that takes
  // the old one's place. A file or line that fails at the end must not pass
  // for a finished print.
  if (outcome == PrintOutcome::Aborted) {
    abandonPrintOutput();
    return;
  }
  if (const int closeCode = closePrintOutput(); closeCode != 0) showCloseError(closeCode);
}

}  // namespace spw
