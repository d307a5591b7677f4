// The placement dialog: a small rectangle for the picture moved over a small
// map of the screen by cursor keys or the mouse, and the background mode.
#include "program/placement_dialog.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "config/app_config.h"
#include "engine/real_kind.h"
#include "platform/keys.h"
#include "program/current_picture.h"
#include "ui/dialog_skeleton.h"
#include "ui/graphics_screen.h"
#include "ui/mouse_pointer.h"
#include "ui/toolkit.h"
#include "ui/toolkit_parts.h"

namespace spw {

using toolkit::fillArea;
using toolkit::PointerHidden;

namespace {

// Lets the user place a picture on a small map of the screen and pick one of three background
// modes. The position is kept in units of 1/60000 of the screen's width and becomes screen pixels
// only when Enter ends the dialog. run() draws the box and enters runDialogLoop, which calls back
// into the class: keyboardCommand and clickCommand turn input into one-byte commands, and dispatch
// carries them out. moveTo and chooseMode erase with the old state before they store the new one,
// so their order of steps matters. A chosen mode goes straight into the caller's byte, a position
// only into the returned Placement.
constexpr uint8_t kBlack = 0, kGrey = 3, kRectangle = 7, kWhite = 15;

long roundToWhole(Real value) {
  return std::lround(toDouble(value));
}

// The dialog's command keys besides Enter, Escape and 'x'.
constexpr uint8_t kFocusPosition = 'p', kDragRectangle = 'r', kModeClear = '0', kModeWithFrame = '1',
                  kModeWithoutFrame = '2', kStepUp = '^', kStepDown = 'v', kStepLeft = '<', kStepRight = '>';

// Keeps references to the toolkit and the mode byte, so both must outlive the object; it is built
// for a single run().
class PlacementDialog : DialogSteps {
  Toolkit& ui_;
  uint8_t& loadMode_;  // the configuration's small-picture load mode, which the dialog sets

 public:
  PlacementDialog(Toolkit& ui, uint8_t& loadMode, int width, int height, const std::string& name)
      : ui_(ui), loadMode_(loadMode), w_(width), h_(height), name_(name) {
    const ScreenCanvas& canvas = ui_.screen();
    screenW_ = canvas.maxX() + 1;
    screenH_ = canvas.maxY() + 1;
    x0_ = canvas.maxX() / 2 - 206;
    x1_ = canvas.maxX() / 2 + 206;
    y0_ = canvas.maxY() / 3 - 100;
    y1_ = canvas.maxY() / 3 + 235;
    // The distance from the left edge to the right one, hence one less than the scaled width: 320
    // pixels on a 640 screen give 75 - 1 = 74.
    pw_ = w_ * 150 / screenW_ - 1;
    ph_ = w_ * 112 / screenW_ - 1;
    // Position units per screen pixel, 93.75 on a 640 screen. The same factor serves both axes, so
    // it is taken from the width alone.
    k_ = realFromInt<Real>(60000) / realFromInt<Real>(screenW_);
    // Starts centred: a 320 wide picture on a 640 screen has 160 pixels to its left, which is
    // 15000 units.
    posX_ = roundToWhole(realFromInt<Real>((screenW_ - w_) / 2) * k_);
    posY_ = roundToWhole(realFromInt<Real>((screenH_ - h_) / 2) * k_);
  }

  Placement run() {
    draw();
    const uint8_t result = runDialogLoop(ui_, *this);
    hidePointer(ui_);
    drawRowButton(ui_, buttons(), result, true);
    showPointer(ui_);
    // If a click ended the dialog, its button may still be down; waiting here keeps that press
    // from reaching whatever runs next.
    if (ui_.mousePointer.buttons & 1) waitRelease(ui_);
    hidePointer(ui_);
    restoreAreaInThirds(ui_, {x0_, y0_, x1_, y1_});
    setBodyText(ui_);
    showPointer(ui_);
    Placement placement;
    // Escape and 'x' leave with the default Placement, which is marked cancelled. The mode is not
    // put back, since chooseMode has already written it.
    if (result != kKeyEnter) return placement;
    placement.cancelled = false;
    placement.xOff = static_cast<int>(roundToWhole(realFromInt<Real>(posX_) / k_));
    // One map pixel is several screen pixels, so the right edge could not be met exactly. Offsets
    // less than 4 short of it snap to it, and so do those beyond: a 320 wide picture on a 1024
    // screen can reach 710 and is brought back to 704.
    if (placement.xOff + 4 > screenW_ - w_) placement.xOff = screenW_ - w_;
    placement.yOff = static_cast<int>(roundToWhole(realFromInt<Real>(posY_) / k_));
    if (placement.yOff + 6 > screenH_ - h_) placement.yOff = screenH_ - h_;
    return placement;
  }

