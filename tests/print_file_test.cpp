// Printing into a file named in the file dialog: the file holds exactly the
// tool's print of the same picture, at every resolution, and the program is
// back in the directory it was in.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/print_run.h"

namespace spw {
namespace {

class PrintIntoFile : public testing::PrintRun {};

TEST_F(PrintIntoFile, TheFileDialogNamesTheFileAndItHoldsTheToolsPrint) {
  for (int width : {640, 800, 1024}) {
    std::filesystem::remove_all(dir_.file("e"));
    std::filesystem::create_directory(dir_.file("e"));
    configure({width, "Epson9", 6, {}});
    // The name typed without extension gets the suggested ".PRN".
    const auto result =
        drive(computeAndOpenPrintDialog() + "dump before.txt\nkey Enter\nkey Alt-L\nkey E\nkey Tab\n" +
                  "type DRUCK\nkey Enter\ndump after.txt\n",
              SPWDRIVE87_PATH, {"--drive", "E=" + dir_.file("e")});
    ASSERT_TRUE(dir_.exists("e/DRUCK.PRN")) << width << result.out;
    auto before = dump("before.txt"), after = dump("after.txt");
    std::vector<std::string> options = {"--printer", "epson9"};
    if (after["printRotated"] == "1") options.push_back("--rotated");
    const std::string reference = toolPrint(options);
    const std::string printed = dir_.read("e/DRUCK.PRN");
    EXPECT_TRUE(printed == reference)
        << width << ": " << printed.size() << " bytes, expected " << reference.size();
    EXPECT_EQ(after["printDevice"], dir_.file("e/DRUCK.PRN")) << width;
    // Back where it was (its short name under a busy /tmp may differ).
    EXPECT_EQ(after["currentDrive"], before["currentDrive"]) << width;
    EXPECT_NE(after["currentDirectory"].substr(0, 2), "E:") << width;
    EXPECT_EQ(after["pictureFileName"], before["pictureFileName"]) << width;
  }
}

}  // namespace
}  // namespace spw
