// Printing in the real program, driven by script: what reaches the device,
// Esc in the middle, the status box that follows the printer, and the error
// box with its retry. Devices are files, named pipes and pseudo-terminals in
// the test's directory; a watched port's status comes from the script.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "config/app_config.h"
#include "program/printer_output.h"
#include "tests/support/attached_system.h"
#include "tests/support/print_run.h"
#include "tests/support/scripted_system.h"
#include "ui/toolkit.h"

namespace spw {
namespace {

// The literal is split because a hex escape takes every hex digit that follows: written in one
// piece, the 2 would become part of \x1b. The bytes are CR, ESC, the character 2 and LF.
const std::string kTail =
    "\r\x1b"
    "2\n";

// Each test sets up a port, prints through the dialog and compares the bytes that arrived with the
// command line tool's print of the same picture.
class PrintInProgram : public testing::PrintRun {
 protected:
  // A port's device: a file in the test's directory.
  std::string device(const std::string& key, const std::string& name) {
    // Creates the file empty, so the port has something to open and no bytes from earlier are
    // compared. The result is a whole configuration line, key and path.
    dir_.write(name, "");
    return key + "=" + dir_.file(name);
  }
  // Prints with the dialog's OK; the script goes on from there. What comes
  // before the OK (byte marks, a status) is there when the print begins.
  std::map<std::string, std::string> printed(const std::string& script, const std::string& beforeOk = "",
                                             std::string* out = nullptr) {
    // before.txt is dumped after the marks are set and right before Enter, so its clock is the
    // start of the print. The commands in script are read when the program next waits for input,
    // be it at a box or after the print.
    const auto result = drive(computeAndOpenPrintDialog() + beforeOk + "dump before.txt\nkey Enter\n" +
                              script + "dump after.txt\n");
    if (out) *out = result.out;
    return dump("after.txt");
  }
};

// The box of the printer status as it must look at 640 x 480.
std::vector<uint8_t> expectedStatusBox(const PrinterMessage& message, int& x1, int& y1, int& x2, int& y2) {
  // Draws the box with the toolkit on a system of its own and returns its pixels; the corners go
  // back through the references.
  testing::AttachedSystem system;
  std::string error;
  system.startGraphics(640, error);
  system.ui.appConfig = AppConfig{};
  // Integer division sets the corners: 639 / 2 is 319, so x runs from 139 to 499, and 479 / 3 * 2
  // is 318, so y runs from 258 to 388.
  x1 = 639 / 2 - 180;
  x2 = x1 + 360;
  y1 = 479 / 3 * 2 - 60;
  y2 = y1 + 130;
  openTitledPanel(system.ui, {x1, y1, x2, y2}, "Fehler");
  // The first line is centred at 9 pixels a character: 29 characters give (638 - 261) / 2 - 6 =
  // 182. A second line starts at the same x and is not centred by itself.
  int x = (x1 + x2 - 9 * static_cast<int>(message.line1.size())) / 2 - 6;
  system.ui.screen().setColor(15);
  drawBoldText(system.ui, x, message.line2.empty() ? y1 + 55 : y1 + 45, message.line1);
  if (!message.line2.empty()) drawBoldText(system.ui, x, y1 + 66, message.line2);
  drawTextButton(system.ui, (x1 + x2) / 2, y2 - 30, false, "Abbruch");
  std::vector<uint8_t> box;
  // Copied while the panel is still open, row by row with both edges included, the same order as
  // region(), so that the two vectors can be compared directly.
  for (int y = y1; y <= y2; ++y)
    for (int xx = x1; xx <= x2; ++xx) box.push_back(system.ui.screen().getPixel(xx, y));
  closeTitledPanel(system.ui, {x1, y1, x2, y2});
  return box;
}

// Both corners belong to the rectangle, which must lie inside the image, since nothing is clipped
// here.
std::vector<uint8_t> region(const IndexedImage& image, int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> out;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) out.push_back(image.pixels[static_cast<size_t>(y) * image.width + x]);
  return out;
}

class PrintAtWidth : public PrintInProgram, public ::testing::WithParamInterface<int> {};

// The busy box, moved across in the middle, never lands in the print: the
// bytes equal the tool's print of the same picture.
TEST_P(PrintAtWidth, ThePrintEqualsTheTools) {
  const int width = GetParam();
  // The margin is fixed at 0 here and again in the tool's options; the two must agree or every
  // line would differ.
  configure({width, "Epson9", 3, {device("GeraetCOM1", "com1.prn"), "*Rand=0"}});
  const auto out = printed("");
  EXPECT_EQ(out.at("printAborted"), "0");
  std::vector<std::string> options = {"--printer", "epson9", "--margin", "0"};
  // The rotation starts preset from the start resolution: on above 640.
  if (width != 640) options.push_back("--rotated");
  const std::string reference = toolPrint(options);
  // Guards the comparison below, which two empty prints would also pass.
  EXPECT_GT(reference.size(), 300000u);
  // Compared inside EXPECT_TRUE so that a failure does not print hundreds of thousands of bytes.
  EXPECT_TRUE(dir_.read("com1.prn") == reference);
}

INSTANTIATE_TEST_SUITE_P(Widths, PrintAtWidth, ::testing::Values(640, 800, 1024));

TEST_F(PrintInProgram, ComOneOnAPseudoTerminalGetsTheSameBytes) {
  {
    const int width = 640;
    int master = -1, slave = -1;
    char name[256] = {};
    // The slave end stays open here until all is read. Otherwise the program's closing the port
    // would hang up the line and poll() would return at once, over and over.
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    configure({width, "IBMpro24", 3, {std::string("GeraetCOM1=") + name + ",38400,KEIN", "*Rahmen=3"}});
    std::string received;
    std::atomic<bool> done{false};
    // The master does not block, so read() returns -1 once nothing is waiting and the loop ends.
    auto drain = [&] {
      char chunk[65536];
      for (ssize_t got; (got = ::read(master, chunk, sizeof chunk)) > 0;)
        received.append(chunk, static_cast<size_t>(got));
    };
    // A terminal buffers only little, so someone must read while the print runs or the program
    // would stall on a full line. Until the join only this thread touches received, which is why
    // it needs no lock.
    std::thread reader([&] {
      while (!done) {
        struct pollfd watch {
          master, POLLIN, 0
        };
        // The 5 ms limit lets the loop notice done even when no more bytes come.
        if (::poll(&watch, 1, 5) > 0) drain();
      }
    });
    const auto out = printed("");
    done = true;
    reader.join();
    // Fetches what arrived between the reader's last look and its end.
    drain();
    ::close(slave);
    ::close(master);
    EXPECT_EQ(out.at("printAborted"), "0") << width;
    EXPECT_EQ(out.at("printDevice"), "COM1") << width;
    const std::string reference = toolPrint({"--printer", "ibm24", "--frame", "3"});
    EXPECT_GT(reference.size(), 300000u) << width;
    EXPECT_TRUE(received == reference)
        << width << ": " << received.size() << " bytes, expected " << reference.size();
  }
}

// A notice box as the toolkit draws it at 640 x 480 (the error box of the
// output), for comparing with the program's screen.
std::vector<uint8_t> expectedOutputError(const std::string& line1, const std::string& line2) {
  testing::ScriptedSystem system;
  system.ui.appConfig = AppConfig{};
  // Puts the pointer in the corner, outside the rectangle that is copied.
  system.moveMouse(639, 479);
  std::vector<uint8_t> box;
  // askOkCancel() returns only when answered, so the copying is queued beforehand and runs while
  // the box is up. The Esc it pushes at the end closes the box, and box is filled by the time the
  // call returns.
  system.then([&box](testing::ScriptedSystem& s) {
    for (int y = 249; y <= 389; ++y)
      for (int x = 119; x <= 519; ++x) box.push_back(s.screen().getPixel(x, y));
    s.keys().push({27, 1});
  });
  askOkCancel(system.ui, {119, 249, 519, 389}, "Fehler", line1, line2);
  return box;
}

// The same rectangle as in expectedOutputError(); change both together.
std::vector<uint8_t> errorBoxIn(const IndexedImage& shot) {
  return region(shot, 119, 249, 519, 389);
}

// Where the first graphics line's data begins, and how long it is.
size_t firstLineData(const std::string& print, size_t& count) {
  // ESC L opens a graphics line and is followed by the number of data bytes, low byte first: C0 03
  // means 192 + 256 * 3 = 960. The casts keep bytes above 7F from turning negative where char is
  // signed. The print must contain such a line.
  const size_t at = print.find("\x1bL");
  count = static_cast<uint8_t>(print[at + 2]) + 256u * static_cast<uint8_t>(print[at + 3]);
  return at + 4;
}

TEST_F(PrintInProgram, EscInTheMiddleFinishesTheLineLeavesThePrinterCleanAndReopensTheMenu) {
  configure({640, "Epson9", 3, {device("GeraetCOM1", "com1.prn")}});
  const std::string reference = toolPrint({"--printer", "epson9"});
  size_t length = 0;
  // 100 bytes into the line's data, so that Esc comes while the printer is still owed the rest.
  const size_t stopAt = firstLineData(reference, length) + 100;
  const auto out = printed("shot menu.png\n", "atbyte " + std::to_string(stopAt) + " key Esc\n");
  EXPECT_EQ(out.at("printAborted"), "1");
  // The announced count must be met, so the missing length - 100 bytes are sent as zeros. Without
  // them the printer would take the tail for picture data.
  EXPECT_TRUE(dir_.read("com1.prn") == reference.substr(0, stopAt) + std::string(length - 100, '\0') + kTail);
  EXPECT_GT(count(shot("menu.png"), 4, 4, 600, 22, 3), 5000) << "the menu bar is open again";
}

TEST_F(PrintInProgram, OtherKeysDuringThePrintAreSwallowed) {
  configure({640, "Epson9", 3, {device("GeraetCOM1", "com1.prn")}});
  const auto out = printed("", "atbyte 500 key Q\natbyte 900 key Space\n");
  EXPECT_EQ(out.at("printAborted"), "0");
  EXPECT_TRUE(dir_.read("com1.prn") == toolPrint({"--printer", "epson9"}));
}

// Closing the window stops the print as Esc does, then the program ends.
TEST_F(PrintInProgram, TheWindowsCloseButtonStopsThePrintAndEndsTheProgram) {
  configure({640, "Epson9", 3, {device("GeraetCOM1", "com1.prn")}});
  const std::string reference = toolPrint({"--printer", "epson9"});
  size_t length = 0;
  const size_t stopAt = firstLineData(reference, length) + 7;
  // Run directly, because the program has to end by itself with code 0. never.txt would appear
  // only if it were still reading the script after that.
  dir_.write("script.txt", computeAndOpenPrintDialog() + "atbyte " + std::to_string(stopAt) +
                               " key Alt-X\nkey Enter\nkey Esc\nkey Esc\ndump never.txt\n");
  const auto result = testing::runProcess(SPWDRIVE87_PATH, {"script.txt"}, dir_.path());
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_FALSE(dir_.exists("never.txt"));
  EXPECT_NE(result.out.find("Vielen Dank"), std::string::npos);
  EXPECT_TRUE(dir_.read("com1.prn") == reference.substr(0, stopAt) + std::string(length - 7, '\0') + kTail);
}

TEST_F(PrintInProgram, TheStatusBoxFollowsThePrinterAndClosesByItself) {
  configure({640, "Epson9", 1, {device("GeraetLPT1", "lpt1.prn")}});
  const PrinterMessage off{"Der Drucker ist nicht eingeschaltet", "oder nicht angeschlossen !"};
  const PrinterMessage paper{"Der Drucker hat kein Papier !", ""};
  const PrinterMessage offLine{"Der Drucker ist nicht 'On Line' !", ""};
  const PrinterMessage notReady{"Der Drucker ist nicht bereit !", ""};
  std::string console;
  // Status 88 is set before OK, so the box is there from the start. B8, 90 and 08 each change its
  // message, 88 brings back the first one, and D8 lets the print go on. The waits give the box
  // time to notice each change before the shot.
  const auto out = printed(
      "shot off.png\nlpt B8\nwait 20\nshot paper.png\nlpt 90\nwait 20\nshot offline.png\n"
      "lpt 08\nwait 20\nshot notready.png\nlpt 88\nwait 20\nshot off2.png\nlpt D8\nwait 20\n",
      "lpt 88\n", &console);
  EXPECT_EQ(out.at("printAborted"), "0");
  EXPECT_EQ(beeps(console), 1) << "one beep for the box, none for its changes";
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // In the order of the script. The last entry goes from a one-line message back to a two-line
  // one, so remains of the old text would show.
  const struct {
    const char* shot;
    const PrinterMessage& message;
  } boxes[] = {{"off.png", off},
               {"paper.png", paper},
               {"offline.png", offLine},
               {"notready.png", notReady},
               {"off2.png", off}};
  for (const auto& b : boxes) {
    // A statement of its own, because this call sets the corners that region() needs on the next
    // line.
    const std::vector<uint8_t> expected = expectedStatusBox(b.message, x1, y1, x2, y2);
    EXPECT_TRUE(region(shot(b.shot), x1, y1, x2, y2) == expected) << b.shot;
  }
  EXPECT_TRUE(dir_.read("lpt1.prn") == toolPrint({"--printer", "epson9"})) << "the print goes on complete";
}

TEST_F(PrintInProgram, ABusyPrinterIsWaitedForThreeSecondsBeforeTheBoxComes) {
  configure({640, "Epson9", 2, {device("GeraetLPT2", "lpt2.prn")}});
  const auto out = printed("dump box.txt\nshot busy.png\nlpt D8\nwait 20\n", "lpt 18\n");
  const auto before = dump("before.txt"), box = dump("box.txt");
  // box.txt is dumped once the box waits for input, so the difference of the two clocks, in
  // milliseconds, covers the whole delay.
  EXPECT_GE(std::stoll(box.at("clock")) - std::stoll(before.at("clock")), 3000);
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  const std::vector<uint8_t> expected = expectedStatusBox(
      {"Der Drucker ist nicht eingeschaltet", "oder nicht angeschlossen !"}, x1, y1, x2, y2);
  EXPECT_TRUE(region(shot("busy.png"), x1, y1, x2, y2) == expected);
  EXPECT_EQ(out.at("printAborted"), "0");
  EXPECT_TRUE(dir_.read("lpt2.prn") == toolPrint({"--printer", "epson9"}));
}

// The status box in the middle of the print takes the busy box away and
// puts it back; the busy box moves to the left half in the middle.
TEST_F(PrintInProgram, TheBusyBoxMakesRoomForTheStatusBoxAndComesBack) {
  configure({640, "Epson9", 1, {device("GeraetLPT1", "lpt1.prn")}});
  // The status turns bad at byte 100000. The shots at 150000 and 250000 lie before and after the
  // busy box's move.
  const std::string script =
      "atbyte 100000 lpt 30\natbyte 150000 shot right.png\natbyte 250000 shot left.png\n";
  const auto out = printed("shot box.png\nlpt D8\nwait 20\n", script);
  EXPECT_EQ(out.at("printAborted"), "0");
  EXPECT_TRUE(dir_.read("lpt1.prn") == toolPrint({"--printer", "epson9"}));
  testing::ProcessResult converted =
      testing::runProcess(SPWTOOL_PATH, {"convert", dir_.file("tool.spw"), dir_.file("picture.png")});
  ASSERT_EQ(converted.exitCode, 0);
  // The bare picture, for checking places where no box may be left.
  const IndexedImage picture = shot("picture.png");
  // The right box's place beside the status box shows the picture.
  EXPECT_TRUE(region(shot("box.png"), 500, 259, 636, 329) == region(picture, 500, 259, 636, 329));
  // Both boxes are 308 by 71 pixels: the right one starts at 329,259 and the left one at 4,149.
  // The left one ends at x 311, so after the move the right one's whole place must show the
  // picture.
  auto busyBox = [](BusyKind kind, int& x1, int& y1, int& x2, int& y2) {
    testing::AttachedSystem system;
    std::string error;
    system.startGraphics(640, error);
    system.ui.appConfig = AppConfig{};
    openBusyBox(system.ui, kind, "");
    x1 = kind == BusyKind::PrintRight ? 329 : 4;
    y1 = kind == BusyKind::PrintRight ? 259 : 149;
    x2 = x1 + 307;
    y2 = y1 + 70;
    std::vector<uint8_t> box;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) box.push_back(system.ui.screen().getPixel(x, y));
    closeBusyBox(system.ui, kind);
    return box;
  };
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::vector<uint8_t> right = busyBox(BusyKind::PrintRight, x1, y1, x2, y2);
  EXPECT_TRUE(region(shot("right.png"), x1, y1, x2, y2) == right) << "back after the status box";
  const IndexedImage left = shot("left.png");
  std::vector<uint8_t> leftBox = busyBox(BusyKind::PrintLeft, x1, y1, x2, y2);
  EXPECT_TRUE(region(left, x1, y1, x2, y2) == leftBox);
  EXPECT_TRUE(region(left, 329, 259, 636, 329) == region(picture, 329, 259, 636, 329));
}

