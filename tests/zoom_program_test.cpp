// The zoom as a user drags it in the real program.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tests/support/program_run.h"

namespace spw {
namespace {

// Each test sends a script through drive, then reads back the dumps and screenshots that the
// script names, so a file name in the C++ checks must match one in the script text.
class Zoom : public testing::ProgramRun {
 protected:
  void run(const std::string& script) { output_ = drive(script).out; }
  std::vector<uint8_t> pixels(const std::string& file) { return shot(file).pixels; }
  // Two screens equal but for the pointer's block at (x, y), which one of
  // them may show.
  static bool sameButPointer(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x, int y) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      // A pixel is one byte and a row is 800 wide, so index 320200 is column 200 of row 400. The
      // skipped block is 10 columns by 16 rows with (x, y) as its top left corner.
      const int px = static_cast<int>(i % 800), py = static_cast<int>(i / 800);
      if (px >= x && px < x + 10 && py >= y && py < y + 16) continue;
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  // Output of the latest run; a check on it has to come before the next run replaces it.
  std::string output_;
};

// The picture after "Apfelmännchen", then a drag from (100, 400) to (300, 300).
const std::string kDrag = "key B\nkey A\nmouse 100 400\npress left\nmouse 300 300\nrelease\n";

TEST_F(Zoom, AClickInsideTheFrameComputesTheFramedRectangle) {
  run(kDrag + "click 200 350\ndump zoomed.txt\n");
  auto z = dump("zoomed.txt");
  // Worked out from the frame: columns 100..400, rows 175..400 of the
  // 800 x 600 picture of -0.9 2.3 -1.2 1.2, each rounded to ten decimals.
  EXPECT_EQ(z["x1"], "-0.4994993742");
  EXPECT_EQ(z["x2"], " 0.7020025031");
  EXPECT_EQ(z["y1"], "-0.4026711185");
  EXPECT_EQ(z["y2"], " 0.4988313856");
  EXPECT_EQ(z["nextLine"], "0");
  EXPECT_EQ(z["picturePresent"], "1");
}

TEST_F(Zoom, TheFrameNeverDamagesThePicture) {
  // Two moves with the button down change the frame's size while it is shown. The pointer returns
  // to (100, 400) before the last shot, so the two compared shots can differ only in its block
  // there.
  run("key B\nkey A\nmouse 100 400\nshot before.png\npress left\nmouse 300 300\nmouse 250 320\nshot "
      "frame.png\n"
      "release\nclick 600 100 right\nmouse 100 400\nshot after.png\ndump state.txt\n");
  std::vector<uint8_t> before = pixels("before.png"), frame = pixels("frame.png"),
                       after = pixels("after.png");
  EXPECT_NE(before, frame) << "the frame is drawn";
  // At this shot the frame is 150 + 80 = 230 wide, columns 100 to 330, so column 200 lies on the
  // edge, clear of the pointer at (250, 320).
  EXPECT_EQ(frame[400 * 800 + 200], 15) << "its bottom edge runs along the anchor row";
  EXPECT_TRUE(sameButPointer(before, after, 100, 400));
  EXPECT_EQ(dump("state.txt")["x1"], "-0.9000000000") << "the right button changes nothing";
}

TEST_F(Zoom, ANearlySymmetricFrameCanBeMadeSymmetric) {
  // A level drag of 80 columns gives a frame 60 high, rows 270 to 330, with bounds of about
  // -0.1222 and 0.1182: near enough to symmetric for the question, yet different enough to tell
  // the answers apart.
  const std::string drag = "key B\nkey A\nmouse 100 330\npress left\nmouse 180 330\nrelease\nclick 140 300\n";
  run(drag + "shot question.png\nkey J\ndump yes.txt\n");
  auto yes = dump("yes.txt");
  // The first character is the sign or a space, so dropping it compares the magnitudes.
  EXPECT_EQ(yes["y1"].substr(1), yes["y2"].substr(1));
  EXPECT_EQ(yes["y1"][0], '-');
  EXPECT_NE(output_.find("tone 523"), std::string::npos) << "the new picture is computed";

  run(drag + "key N\ndump no.txt\n");
  auto no = dump("no.txt");
  EXPECT_NE(no["y1"].substr(1), no["y2"].substr(1));

  run("key B\nkey A\nmouse 100 330\nshot before.png\npress left\nmouse 180 330\nrelease\nclick 140 300\n"
      "key Esc\nmouse 100 330\nshot after.png\ndump cancel.txt\n");
  auto cancel = dump("cancel.txt");
  EXPECT_EQ(cancel["x1"], no["x1"]) << "the new bounds stay";
  EXPECT_TRUE(sameButPointer(pixels("before.png"), pixels("after.png"), 100, 330))
      << "but nothing is computed";
}

TEST_F(Zoom, AClickOutsideTheFrameOrAnEmptyFrameChangesNothing) {
  run(kDrag + "click 700 500\ndump outside.txt\n");
  EXPECT_EQ(dump("outside.txt")["x1"], "-0.9000000000");
  // Pressing and releasing on one point leaves a frame without width or height, so the second
  // click has nothing to select.
  run("key B\nkey A\nclick 100 400\nclick 100 400\ndump empty.txt\n");
  EXPECT_EQ(dump("empty.txt")["x1"], "-0.9000000000");
}

TEST_F(Zoom, TheInstructionsLeadToASelection) {
  run("key B\nkey A\nkey Esc\nkey B\nkey Z\nshot instructions.png\nkey Enter\nmouse 100 400\npress left\n"
      "mouse 300 300\nrelease\nclick 200 350\ndump zoomed.txt\n");
  EXPECT_EQ(dump("zoomed.txt")["x1"], "-0.4994993742");
}

}  // namespace
}  // namespace spw