 private:
  int ringY(int mode) const { return y0_ + 202 + 25 * mode; }
  // The largest posX_, with the rectangle at the map's right edge: pw_ 74 gives 75 * 400 = 30000
  // units, which is pixel 320 on a 640 screen.
  long maxX() const { return (149L - pw_) * 400; }
  // Half a map pixel less than whole steps would give. With ph_ 55 it is 22200 units, or pixel 237
  // on a 640 by 480 screen, and run() then snaps a 240 high picture to 240.
  long maxY() const { return (111L - ph_) * 400 - 200; }

  void draw() {
    hidePointer(ui_);
    openDialogBox(ui_, {x0_, y0_, x1_, y1_}, "Positionswahl");
    drawSunkenWell(ui_, {x0_ + 20, y0_ + 50, x0_ + 173, y0_ + 164}, kBlack);
    drawRectangle(true);
    drawExplanation();
    drawSunkenWell(ui_, {x0_ + 20, y0_ + 185, x1_ - 20, y0_ + 270}, kGrey);
    for (int mode = 0; mode < 3; ++mode) drawRadioRing(ui_, x0_ + 35, ringY(mode));
    drawDisc(loadMode_, kBlack);
    drawLabels();
    drawButtonRow(ui_, buttons());
    setBodyText(ui_);
    showPointer(ui_);
    waitRelease(ui_);
  }

  // Our letters are wider than the box was made for: the lines are narrowed
  // until the widest stays inside it.
  void drawExplanation() {
    ScreenCanvas& canvas = ui_.screen();
    const std::string lines[4] = {"W\x84hlen Sie die gew\x81nschte", "Position von '" + name_ + "'",
                                  "auf dem Bildschirm mit den", "Cursortasten oder der Maus."};
    // The box is 412 wide, so 216 pixels remain between the text's left edge and a margin of 8.
    const int room = x1_ - 8 - (x0_ + 188);
    setBodyText(ui_);
    auto widest = [&] {
      int w = 0;
      for (const std::string& line : lines) w = std::max(w, canvas.textWidth(line) + 1);
      return w;
    };
    if (widest() > room) {
      canvas.setTextStyle(TextFont::Small, 1);
      // Eight eighths would be the height's own factor, 48/32 = 6/4. The width falls from 42/32 to
      // 24/32 at the least, and a very long file name keeps that last size even if it is still too
      // wide.
      for (int eighths = 7; eighths >= 4; --eighths) {
        canvas.setUserCharSize(6 * eighths, 32, 6, 4);
        if (widest() <= room) break;
      }
    }
    canvas.setColor(kBlack);
    for (int i = 0; i < 4; ++i) drawBoldText(ui_, x0_ + 188, y0_ + 85 + 17 * i, lines[i]);
    setBodyText(ui_);
  }

  void drawDisc(int mode, uint8_t colour) {
    ScreenCanvas& canvas = ui_.screen();
    canvas.setFillStyle(FillPattern::Solid, colour);
    canvas.setColor(colour);
    canvas.fillPie(x0_ + 35, ringY(mode), 0, 360, 3);
    canvas.setColor(kBlack);
  }