TEST_F(PrintInProgram, AMissingParallelPortIsReportedUntilAbbruch) {
  // The path is left without a file on purpose, and the check further down makes sure that opening
  // the port did not create one.
  configure({640, "Epson9", 2, {"GeraetLPT2=" + dir_.file("no-such-device")}});
  std::string console;
  // Neither X nor five seconds of waiting may change the box. The click meets Abbruch, whose
  // centre is (139 + 499) / 2 = 319 and 388 - 30 = 358.
  const auto out =
      printed("shot missing.png\nkey X\nwait 5000\nshot still.png\nclick 319 358\n", "", &console);
  EXPECT_EQ(out.at("printAborted"), "1");
  EXPECT_EQ(beeps(console), 1);
  EXPECT_FALSE(dir_.exists("no-such-device"));
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  const std::vector<uint8_t> expected = expectedStatusBox(missingPortMessage("LPT2"), x1, y1, x2, y2);
  EXPECT_TRUE(region(shot("missing.png"), x1, y1, x2, y2) == expected);
  EXPECT_TRUE(region(shot("still.png"), x1, y1, x2, y2) == expected);
}

TEST_F(PrintInProgram, AFullDiskAsksOkRetriesTheByteAbbruchStops) {
  configure({640, "Epson9", 3, {device("GeraetCOM1", "com1.prn")}});
  const std::string reference = toolPrint({"--printer", "epson9"});
  std::string console;
  auto out = printed("shot full.png\nkey O\n", "atbyte 1000 writefail ENOSPC\n", &console);
  EXPECT_EQ(out.at("printAborted"), "0");
  EXPECT_EQ(beeps(console), 1);
  EXPECT_TRUE(dir_.read("com1.prn") == reference) << "the refused byte went out on Ok, once";
  EXPECT_TRUE(errorBoxIn(shot("full.png")) ==
              expectedOutputError("Diskette/Platte ist voll !", "Neu versuchen ?"));

  // Emptied again, so that the size after the second print counts only its own bytes.
  dir_.write("com1.prn", "");
  // The byte is refused twice: Enter tries again, the second box is answered with A. That makes
  // two beeps, and the file ends after 1000 bytes without the tail that Esc would send.
  out = printed("key Enter\nkey A\n", "atbyte 1000 writefail ENOSPC 2\n", &console);
  EXPECT_EQ(out.at("printAborted"), "1");
  EXPECT_EQ(beeps(console), 2);
  EXPECT_TRUE(dir_.read("com1.prn") == reference.substr(0, 1000));
}

