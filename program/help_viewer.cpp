/*
 * Runs the help window as a modal dialog: it saves the screen area, draws a panel with five
 * buttons, passes itself to runDialogLoop and puts the area back at the end. Commands don't draw a
 * new page themselves. They set show_, and the next nextEvent or dispatch finds it different from
 * current_ and calls display. Since display also pushes the page being left onto the history,
 * going back has to take entries off before the draw. The start page comes in through
 * program.helpTopic; the outer loop at the end reopens a dialog after its help was read.
 */
#include "program/help_viewer.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "config/app_config.h"
#include "platform/keys.h"
#include "program/current_picture.h"
#include "program/help_pages.h"
#include "ui/dialog_skeleton.h"
#include "ui/graphics_screen.h"
#include "ui/mouse_pointer.h"
#include "ui/rect.h"
#include "ui/toolkit.h"

namespace spw {
namespace {

// Stands for an unused history slot and, in current_, for no page drawn yet. No page may have this
// number, because show_ would then equal current_ at the start and nothing would be drawn.
constexpr uint8_t kNoPage = 255;
// Code page 437 text. The literal is split after \x81 because the following c is a hex digit and
// would be taken into the escape.
constexpr std::string_view kEnde = "Ende", kInhalt = "Inhalt",
                           kZurueck =
                               "Zur\x81"
                               "ck";
constexpr std::string_view kPrevious = "<", kNext = ">";

// The viewer's command keys besides Escape (Ende) and 'x': the letters of
// its buttons, and three of its own.
constexpr uint8_t kContentsKey = 'I', kBackKey = 'Z', kPreviousKey = 'V', kNextKey = 'N';
constexpr uint8_t kFollowLink = 'g';   // Enter: the selected link, else the first
constexpr uint8_t kClickedLink = 'k';  // a click on the page: the link under it
constexpr uint8_t kStepBack = 'b';     // Shift-Tab
constexpr uint8_t kWheelTurn = 'w';    // wheel steps not yet acted on

class HelpViewer : DialogSteps {
 public:
  // Places the window right of the middle. With maxX 639 and maxY 479 it spans 226 to 630 across
  // (426 - 200, then + 404) and 4 to 477 down (239 - 235, then + 473).
  explicit HelpViewer(ProgramState& program) : program_(program) {
    const ScreenCanvas& canvas = program_.ui.screen();
    box_.left = (2 * canvas.maxX()) / 3 - 200;
    box_.right = box_.left + 404;
    box_.top = canvas.maxY() / 2 - 235;
    box_.bottom = box_.top + 473;
  }

  void run() {
    // Read before open, which shows the pointer; close needs the earlier state to leave the
    // pointer as it was found.
    pointerWasShown_ = program_.ui.mousePointer.shown;
    open();
    show_ = program_.helpTopic;
    current_ = kNoPage;
    // The array starts as zeros, which the back command would take for a page to return to.
    history_.fill(kNoPage);
    WheelReader wheel(program_.ui.system);
    runDialogLoop(program_.ui, *this);
    close();
  }

 private:
  int rowY() const { return box_.bottom - 22; }

  void open() {
    saveAreaInThirds(program_.ui, box_);
    drawPanel(program_.ui, box_, 3, 5, 1);
    drawDialogTitle(program_.ui, (box_.left + box_.right) / 2, box_.top + 12, "Spiralwerk Hilfe");
    drawNavButton(program_.ui, box_.left + 44, rowY(), false, 0, kEnde);
    drawNavButton(program_.ui, box_.left + 123, rowY(), false, program_.helpTopic == 1 ? 1 : 0, kInhalt);
    drawNavButton(program_.ui, box_.left + 202, rowY(), false, 1, kZurueck);
    drawNavButton(program_.ui, box_.right - 123, rowY(), false, 1, kPrevious);
    drawNavButton(program_.ui, box_.right - 44, rowY(), false, 1, kNext);
    showPointer(program_.ui);
  }

  void close() {
    hidePointer(program_.ui);
    drawNavButton(program_.ui, box_.left + 44, rowY(), true, 0, kEnde);
    showPointer(program_.ui);
    // With only the right button down there is no wait, so the button stays set in
    // mousePointer.buttons, where runDialogWithHelp tests it.
    if (program_.ui.mousePointer.buttons & 1) waitRelease(program_.ui);
    if (!pointerWasShown_) hidePointer(program_.ui);
    restoreAreaInThirds(program_.ui, box_);
    program_.helpTopic = 1;
  }

