// The print command inside the program, on a headless machine whose printer
// device a test controls: what the scripts of spwdrive cannot reach.
#include "program/print_command.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "config/app_config.h"
#include "platform/scripted_printer.h"
#include "print/printer_settings.h"
#include "program/current_picture.h"
#include "program/printer_output.h"
#include "tests/support/scripted_system.h"
#include "tests/support/temp_dir.h"

namespace spw {
namespace {

// Puts a scriptable device between the program and the system's own printer, so bytes still reach
// the files while a test injects faults. The qualified System::printer() bypasses the override,
// which would otherwise hand the fake to itself.
class PrintingSystem : public testing::ScriptedSystem {
 public:
  PrinterDevice& printer() override { return fake; }
  ScriptedPrinterDevice fake{System::printer()};
};

class PrintCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    system_.ui.appConfig = AppConfig{};
    program.printerSettings = PrinterSettings{};
    program.printerSettings.printerType = 'E';
    program.printerSettings.printerPort = kPortCom1;
    program.printerSettings.printDevice = "COM1";
    program.printerSettings.portDevices[2].path = dir_.file("com1.prn");
    dir_.write("com1.prn", "");
    program.pictureParams.scheme = 1;
    testing::paintPattern(system_.ui.screen());
    system_.moveMouse(630, 470);
  }
  // The reference for the other tests: the same screen, settings and scheme printed into memory,
  // past the fake device and its faults.
  std::string uninterrupted() {
    CollectingSink sink;
    printPicture(system_.ui.screen(), program.printerSettings, program.pictureParams.scheme, sink);
    return sink.bytes;
  }
  // Counts the 800 Hz tones since the system was made, so a test with several prints has to take
  // differences.
  int beeps() const {
    int n = 0;
    for (const ToneEvent& t : system_.tones()) n += t.frequencyHz == 800;
    return n;
  }

  testing::TempDir dir_;
  // Must stay before program, which is built on its ui and has to be destroyed first.
  PrintingSystem system_;
  ProgramState program{system_.ui};
};

TEST_F(PrintCommand, AnErrorOnClosingThePrintIsReported) {
  const std::string expected = uninterrupted();
  const std::vector<uint8_t> before = testing::screenPixels(system_.ui.screen());
  // The fault comes only at closing, when all bytes are out; hence the file is complete and the
  // error is still reported.
  system_.fake.failClose(EIO);
  std::vector<uint8_t> shown;
  // Captures the screen while the box is up and then answers with Enter.
  system_.then([&shown](testing::ScriptedSystem& s) {
    shown = testing::screenPixels(s.screen());
    s.keys().push({13, 0x1C});
  });
  printCommand(program);
  EXPECT_EQ(dir_.read("com1.prn"), expected);
  EXPECT_FALSE(shown.empty()) << "a box waited for the user";
  EXPECT_NE(shown, before);
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(testing::screenPixels(system_.ui.screen()), before) << "the picture is back, the busy box gone";
  EXPECT_FALSE(system_.ranDry());
}

// A device that stops taking bytes keeps the program waiting 3 seconds, not
// for ever; Ok tries the same byte again.
TEST_F(PrintCommand, ADeviceThatTakesNothingGivesTheErrorBoxAfterThreeSeconds) {
  const std::string expected = uninterrupted();
  int refused = 0;
  // 400 refusals at 10 ms outlast the 3 seconds. The box comes after about 300 of them; the
  // remaining 100 take only 1 more second after Ok, so no second box follows.
  system_.fake.setByteHook([&](uint64_t taken) {
    if (taken == 1000) system_.fake.failWrites(EAGAIN, 400);  // 4 s of refusals at 10 ms
  });
  uint64_t boxAt = 0;
  system_.then([&](testing::ScriptedSystem& s) {
    boxAt = s.millis();
    refused = 1;
    s.keys().push({'O', 0x18});
  });
  const uint64_t start = system_.millis();
  printCommand(program);
  EXPECT_EQ(refused, 1);
  EXPECT_GE(boxAt - start, 3000u);
  // The clock started before the command, so the 200 ms of slack also cover the first 1000 bytes.
  EXPECT_LT(boxAt - start, 3200u);
  EXPECT_EQ(dir_.read("com1.prn"), expected) << "no byte lost, none twice";
  EXPECT_FALSE(program.printRun.aborted);
  EXPECT_FALSE(system_.ranDry());
}