// On a watched port a refused byte is no longer lost.
TEST_F(PrintInProgram, AWriteErrorOnAWatchedPortIsReportedToo) {
  configure({640, "Epson9", 1, {device("GeraetLPT1", "lpt1.prn")}});
  // D8 reports a ready printer, so no status box comes up and the refused byte alone causes the
  // error box.
  const auto out = printed("shot eio.png\nkey O\n", "lpt D8\natbyte 500 writefail EIO\n");
  EXPECT_EQ(out.at("printAborted"), "0");
  EXPECT_TRUE(dir_.read("lpt1.prn") == toolPrint({"--printer", "epson9"}));
  EXPECT_TRUE(errorBoxIn(shot("eio.png")) ==
              expectedOutputError("Schreibfehler beim Zugriff auf", "LPT1. Neu versuchen ?"));
}

TEST_F(PrintInProgram, ANamedPipeWithoutReaderGivesTheErrorBox) {
  configure({640, "IBMpro9", 4, {"GeraetCOM2=" + dir_.file("pipe")}});
  // Opening a pipe for writing without waiting fails as long as nobody reads it, which makes this
  // a port that is present but not ready.
  ASSERT_EQ(::mkfifo(dir_.file("pipe").c_str(), 0600), 0);
  std::string console;
  const auto out = printed("shot pipe.png\nkey O\nkey A\nshot menu.png\n", "", &console);
  EXPECT_EQ(out.at("printAborted"), "1");
  // O makes a second try and A ends it, so there are two tries of 2 + 1 beeps each.
  EXPECT_EQ(beeps(console), 6) << "two beeps and the box's for each try";
  EXPECT_TRUE(errorBoxIn(shot("pipe.png")) ==
              expectedOutputError("Schnittstelle nicht bereit", "Neu versuchen ?"));
  EXPECT_GT(count(shot("menu.png"), 4, 4, 600, 22, 3), 5000) << "the menu bar is open again";
}

}  // namespace
}  // namespace spw