  // The label of the group with the focus is white, its underscore hidden.
  void drawLabels() {
    struct Label {
      int x = 0, y = 0;
      const char* text = nullptr;
      size_t hot = 0;  // the letter the underscore marks
    };
    const Label labels[4] = {{x0_ + 190, y0_ + 55, "Position", 0},
                             {x0_ + 56, y0_ + 200, "L\x94schen des Hintergrundes", 12},
                             {x0_ + 56, y0_ + 225, "Laden mit Rahmen", 6},
                             {x0_ + 56, y0_ + 250, "Laden ohne Rahmen", 6}};
    setBodyText(ui_);
    ScreenCanvas& canvas = ui_.screen();
    for (int i = 0; i < 4; ++i) {
      // Entry 0 is the position group, and entries 1 to 3 are modes 0 to 2, hence the shift by
      // one.
      const bool focused = focus_ == 1 ? i == 0 : i == loadMode_ + 1;
      const std::string text = labels[i].text;
      canvas.setColor(focused ? kWhite : kBlack);
      drawBoldText(ui_, labels[i].x, labels[i].y, text);
      // Under its letter as our font places it.
      canvas.setColor(focused ? kGrey : kBlack);
      drawBoldText(ui_, labels[i].x + canvas.textWidth(text.substr(0, labels[i].hot)), labels[i].y + 2, "_");
    }
  }

  // 400 units are one map pixel, since 60000 units span 150 pixels. The division drops the rest,
  // so a drawn place can stand for 400 different positions.
  int rectLeft() const { return x0_ + 22 + static_cast<int>(posX_ / 400); }
  int rectTop() const { return y0_ + 52 + static_cast<int>(posY_ / 400); }

  // Works from the current posX_ and posY_, so a move has to erase before it changes them.
  void drawRectangle(bool shown) {
    fillArea(ui_, {rectLeft(), rectTop(), rectLeft() + pw_, rectTop() + ph_}, shown ? kRectangle : kBlack);
  }

  void moveTo(long posX, long posY) {
    // While dragging, this is called again on each pass; without the test a resting mouse would
    // make the rectangle flicker.
    if (posX == posX_ && posY == posY_) return;
    PointerHidden hidden(ui_);
    drawRectangle(false);
    posX_ = posX;
    posY_ = posY;
    drawRectangle(true);
  }

  void chooseMode(int mode) {
    PointerHidden hidden(ui_);
    // The old disc has to go while loadMode_ still names its ring.
    drawDisc(loadMode_, kGrey);
    loadMode_ = static_cast<uint8_t>(mode);
    drawDisc(mode, kBlack);
    focus_ = 2;
    drawLabels();
  }

  void setFocus(int focus) {
    PointerHidden hidden(ui_);
    focus_ = focus;
    drawLabels();
  }

  ButtonRow buttons() const {
    ButtonRow row{x0_ + 80, y1_ - 35, x1_ - 80, y1_ - 35};
    row.reachX = 50;
    row.reachY = 13;
    row.hasHelp = false;
    return row;
  }

  bool actsDirectly(uint8_t /*key*/) const override { return false; }

  std::span<const KeyAlias> aliases() const override { return {}; }

  // Typed characters other than these give 0, so the internal command letters such as 'p' or '0'
  // cannot be typed. They come from extended keys, announced by a 0 byte, and from clicks.
  uint8_t keyboardCommand(uint8_t key) override {
    switch (key) {
      case 0:
        return extendedCommand(ui_.system.readKey());
      case kKeyTab:
        return kKeyTab;
      case kKeyEnter:
      case 'O':
        return kKeyEnter;
      case kKeyEscape:
      case 'A':
        return kKeyEscape;
      default:
        return 0;
    }
  }

  static uint8_t extendedCommand(uint8_t scan) {
    switch (scan) {
      case kScanShiftTab:
        return kKeyTab;
      case kScanUp:
        return kStepUp;
      case kScanDown:
        return kStepDown;
      case kScanLeft:
        return kStepLeft;
      case kScanRight:
        return kStepRight;
      case kScanAltP:
        return kFocusPosition;
      case kScanAltH:
        return kModeClear;
      case kScanAltM:
        return kModeWithFrame;
      case kScanAltO:
        return kModeWithoutFrame;
      case kScanAltX:
      case kScanAltF4:
        return 'x';
      default:
        return 0;
    }
  }