// A busy printer gets 3 seconds on the clock before the box says so.
TEST_F(PrintCommand, ABusyPrinterHasThreeSecondsBeforeTheBoxComes) {
  program.printerSettings.printerPort = kPortLpt1;
  program.printerSettings.printDevice = "LPT1";
  program.printerSettings.portDevices[0].path = dir_.file("lpt1.prn");
  // The two times lie 100 ms either side of the limit: ready at 2900 brings no beep, ready at 3100
  // brings one.
  for (const uint64_t readyAfter : {uint64_t{2900}, uint64_t{3100}}) {
    dir_.write("lpt1.prn", "");
    const std::string expected = uninterrupted();
    system_.fake.setStatus(0x18);  // busy and selected
    const uint64_t start = system_.millis();
    // The status changes by the clock while the program waits. No key is pushed in this test, so
    // in the late case the box has to give way by itself once the printer is ready.
    system_.setPumpHook([&](HeadlessSystem& s, uint64_t) {
      if (s.millis() - start >= readyAfter) system_.fake.setStatus(0xD8);
    });
    const int beepsBefore = beeps();
    printCommand(program);
    // The hook refers to start and readyAfter, which end with this pass of the loop, so it must be
    // removed here.
    system_.setPumpHook(nullptr);
    EXPECT_EQ(beeps() - beepsBefore, readyAfter < 3000 ? 0 : 1) << readyAfter;
    EXPECT_EQ(dir_.read("lpt1.prn"), expected) << readyAfter;
    EXPECT_FALSE(program.printRun.aborted);
  }
  EXPECT_FALSE(system_.ranDry());
}

// The print file as the command writes it once the file dialog named it:
// created anew under its whole path, however long.
TEST_F(PrintCommand, APrintFileGetsTheRasterUnderItsWholePath) {
  std::string directory = dir_.path();
  // Each level adds 31 characters, 186 in all, and the file name 9 more; the temporary directory's
  // own path supplies the rest of the 200 asserted below.
  for (int level = 0; level < 6; ++level) {
    directory += "/verzeichnis-mit-langem-namen-" + std::to_string(level);
    std::filesystem::create_directory(directory);
  }
  program.printerSettings.printerPort = kPortFile;
  program.printerSettings.printDevice = directory + "/BILD.PRN";
  ASSERT_GT(program.printerSettings.printDevice.size(), 200u);
  // The temporary stream closes at the end of this statement, so the old text is on disk before
  // the print opens the file. Any of it left in front of the raster would fail the comparison.
  std::ofstream(program.printerSettings.printDevice, std::ios::binary)
      << "an older print, longer than nothing";
  const std::string expected = uninterrupted();
  program.printRun.aborted = false;
  // The steps are called one by one here, without the dialog: readiness first, then open, print
  // and close.
  ASSERT_TRUE(printerReady(program));
  ASSERT_EQ(openPrintOutput(program), 0);
  EXPECT_EQ(printPicture(program, program.pictureParams.scheme), PrintOutcome::Done);
  EXPECT_EQ(closePrintOutput(system_.ui), 0);
  std::ifstream in(program.printerSettings.printDevice, std::ios::binary);
  EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == expected);
  EXPECT_EQ(beeps(), 0);
}

// Text goes out as it is (only graphics data has its 0x1A changed), and
// Esc before a character stops it there.
TEST_F(PrintCommand, TextIsSentAsItIsUntilEsc) {
  ASSERT_EQ(openPrintOutput(program), 0);
  program.printRun.aborted = false;
  // The literal is split after the escape, because \x1b2 would be read as one longer hex number.
  // The length 5 counts ESC, 2, 0x1A, CR and LF.
  sendPrinterText(program, std::string("\x1b"
                                       "2\x1a\r\n",
                                       5));
  EXPECT_FALSE(program.printRun.aborted);
  // The count runs on over both texts: 5 bytes from the first and 2 from the second make 7, so Esc
  // is waiting before c goes out.
  system_.fake.setByteHook([&](uint64_t taken) {
    if (taken == 7) system_.keys().push({27, 1});  // after "ab"
  });
  sendPrinterText(program, "abcd");
  EXPECT_TRUE(program.printRun.aborted);
  EXPECT_EQ(closePrintOutput(system_.ui), 0);
  EXPECT_EQ(dir_.read("com1.prn"), std::string("\x1b"
                                               "2\x1a\r\nab",
                                               7));
}

}  // namespace
}  // namespace spw