  // Draws page show_ and makes it the current one. An unknown number falls back to page 1, which
  // must therefore exist. The link areas are filled before the text, or the bars would cover the
  // phrases.
  void display() {
    const HelpPage* page = findHelpPage(show_);
    if (page == nullptr) {
      show_ = 1;
      page = findHelpPage(1);
    }
    page_ = page;
    ScreenCanvas& canvas = program_.ui.screen();
    setLineText(kHelpTextSize);
    canvas.setTextJustify(JustifyH::Left, JustifyV::Centre);
    hidePointer(program_.ui);
    drawSunkenWell(program_.ui, {box_.left + 10, box_.top + 30, box_.right - 10, box_.bottom - 42},
                   program_.appConfig.helpColour);
    canvas.setFillStyle(FillPattern::Solid, program_.appConfig.helpHighlight);
    for (const HelpLink& link : page->links)
      canvas.fillBar(box_.left + link.x1, box_.top + link.y, box_.left + link.x2,
                     box_.top + link.y + kHelpLinkHeight);
    canvas.setColor(0);
    // y is the centre of the line; the ink goes kInkDrop lower. A title as first line has its
    // centre at 45 + 5 = 50, and a plain line after it at 65. helpLineCentres promises the same
    // positions, so both must change together.
    int y = box_.top + kHelpFirstY;
    for (size_t i = 0; i < page->lines.size() && i < kHelpMaxLines; ++i) {
      std::string_view line = page->lines[i];
      if (line.size() == 1 && line[0] == kEndOfPage) break;
      if (!line.empty() && line[0] == kHelpTitleMark) {
        y += kHelpTitleGap;
        setLineText(kHelpTitleSize);
        drawBoldText(program_.ui, box_.left + kHelpTextX, y + kInkDrop, line.substr(1));
        setLineText(kHelpTextSize);
      } else if (!line.empty() && line[0] == kParagraphMark) {
        y += kHelpParagraphGap;
        canvas.outTextXY(box_.left + kHelpTextX, y + kInkDrop, line.substr(1));
      } else if (!line.empty()) {
        canvas.outTextXY(box_.left + kHelpTextX, y + kInkDrop, line);
      }
      y += kHelpLineStep;
    }
    canvas.setTextStyle(TextFont::Small, kHelpTextSize);
    // These lines have fixed offsets and are not worked out from page->lines, so a new layout of
    // page 1 has to move them too.
    if (show_ == 1) {
      // Joins the indented entries to their menu entry.
      canvas.drawLine(box_.left + 31, box_.top + 156, box_.left + 31, box_.top + 170);
      canvas.drawLine(box_.left + 31, box_.top + 200, box_.left + 31, box_.top + 258);
    }
    // Shifts from the end so that no entry is overwritten before it is copied; the oldest drops
    // out. On the first page current_ is still kNoPage, which leaves the back button without a
    // target.
    for (size_t i = history_.size() - 1; i > 0; --i) history_[i] = history_[i - 1];
    history_[0] = current_;
    current_ = show_;
    program_.helpPageOnScreen = current_;
    selected_ = 0;
    // State 3 goes to a button that act would refuse and 2 to one that works, so these four
    // conditions must match the tests in act.
    drawNavButton(program_.ui, box_.left + 123, rowY(), false, show_ == 1 ? 3 : 2, kInhalt);
    drawNavButton(program_.ui, box_.left + 202, rowY(), false, history_[0] == kNoPage ? 3 : 2, kZurueck);
    drawNavButton(program_.ui, box_.right - 44, rowY(), false, page->next == 0 ? 3 : 2, kNext);
    drawNavButton(program_.ui, box_.right - 123, rowY(), false, page->previous == 0 ? 3 : 2, kPrevious);
    showPointer(program_.ui);
    // A followed link doesn't go through press, which waits for the release after a button, so the
    // wait is done here for every page.
    waitRelease(program_.ui);
  }

  // Our letters are taller than the lines and link areas were made for:
  // lower letters of the same width, a little below the line's centre, keep
  // each line inside its link area and clear of the next line.
  static constexpr int kInkDrop = 2;
  void setLineText(int size) {
    ScreenCanvas& canvas = program_.ui.screen();
    // For size 5 the letters are 5/4 as wide as the font's own and 35/40 as high; for size 6 the
    // factors are 6/4 and 42/40.
    canvas.setTextStyle(TextFont::Small, 1);
    canvas.setUserCharSize(size, 4, size * 7, 4 * 10);
  }

