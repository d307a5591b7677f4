/*
 * Lets the user drag a frame over the picture and turns it into new picture bounds. The frame is
 * anchored at its bottom left corner, and the pixels under its edges are saved before it is drawn
 * and put back before it moves or goes. A click inside the finished frame writes the bounds into
 * pictureParams, and a nearly symmetric result leads to a question first. The instruction box is a
 * separate step that answers with the command for the selection.
 */
#include "program/current_zoom.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "config/app_config.h"
#include "engine/zoom.h"
#include "platform/keys.h"
#include "program/current_picture.h"
#include "ui/graphics_screen.h"
#include "ui/mouse_pointer.h"
#include "ui/toolkit.h"

namespace spw {

namespace {

// The pixels under the frame's four edges, so that it can move without
// damaging the picture.
class FrameEdges {
  Toolkit& ui_;

 public:
  // The buffers are sized once for a full screen row and column, so any frame within the screen
  // fits and save needs no allocation.
  explicit FrameEdges(Toolkit& ui) : ui_(ui) {
    const ScreenCanvas& canvas = ui_.screen();
    for (auto& row : rows_) row.resize(ScreenCanvas::imageSize(0, 0, canvas.maxX(), 0));
    for (auto& column : columns_) column.resize(ScreenCanvas::imageSize(0, 0, 0, canvas.maxY()));
  }
  // Must run while no frame is on the screen, or white frame pixels would be saved as picture. The
  // corner pixels lie in two strips each; as the four strips are read before drawing starts, both
  // copies agree.
  void save(int ax, int ay, int rx, int ty) {
    ScreenCanvas& canvas = ui_.screen();
    ax_ = ax, ay_ = ay, rx_ = rx, ty_ = ty;
    canvas.getImage(ax, ay, rx, ay, rows_[0].data());
    canvas.getImage(rx, ty, rx, ay, columns_[0].data());
    canvas.getImage(ax, ty, rx, ty, rows_[1].data());
    canvas.getImage(ax, ty, ax, ay, columns_[1].data());
  }
  // putImage takes the top left corner of a strip, so the columns go back at ty although the frame
  // is anchored at ay. The strips return to where the last save took them, so each save needs its
  // restore before the next one.
  void restore() {
    ScreenCanvas& canvas = ui_.screen();
    canvas.putImage(ax_, ay_, rows_[0].data());
    canvas.putImage(rx_, ty_, columns_[0].data());
    canvas.putImage(ax_, ty_, rows_[1].data());
    canvas.putImage(ax_, ty_, columns_[1].data());
  }