  // The spots are built anew for each click because the rectangle's own spot moves with it; it
  // lies inside the larger one for the position.
  uint8_t clickCommand() const override {
    const HotSpot spots[] = {
        {{x0_ + 20, y0_ + 50, x1_ - 20, y0_ + 165}, kFocusPosition},
        {{x0_ + 20, y0_ + 187, x1_ - 20, y0_ + 212}, kModeClear},
        {{x0_ + 20, y0_ + 213, x1_ - 20, y0_ + 237}, kModeWithFrame},
        {{x0_ + 20, y0_ + 238, x1_ - 20, y0_ + 268}, kModeWithoutFrame},
        {{rectLeft(), rectTop(), rectLeft() + pw_, rectTop() + ph_}, kDragRectangle},
    };
    return hotSpotKey({x0_, y0_, x1_, y1_}, spots, buttonSpots(buttons()), ui_.mousePointer.x,
                      ui_.mousePointer.y);
  }

  uint8_t dispatch(uint8_t key) override {
    const bool clicked = ui_.mousePointer.buttons & 1;
    // The arrows step from the configuration's mode while chooseMode writes through loadMode_, so
    // the caller must pass that same configuration byte.
    const int mode = ui_.appConfig.smallPictureLoadMode;
    switch (key) {
      case kKeyEnter:
      case kKeyEscape:
      case 'x':
        return key;
      case kDragRectangle:
        // No wait for the release is needed after this, as drag() itself lasts until the buttons
        // are up.
        drag(ui_.mousePointer.x, ui_.mousePointer.y);
        return 0;
      case kKeyTab:
        // focus_ is 1 for the position or 2 for the modes, and 3 - focus_ swaps them.
        setFocus(3 - focus_);
        break;
      case kFocusPosition:
        if (!clicked || focus_ != 1) setFocus(1);
        break;
      case kModeClear:
      case kModeWithFrame:
      case kModeWithoutFrame:
        chooseMode(key - kModeClear);
        break;
      case kStepUp:
        if (focus_ == 1)
          moveTo(posX_, posY_ < 400 ? 0 : posY_ - 400);
        else
          chooseMode(mode == 0 ? 2 : mode - 1);
        break;
      case kStepDown:
        if (focus_ == 1)
          moveTo(posX_, posY_ < (110L - ph_) * 400 - 200 ? posY_ + 400 : maxY());
        else
          chooseMode(mode == 2 ? 0 : mode + 1);
        break;
      case kStepLeft:
        if (focus_ == 1) moveTo(posX_ < 400 ? 0 : posX_ - 400, posY_);
        break;
      case kStepRight:
        if (focus_ == 1) moveTo(posX_ < (148L - pw_) * 400 ? posX_ + 400 : maxX(), posY_);
        break;
      default:
        break;
    }
    if (clicked) waitRelease(ui_);
    return 0;
  }

  void drag(int pressX, int pressY) {
    // Each move is measured from the press and this start, not from the last move, so clamping at
    // an edge does not shift the grip on the rectangle.
    const long startX = posX_, startY = posY_;
    for (;;) {
      pollPointer(ui_);
      if (ui_.mousePointer.buttons == 0) return;
      const int mx = ui_.mousePointer.x, my = ui_.mousePointer.y;
      // Outside the map and a margin around it the rectangle stays where it is, but the drag goes
      // on and resumes when the pointer returns.
      if (mx > x0_ && mx < x0_ + 200 && my > y0_ + 30 && my < y0_ + 185)
        moveTo(std::clamp((mx - pressX) * 400L + startX, 0L, maxX()),
               std::clamp((my - pressY) * 400L + startY, 0L, maxY()));
      ui_.system.waitForInput();
    }
  }

  int w_ = 0, h_ = 0;
  std::string name_;
  int screenW_ = 0, screenH_ = 0;
  int x0_ = 0, x1_ = 0, y0_ = 0, y1_ = 0;
  int pw_ = 0, ph_ = 0;
  Real k_{};
  long posX_ = 0, posY_ = 0;
  int focus_ = 1;
};

}  // namespace

Placement runPlacementDialog(Toolkit& ui, uint8_t& loadMode, int width, int height, const std::string& name) {
  return PlacementDialog(ui, loadMode, width, height, name).run();
}

}  // namespace spw