  // index counts from 1 and must lie within the page's links. Switching off redraws the same
  // rectangle in the highlight colour, so the frame merges into the filled bar.
  void frameLink(int index, bool on) {
    const HelpLink& link = page_->links[static_cast<size_t>(index - 1)];
    uint8_t colour = program_.appConfig.helpHighlight;
    // Colour 11 would vanish on a page or bar of the same colour, so 8 is used when either of them
    // is 11.
    if (on) colour = program_.appConfig.helpColour == 11 || program_.appConfig.helpHighlight == 11 ? 8 : 11;
    hidePointer(program_.ui);
    ScreenCanvas& canvas = program_.ui.screen();
    canvas.setLineStyle(LineStyle::Solid, 0, 1);
    canvas.setColor(colour);
    canvas.drawRect(box_.left + link.x1, box_.top + link.y, box_.left + link.x2,
                    box_.top + link.y + kHelpLinkHeight);
    showPointer(program_.ui);
  }

  // Moves the frame and wraps round. With 3 links, forward from 3 gives 1, and backward from 0
  // (none selected) or 1 gives 3. A single link is not unframed first, as it is framed again at
  // once.
  void step(bool forward) {
    const int count = static_cast<int>(page_->links.size());
    if (count == 0) return;
    if (selected_ != 0 && count > 1) frameLink(selected_, false);
    if (forward) {
      selected_ = selected_ >= count ? 1 : selected_ + 1;
    } else {
      selected_ = selected_ <= 1 ? count : selected_ - 1;
    }
    frameLink(selected_, true);
  }

  // Each page is shown before the next event is read.
  uint8_t nextEvent(Toolkit& ui) override {
    showIfTurned();
    const uint8_t key = waitClickKeyOrWheel(ui, wheelSteps_);
    // Wheel steps win over a key; they stay counted in wheelSteps_ until dispatch has worked them
    // off.
    return wheelSteps_ != 0 ? kWheelTurn : key;
  }

  bool actsDirectly(uint8_t key) const override { return key == kWheelTurn; }

  std::span<const KeyAlias> aliases() const override { return {}; }

  uint8_t keyboardCommand(uint8_t key) override {
    switch (key) {
      case 0:
        // An extended key arrives as 0 and then a second code, which has to be fetched now or it
        // would be read next as a key of its own.
        return extendedCommand(program_.ui.system.readKey());
      case kKeyEnter:
        return kFollowLink;
      case 'E':
      case kKeyEscape:
        return kKeyEscape;
      case '<':
        return kPreviousKey;
      case '>':
        return kNextKey;
      case kKeyTab:
      case kContentsKey:
      case kBackKey:
      case kPreviousKey:
      case kNextKey:
      case kWheelTurn:
        return key;
      default:
        return 0;
    }
  }

  static uint8_t extendedCommand(uint8_t scan) {
    switch (scan) {
      case kScanAltX:
      case kScanAltF4:
        return 'x';
      case kScanShiftTab:
        return kStepBack;
      case kScanDown:
      case kScanPgDn:
      case kScanRight:
        return kNextKey;
      case kScanUp:
      case kScanPgUp:
      case kScanLeft:
        return kPreviousKey;
      default:
        return 0;
    }
  }

  // The buttons' row takes a click only on a button; the page above it
  // follows the link under the pointer.
  uint8_t clickCommand() const override {
    const Rect& b = box_;
    // The band reaches 15 above and below rowY(). The button spots follow the centres used in
    // open, close, display and act, so moving a button means changing all of them.
    const int top = b.bottom - 37, bottom = b.bottom - 7;
    // The areas overlap and run from the whole box to the single buttons, so this relies on a
    // later entry overriding an earlier one.
    const HotSpot spots[] = {
        {b, kClickedLink},
        {{b.left, top, b.right, bottom}, 0},
        {{b.left + 4, top, b.left + 82, bottom}, kKeyEscape},
        {{b.left + 84, top, b.left + 160, bottom}, kContentsKey},
        {{b.left + 162, top, b.left + 238, bottom}, kBackKey},
        {{b.left + 240, top, b.left + 316, bottom}, kPreviousKey},
        {{b.left + 318, top, b.left + 394, bottom}, kNextKey},
    };
    return hotSpotKey(b, spots, program_.ui.mousePointer.x, program_.ui.mousePointer.y);
  }

