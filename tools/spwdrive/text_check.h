// A watch on every text the program draws, for the driver's --check-text:
// each text must be drawn whole, keep at least one pixel of one colour (its
// box's) all round, and keep all of itself until the program waits for
// input. What breaks that is reported as one line a fault.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/canvas.h"
#include "ui/mouse_pointer.h"

namespace spw {

class TextCheck : public TextRecorder {
 public:
  // The drawn arrow of `pointer` may lie over any text.
  TextCheck(ScreenCanvas& canvas, const MousePointer& pointer) : canvas_(canvas), pointer_(pointer) {}

  void textDrawn(const DrawnText& drawn) override;
  // What a closing box puts back over a text is no damage to it.
  void blockPut(int x1, int y1, int x2, int y2) override;
  // Nor is a box that opens over it: it keeps what it covers to put back.
  void blockSaved(int x1, int y1, int x2, int y2) override;
  // A fill over the whole of a text clears it; what is drawn there later is
  // no part of it.
  void areaFilled(int x1, int y1, int x2, int y2) override;
  // The program waits for input: the texts drawn since the last wait must be
  // whole on the screen, or cleared completely, not in part.
  void screenShown();

  const std::vector<std::string>& faults() const { return faults_; }
  uint64_t textsChecked() const { return checked_; }

 private:
  struct Text {
    std::string text;
    int x = 0, y = 0;
    uint8_t colour = 0;
    int font = 0, size = 0, multX = 0, divX = 0, multY = 0, divY = 0;
    bool user = false;
    std::vector<Point> pixels;
    int left = 0, top = 0, right = 0, bottom = 0;
    uint32_t id = 0;
    uint8_t ground = 0;  // the colour around it when it was drawn
    struct Area {
      int x1, y1, x2, y2;
    };
    std::vector<Area> covered;  // saved below a box opened over it
  };
  static bool partsOfOneText(const Text& a, const Text& b);
  bool shadowOf(uint32_t id, const Text& t) const;
  static bool blockGraphics(const std::string& text);
  void fault(const Text& t, const std::string& why);
  void fitToScreen();
  size_t at(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(width_) + x; }

  ScreenCanvas& canvas_;
  const MousePointer& pointer_;
  int width_ = 0, height_ = 0;
  uint64_t changesAfterLast_ = ~uint64_t{0};
  std::vector<Text> line_;          // the texts drawn one after the other without other drawing
  std::vector<int32_t> lineOwner_;  // which of line_ set a pixel last, -1 none
  std::vector<uint32_t> owner_;     // the id of the text that set a pixel last
  std::vector<Text> sinceWait_;
  struct Placed {
    std::string text;
    int x = 0, y = 0;
    int left = 0, right = 0;
  };
  std::unordered_map<uint32_t, Placed> placed_;  // every text drawn, by id
  uint32_t nextId_ = 1;
  uint64_t checked_ = 0;
  std::set<std::string> seen_;
  std::vector<std::string> faults_;
};

}  // namespace spw