 private:
  std::vector<uint8_t> rows_[2], columns_[2];  // bottom, top; right, left
  int ax_ = 0, ay_ = 0, rx_ = 0, ty_ = 0;
};

void drawFrame(Toolkit& ui, int ax, int ay, int rx, int ty) {
  ScreenCanvas& canvas = ui.screen();
  canvas.setColor(15);
  canvas.drawLine(ax, ay, rx, ay);
  canvas.drawLine(rx, ay, rx, ty);
  canvas.drawLine(ax, ty, rx, ty);
  canvas.drawLine(ax, ay, ax, ty);
}

}  // namespace

Command zoomSelection(ProgramState& program) {
  const int ax = program.ui.mousePointer.x, ay = program.ui.mousePointer.y;
  // The pointer stays hidden during the drag, otherwise its image would get into the saved edges.
  hidePointer(program.ui);
  FrameEdges edges(program.ui);
  int rx = ax, ty = ay;
  // The frame starts as the single anchor pixel. Saving it gives the first restore valid data,
  // also when the button is let go without a move.
  edges.save(ax, ay, rx, ty);
  while (program.ui.mousePointer.buttons & 1) {
    pollPointer(program.ui);
    int px = program.ui.mousePointer.x, py = program.ui.mousePointer.y;
    // The frame grows only to the right and upwards. With the anchor at (100, 300), a pointer at
    // (90, 250) is set back to (100, 250), and one at (120, 310) to (120, 300).
    if (px < ax || py > ay) {
      px = std::max(px, ax);
      py = std::min(py, ay);
      setPointerPosition(program.ui, px, py);
      pollPointer(program.ui);
    }
    ZoomFrame frame = zoomFrameFor(ax, ay, px, py, program.ui.screen().maxX());
    // The right edge alone decides whether the frame is redrawn. The order matters: old edges
    // back, new ones saved, then the lines drawn.
    if (frame.rx != rx) {
      edges.restore();
      rx = frame.rx;
      ty = frame.ty;
      edges.save(ax, ay, rx, ty);
      drawFrame(program.ui, ax, ay, rx, ty);
    }
    // Once the release has been seen, waiting again would hold the loop until some further input.
    if (program.ui.mousePointer.buttons & 1) program.ui.system.waitForInput();
  }
  showPointer(program.ui);
  uint8_t key = waitClickOrKey(program.ui);
  // Buttons and position are copied now, so the tests below judge the click as it was made. The
  // frame is then removed once for all the outcomes that follow.
  const uint16_t buttons = program.ui.mousePointer.buttons;
  const int x = program.ui.mousePointer.x, y = program.ui.mousePointer.y;
  hidePointer(program.ui);
  edges.restore();
  showPointer(program.ui);

  // No button means that a key ended the wait. Any key drops the selection; a zero announces a
  // scan code, which must be fetched too, and Alt-X or Alt-F4 there also asks for the end.
  if (buttons == 0) {
    if (key == 0) {
      uint8_t scan = program.ui.system.readKey();
      if (scan == kScanAltX || scan == kScanAltF4) program.ui.exitRequested = true;
    }
    return Command::None;
  }
  if (buttons & 2) {
    waitRelease(program.ui);
    return Command::None;
  }
  // A frame without height or a click outside it leaves pictureParams untouched. The edges
  // themselves count as inside.
  if (ty == ay || x < ax || x > rx || y < ty || y > ay) return Command::None;
  // The bounds are stored before the question is asked, since both isNearlySymmetric and
  // makeSymmetric work on pictureParams.
  applyZoomBounds(program.pictureParams, ax, ay, rx, ty, program.ui.screen().maxX(),
                  program.ui.screen().maxY());
  return isNearlySymmetric(program.pictureParams) ? askMakeSymmetric(program) : Command::Compute;
}

Command askMakeSymmetric(ProgramState& program) {
  const int x1 = program.ui.screen().maxX() / 2 - 185, y1 = program.ui.screen().maxY() / 3 - 100;
  hidePointer(program.ui);
  uint8_t answer = askYesNoCancelLarge(program.ui, {x1, y1, x1 + 370, y1 + 175}, "Hinweis",
                                       "Der von Ihnen gew\x84hlte Ausschnitt", "ist fast symmetrisch.",
                                       "Soll er ganz symmetriert werden ?");
  if (answer == 'J') makeSymmetric(program.pictureParams);
  // Ja and Nein both go on to the computation and differ only in whether the bounds were adjusted;
  // any other answer is a cancel.
  return answer == 'J' || answer == 'N' ? Command::Compute : Command::Cancel;
}

Command zoomInstructions(ProgramState& program) {
  ScreenCanvas& canvas = program.ui.screen();
  program.helpTopic = 1;
  // The box is 410 pixels wide and 335 high. With maxX 639 and maxY 479 it reaches from (114, 59)
  // to (524, 394).
  const int left = canvas.maxX() / 2 - 205, right = canvas.maxX() / 2 + 205;
  const int top = canvas.maxY() / 3 - 100, bottom = canvas.maxY() / 3 + 235;
  hidePointer(program.ui);
  saveAreaInThirds(program.ui, {left, top, right, bottom});
  drawPanel(program.ui, {left, top, right, bottom}, 3, 5, 1);
  const int centre = (left + right) / 2;
  drawDialogTitle(program.ui, centre, top + 12, "Zoom in");
  for (int i = 0; i < 4; ++i) {
    canvas.setColor(i < 2 ? 1 : 5);
    canvas.drawLine(left + 3, top + 30 + i, right - 4, top + 30 + i);
  }
  struct Line {
    int y = 0;
    bool first = false;
    const char* text = nullptr;
  };
  // The y values count from the top of the box, and first marks the opening line of an
  // instruction. Some strings are split after an escape because a following c or e would be read
  // as a further hex digit: "\x81" "cken" must not become "\x81c".
  const Line lines[] = {
      {50, true, "- Blenden Sie das Men\x81 aus:"},
      {65, false,
       "Dr\x81"
       "cken Sie dazu die   -Taste oder die rechte"},
      {79, false, "Maustaste oder klicken Sie den OK-Knopf an."},
      {100, true, "- Bewegen Sie den Mauscursor zur linken unteren"},
      {115, false, "Ecke des neuen Ausschnitts."},
      {136, true,
       "- Dr\x81"
       "cken Sie nun die linke Maustaste nieder und"},
      {151, false,
       "halten Sie sie gedr\x81"
       "ckt, w\x84hrend Sie mit der"},
      {166, false,
       "Maus die Gr\x94\xe1"
       "e des Ausschnitts bestimmen."},
      {187, true, "- Wenn Ihnen der gew\x84hlte Ausschnitt gef\x84llt, dann"},
      {202, false, "klicken Sie kurz mit der linken Maustaste"},
      {217, false, "innerhalb des Rahmens: die Berechnung des"},
      {232, false, "neuen Ausschnitts beginnt. Mit der rechten"},
      {247, false, "Maustaste brechen Sie ab und k\x94nnen danach"},
      {262, false, "einen anderen Ausschnitt w\x84hlen."},
  };
  canvas.setTextJustify(JustifyH::Left, JustifyV::Centre);
  canvas.setColor(0);
  // The key cap below is laid out for a gap at left + 190 and shifted by the difference to capX.
  // This starting value makes the shift zero.
  int capX = left + 190;
  for (const Line& line : lines) {
    const int x = left + (line.first ? 10 : 26);
    // Our letters are taller and a little wider than the box was made for:
    // lower letters (7/8 of the font's own height instead of size 5's 5/4)
    // keep the lines apart, narrower ones inside the box.
    canvas.setTextStyle(TextFont::Small, 1);
    // Set anew for each line, so that narrowing one line does not carry over to the next. The room
    // ends 6 pixels before the right edge: with left 114 and right 524, an opening line at x 124
    // has 395 pixels.
    canvas.setUserCharSize(5, 4, 7, 8);
    narrowToFit(program.ui, line.text, right - 6 - x + 1, 5, 4, 7, 8);
    if (line.first) {
      drawBoldText(program.ui, x, top + line.y, line.text);
      continue;
    }
    std::string_view text = line.text;
    // Three spaces before a hyphen mark the place of the key cap. One space stays with the text
    // before it, the other two are dropped, and the rest starts 14 pixels further on, past the 12
    // pixels of the cap.
    const size_t gap = text.find("   -");
    if (gap == std::string_view::npos) {
      canvas.outTextXY(x, top + line.y, text);
      continue;
    }
    // The key cap goes into the gap, which lies where our widths put it.
    const std::string_view before = text.substr(0, gap + 1), after = text.substr(gap + 3);
    canvas.outTextXY(x, top + line.y, before);
    capX = x + canvas.textWidth(before);
    canvas.outTextXY(capX + 14, top + line.y, after);
  }
  // The Enter key cap.
  const int k = capX - (left + 190);
  canvas.setFillStyle(FillPattern::Solid, 0);
  canvas.fillBar(left + 190 + k, top + 62, left + 201 + k, top + 72);
  canvas.setFillStyle(FillPattern::Solid, 3);
  canvas.fillBar(left + 191 + k, top + 63, left + 200 + k, top + 71);
  canvas.setColor(0);
  canvas.drawLine(left + 193 + k, top + 69, left + 198 + k, top + 69);
  canvas.drawLine(left + 198 + k, top + 64, left + 198 + k, top + 68);
  canvas.drawLine(left + 194 + k, top + 68, left + 194 + k, top + 70);
  canvas.drawLine(left + 195 + k, top + 68, left + 195 + k, top + 70);
  drawTextButton(program.ui, left + 80, bottom - 30, false, "OK");
  drawTextButton(program.ui, right - 80, bottom - 30, false, "Abbruch");
  setBodyText(program.ui);
  showPointer(program.ui);
  // A button still held from before would otherwise count as the first click in the loop below.
  waitRelease(program.ui);

  enum class Choice { None, Ok, Cancel, Exit } choice = Choice::None;
  while (choice == Choice::None) {
    uint8_t key = waitClickOrKey(program.ui);
    const int x = program.ui.mousePointer.x, y = program.ui.mousePointer.y;
    if (program.ui.mousePointer.buttons & 2) {
      choice = Choice::Ok;
    } else if (program.ui.mousePointer.buttons & 1) {
      // The click zones surround the button centres at left + 80 and right - 80, 50 pixels to
      // either side. A click beside the box cancels; one elsewhere inside it is ignored, but its
      // release is awaited so that it is not seen again.
      const bool buttonRow = y > bottom - 44 && y < bottom - 16;
      if (buttonRow && x > left + 29 && x < left + 131)
        choice = Choice::Ok;
      else if (buttonRow && x > right - 131 && x < right - 29)
        choice = Choice::Cancel;
      else if (x < left || x > right || y < top || y > bottom)
        choice = Choice::Cancel;
      else
        waitRelease(program.ui);
    } else if (key == 0) {
      uint8_t scan = program.ui.system.readKey();
      if (scan == kScanAltX || scan == kScanAltF4) choice = Choice::Exit;
    } else if (key == kKeyEnter || key == 'O') {
      choice = Choice::Ok;
    } else if (key == kKeyEscape || key == 'A') {
      choice = Choice::Cancel;
    }
  }
  hidePointer(program.ui);
  // The chosen button is shown pressed; for the end of the program neither is.
  if (choice != Choice::Exit)
    drawTextButton(program.ui, choice == Choice::Ok ? left + 80 : right - 80, bottom - 30, true,
                   choice == Choice::Ok ? "OK" : "Abbruch");
  showPointer(program.ui);
  if (choice == Choice::Exit) program.ui.exitRequested = true;
  // The box is removed only after the release, so the pressed button stays visible while the mouse
  // button is held.
  if (program.ui.mousePointer.buttons & 1) waitRelease(program.ui);
  restoreAreaInThirds(program.ui, {left, top, right, bottom});
  setBodyText(program.ui);
  // The end of the program gives Command::None, with exitRequested carrying the wish.
  return choice == Choice::Ok ? Command::Zoom : choice == Choice::Cancel ? Command::Cancel : Command::None;
}

}  // namespace spw