  uint8_t dispatch(uint8_t key) override {
    // A wheel turn of several steps may come back here directly. The page of the last step must be
    // drawn first, because wheelStep looks at page_ for the neighbours.
    showIfTurned();
    switch (key) {
      case kKeyEscape:
      case 'x':
        return key;
      case kKeyTab:
        step(true);
        break;
      case kStepBack:
        step(false);
        break;
      case kFollowLink:
        if (selected_ != 0) {
          show_ = page_->links[static_cast<size_t>(selected_ - 1)].target;
        } else if (!page_->links.empty()) {
          show_ = page_->links[0].target;
        }
        break;
      case kClickedLink:
        // A click beside the links leaves show_ alone, and so the page stays. Where link areas
        // overlap, the last one counts.
        for (const HelpLink& link : page_->links)
          if (inside({box_.left + link.x1, box_.top + link.y, box_.left + link.x2,
                      box_.top + link.y + kHelpLinkHeight},
                     program_.ui.mousePointer.x, program_.ui.mousePointer.y))
            show_ = link.target;
        break;
      case kWheelTurn:
        act(wheelStep());
        return wheelSteps_ != 0 ? kWheelTurn : 0;
      case kContentsKey:
      case kBackKey:
      case kPreviousKey:
      case kNextKey:
        act(key);
        break;
      default:
        break;
    }
    return 0;
  }

  void showIfTurned() {
    if (show_ != current_) display();
  }

  // A wheel step turns a page as Up and Down do, one page a step, each
  // page shown before the next step.
  uint8_t wheelStep() {
    // The direction is taken before the count moves towards 0, as the last step would lose it: 1
    // becomes 0 but still means up.
    const bool up = wheelSteps_ > 0;
    wheelSteps_ += up ? -1 : 1;
    // Past the last page one beep is enough for a whole turn of the wheel.
    if ((up ? page_->previous : page_->next) == 0) wheelSteps_ = 0;
    return up ? kPreviousKey : kNextKey;
  }

  void refuse() {
    errorBeep(program_.ui);
    waitRelease(program_.ui);
  }

  // The button drawn pressed until the release, then raised but disabled.
  void press(int cx, std::string_view label) {
    hidePointer(program_.ui);
    drawNavButton(program_.ui, cx, rowY(), true, 0, label);
    showPointer(program_.ui);
    waitRelease(program_.ui);
    hidePointer(program_.ui);
    drawNavButton(program_.ui, cx, rowY(), false, 1, label);
    showPointer(program_.ui);
  }

  // A page turned by a button, its key or the wheel.
  void act(uint8_t key) {
    switch (key) {
      case kContentsKey:
        if (show_ == 1) return refuse();
        show_ = 1;
        return press(box_.left + 123, kInhalt);
      case kBackKey:
        if (history_[0] == kNoPage) return refuse();
        // Going back from page 7 with history 5, 1 sets show_ to 5 and current_ to 1 and removes
        // both entries. display then pushes the 1 again, which leaves page 5 on screen with
        // history 1.
        show_ = history_[0];
        current_ = history_[1];
        for (size_t i = 0; i + 2 < history_.size(); ++i) history_[i] = history_[i + 2];
        // Slot 9 keeps its old value here, but the shift in display overwrites it with this
        // kNoPage.
        history_[8] = kNoPage;
        return press(box_.left + 202, kZurueck);
      case kPreviousKey:
        if (page_->previous == 0) return refuse();
        show_ = page_->previous;
        return press(box_.right - 123, kPrevious);
      case kNextKey:
        if (page_->next == 0) return refuse();
        show_ = page_->next;
        return press(box_.right - 44, kNext);
      default:
        return;
    }
  }

  Rect box_;
  // The page asked for and the page drawn; they differ while a turn is pending.
  uint8_t show_ = 1, current_ = kNoPage;
  // Counts from 1; 0 means no link is framed, as after each page change.
  int selected_ = 0;
  int wheelSteps_ = 0;  // turned and not yet acted on, positive up
  // Newest first, without the page on screen.
  std::array<uint8_t, 10> history_{};
  // Not owned, and null until the first display.
  const HelpPage* page_ = nullptr;
  bool pointerWasShown_ = false;
  ProgramState& program_;
};

}  // namespace

void runHelpViewer(ProgramState& program) {
  HelpViewer viewer(program);
  viewer.run();
  program.helpPageOnScreen = 0;
}

DialogEnd runDialogWithHelp(ProgramState& program, uint8_t topic,
                            const std::function<DialogEnd()>& runDialog) {
  for (;;) {
    const DialogEnd end = runDialog();
    if (end != DialogEnd::Help) return end;
    // Set on every round, because the viewer puts helpTopic back to 1 when it closes.
    program.helpTopic = topic;
    runHelpViewer(program);
    if (program.ui.mousePointer.buttons & 2) return DialogEnd::Cancel;
    if (program.ui.exitRequested) return DialogEnd::Exit;
  }
}

}  // namespace spw
