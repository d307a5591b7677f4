// A print file replaces an old one only when the print is complete, as a
// saved picture does: a print given up at the error box, from its first
// byte or in the middle, leaves the old file byte for byte and no
// temporary beside it; a whole print, or one stopped with Esc after its
// clean tail, takes the old file's place.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/printer_device.h"
#include "tests/support/print_run.h"

namespace spw {
namespace {

const std::string kOld = "an older print, which must survive a broken one";
const std::string kTail =
    "\r\x1b"
    "2\n";
const std::string kOverwrite = "Hinweis|Datei 'ALT.PRN' bereits vorhanden !|Alte Datei überschreiben ?";

class PrintFileReplace : public testing::PrintRun {
 protected:
  void SetUp() override {
    PrintRun::SetUp();
    std::filesystem::create_directory(dir_.file("e"));
    configure({640, "Epson9", 6, {}});
  }

  // Prints into E:\ALT.PRN; `marks` (byte marks) are there when the print
  // begins, `overwrite` answers the question for an existing file, `after`
  // goes on from the first box of the print.
  testing::ProcessResult print(const std::string& marks, bool overwrite, const std::string& after) {
    return drive(computeAndOpenPrintDialog() + marks +
                     "key Enter\nkey Alt-L\nkey E\nkey Tab\ntype ALT\nkey Enter\n" +
                     (overwrite ? "key Enter\n" : "") + after + "dump after.txt\n",
                 SPWDRIVE87_PATH, {"--drive", "E=" + dir_.file("e")});
  }

  // What drive E holds, by host name.
  std::vector<std::string> left() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.file("e")))
      names.push_back(entry.path().filename());
    return names;
  }

  static std::vector<std::string> notices(const std::string& out) {
    std::vector<std::string> found;
    for (size_t at = out.find("notice "); at != std::string::npos; at = out.find("notice ", at + 1)) {
      if (at > 0 && out[at - 1] != '\n') continue;
      const size_t end = out.find('\n', at);
      found.push_back(out.substr(at + 7, end - at - 7));
    }
    return found;
  }
};

TEST_F(PrintFileReplace, AbbruchAtTheErrorBoxLeavesTheOldFileAndNoTemporary) {
  const struct {
    const char* name;
    const char* marks;
    const char* notice;
  } cases[] = {
      {"the disk fills at byte 5000", "atbyte 5000 writefail ENOSPC\n",
       "Fehler|Diskette/Platte ist voll !|Neu versuchen ?"},
      {"the first byte fails", "atbyte 0 writefail EIO\n",
       "Fehler|Schreibfehler beim Zugriff auf|PRINTDEVICE. Neu versuchen ?"},
  };
  for (const auto& c : cases) {
    dir_.write("e/ALT.PRN", kOld);
    const auto result = print(c.marks, true, "key A\n");
    const auto after = dump("after.txt");
    std::string notice = c.notice;
    if (const size_t at = notice.find("PRINTDEVICE"); at != std::string::npos)
      notice.replace(at, 11, after.at("printDevice"));
    EXPECT_EQ(notices(result.out), (std::vector<std::string>{kOverwrite, notice})) << c.name;
    EXPECT_EQ(after.at("printAborted"), "1") << c.name;
    EXPECT_TRUE(dir_.read("e/ALT.PRN") == kOld) << c.name << ": the old file as it was";
    EXPECT_EQ(left(), std::vector<std::string>{"ALT.PRN"}) << c.name << ": no temporary left over";
  }
}

TEST_F(PrintFileReplace, AGivenUpPrintIntoANewFileLeavesNothing) {
  const auto result = print("atbyte 0 writefail ENOSPC\n", false, "key A\n");
  EXPECT_EQ(notices(result.out),
            std::vector<std::string>{"Fehler|Diskette/Platte ist voll !|Neu versuchen ?"});
  EXPECT_EQ(dump("after.txt").at("printAborted"), "1");
  EXPECT_EQ(left(), std::vector<std::string>{});
}

TEST_F(PrintFileReplace, AWholePrintAndOneStoppedWithEscTakeTheOldFilesPlace) {
  const std::string reference = toolPrint({"--printer", "epson9"});
  dir_.write("e/ALT.PRN", kOld);
  // Ok at the error box retries the byte: the print is whole in the end.
  auto result = print("atbyte 3000 writefail ENOSPC\n", true, "key O\n");
  EXPECT_EQ(dump("after.txt").at("printAborted"), "0");
  EXPECT_TRUE(dir_.read("e/ALT.PRN") == reference);
  EXPECT_EQ(left(), std::vector<std::string>{"ALT.PRN"});

  dir_.write("e/ALT.PRN", kOld);
  result = print("atbyte 3000 key Esc\n", true, "");
  EXPECT_EQ(dump("after.txt").at("printAborted"), "1");
  const std::string stopped = dir_.read("e/ALT.PRN");
  EXPECT_TRUE(stopped.size() > 3000 && stopped.compare(0, 3000, reference, 0, 3000) == 0);
  EXPECT_EQ(stopped.substr(stopped.size() - kTail.size()), kTail) << "the clean tail ends the stream";
  EXPECT_EQ(left(), std::vector<std::string>{"ALT.PRN"});
}

// The device itself: while the print goes on and after it was given up the
// old file is there as it was; only closing puts the new one in its place.
TEST(PrintFileDevice, TheOldFileStaysUntilTheCompletePrintIsClosed) {
  testing::TempDir dir;
  for (bool complete : {false, true}) {
    dir.write("ALT.PRN", kOld);
    HostPrinterDevice device;
    ASSERT_EQ(device.createFile(dir.file("ALT.PRN")), 0);
    for (char c : std::string("the new print")) ASSERT_EQ(device.writeByte(static_cast<uint8_t>(c)), 0);
    EXPECT_TRUE(dir.read("ALT.PRN") == kOld) << "while the print goes on";
    if (complete)
      EXPECT_EQ(device.close(), 0);
    else
      device.discard();
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(dir.read("ALT.PRN"), complete ? "the new print" : kOld);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1u) << "no temporary beside it";
  }
}

}  // namespace
}  // namespace spw
