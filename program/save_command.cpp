// Saving reads the pixels back from the screen; the menu bar, the pointer
// and the boxes are taken away before a row under them is read.
#include <memory>
#include <string>

#include "files/pcx_format.h"
#include "files/picture_file.h"
#include "files/spw_format.h"
#include "platform/dos_drives.h"
#include "program/current_picture.h"
#include "program/file_dialog.h"
#include "program/menus.h"
#include "program/picture_commands.h"
#include "ui/graphics_screen.h"
#include "ui/mouse_pointer.h"
#include "ui/toolkit.h"

namespace spw {

namespace {

constexpr uint8_t kGaugeColour = 11;

// The writer calls these steps while it saves, and finish() undoes whichever of them were reached.
// dataPhase_ records that the bar and the pointer were taken away, gaugeOpen_ that the gauge
// stands.
class SaveBoxes : public SaveProgress {
  Toolkit& ui_;

 public:
  SaveBoxes(Toolkit& ui, bool pointerWasShown, const std::string& fileName)
      : ui_(ui), fileName_(fileName), pointerWasShown_(pointerWasShown) {}

  void enterDataPhase() override {
    dataPhase_ = true;
    closeMenuBarPanel(ui_);
    if (pointerWasShown_) hidePointer(ui_);
    openBusyBox(ui_, BusyKind::Saving, fileName_);
  }
  void closeBusyBox() override {
    // The flag lets finish() call this again after the writer has already closed the box. The
    // spw:: prefix is needed, as the member's own name hides the free function.
    if (ui_.busyBoxOpen) spw::closeBusyBox(ui_, BusyKind::Saving);
  }
  void openGaugeBox() override {
    spw::openGaugeBox(ui_, {95, 20, gaugeRight(), 70}, 35);
    gaugeOpen_ = true;
  }
  void advanceGauge(int row) override {
    ScreenCanvas& canvas = ui_.screen();
    canvas.setColor(kGaugeColour);
    // Two rows share one column: on a screen 480 rows high, rows 0 to 479 fill x 110 to 349, and
    // gaugeRight() gives 367, which leaves a margin of 18.
    canvas.drawLine(row / 2 + 110, 37, row / 2 + 110, 53);
  }
  void closeGaugeBox() override {
    if (!gaugeOpen_) return;
    spw::closeGaugeBox(ui_, {95, 20, gaugeRight(), 70});
    gaugeOpen_ = false;
  }

  // After the last row, or after a fault: every box away, the bar back.
  void finish() {
    // Before the data phase the bar and pointer were not touched here, so savePictureCommand
    // brings the pointer back itself.
    if (!dataPhase_) return;
    closeBusyBox();
    closeGaugeBox();
    if (pointerWasShown_) showPointer(ui_);
    drawMenuBar(ui_);
    dataPhase_ = false;
  }
  bool dataPhase() const { return dataPhase_; }

 private:
  int gaugeRight() const { return ui_.screen().height() / 2 + 127; }
  // Only a reference: the string passed in must outlive this object, so a temporary must not be
  // given.
  const std::string& fileName_;
  bool pointerWasShown_ = false;
  bool dataPhase_ = false;
  bool gaugeOpen_ = false;
};

// Write protection and a drive that is not ready have their own one-line texts; every other fault,
// a full disk included, takes two lines from saveFaultLines in a box 20 pixels taller. The result
// is always Cancel.
Command reportSaveFault(ProgramState& program, const PictureStatus& status) {
  const int half = program.ui.screen().maxX() / 2;
  const std::string drive(1, program.ui.system.drives().currentDrive());
  hidePointer(program.ui);
  if (status.fault == PictureFault::WriteError && status.error == dosfault::kWriteProtected) {
    showErrorBox(program.ui, {half - 160, 180, half + 160, 310}, "Diskette ist schreibgesch\x81tzt !", "");
  } else if (status.fault == PictureFault::WriteError && status.error == dosfault::kNotReady) {
    showErrorBox(program.ui, {half - 160, 180, half + 160, 310}, "Laufwerk " + drive + " ist nicht bereit !",
                 "");
  } else {
    const auto lines = saveFaultLines(status, program.workFileName);
    showErrorBox(program.ui, {half - 160, 180, half + 160, 330}, lines[0], lines[1]);
  }
  showPointer(program.ui);
  return cancelledAfterBox(program);
}

}  // namespace

Command savePictureCommand(ProgramState& program) {
  const std::optional<std::string> chosen = runFileDialog(program, FileDialogMode::Save);
  if (!chosen) return Command::Cancel;
  const bool pointerWasShown = program.ui.mousePointer.shown;
  if (pointerWasShown) hidePointer(program.ui);
  // closeBusyBox() goes by this flag, so a value left from earlier would make it close a box that
  // this save never opened.
  program.ui.busyBoxOpen = false;

  std::unique_ptr<DosFileWriter> file;
  const int opened = program.ui.system.drives().createForWriting(*chosen, file);
  if (opened != 0) {
    if (pointerWasShown) showPointer(program.ui);
    return reportSaveFault(program, PictureStatus{PictureFault::WriteError, opened});
  }
  SaveBoxes boxes(program.ui, pointerWasShown, *chosen);
  PictureStatus status =
      program.saveAsPcx
          ? writePcxPicture(*file, program.pictureParams, program.paletteTable, program.ui.screen(), boxes)
          : writeSpwPicture(*file, program.pictureParams, program.paletteTable, program.ui.screen(), boxes);
  // A status that tests true is a fault, so the commit happens only after a complete write. The
  // commit can fail too: error 0 then counts as a full disk, any other code as a write error.
  if (!status) {
    const DosFileWriter::CommitResult closed = file->commit();
    if (!closed.ok)
      status = closed.error == 0 ? PictureStatus{PictureFault::DiskFull, 0}
                                 : PictureStatus{PictureFault::WriteError, closed.error};
  }
  // Must be read before finish(), which clears it; it decides below who shows the pointer again,
  // so that this happens once.
  const bool dataPhase = boxes.dataPhase();
  boxes.finish();
  // Without a commit the half-written temporary goes and the old file stays.
  file.reset();
  if (status) {
    if (!dataPhase && pointerWasShown) showPointer(program.ui);
    return reportSaveFault(program, status);
  }
  if (!dataPhase && pointerWasShown) showPointer(program.ui);
  return Command::None;
}

}  // namespace spw
