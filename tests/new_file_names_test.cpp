// The name of a new picture or print file must have the form of a DOS name:
// one with an empty base (".PRN", ".SPW"), a blank or a second point is
// refused in the file dialog with "Ungültige Pfadangabe !" before anything
// is written. A name longer than 8 + 3 is cut as before, and a wildcard
// still meets the save's own error.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_names.h"
#include "tests/support/file_commands_run.h"
#include "tests/support/print_run.h"

namespace spw {
namespace {

const std::string kRefused = "Fehler|Ungültige Pfadangabe !|Eingabe korrigieren ?";

TEST(NewFileNames, TheFormOfADosNameWithWildcardsCountingAsCharacters) {
  const struct {
    const char* name;
    bool form;
  } cases[] = {
      {"BILD.SPW", true}, {"EINSEHRL.SPW", true},   {"A", true},          {"BILD*.SPW", true},
      {"*.PRN", true},    {"BILD?.PCX", true},      {".PRN", false},      {".SPW", false},
      {"", false},        {"EIN SEHR.SPW", false},  {" BILD.SPW", false}, {"BILD.S W", false},
      {"A.B.C", false},   {"ABCDEFGHI.SPW", false}, {"BILD.", false},
  };
  for (const auto& c : cases) EXPECT_EQ(hasDosNameForm(c.name), c.form) << c.name;
}

// The boxes the program showed, as "TITLE|LINE1|LINE2".
std::vector<std::string> shownNotices(const std::string& out) {
  std::vector<std::string> found;
  for (size_t at = out.find("notice "); at != std::string::npos; at = out.find("notice ", at + 1)) {
    if (at > 0 && out[at - 1] != '\n') continue;
    const size_t end = out.find('\n', at);
    found.push_back(out.substr(at + 7, end - at - 7));
  }
  return found;
}

// Everything in a directory, by host name.
std::vector<std::string> entries(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class SaveNames : public testing::FileCommandsRun {};

TEST_F(SaveNames, ANameThatIsNoDosNameIsRefusedBeforeAnythingIsWritten) {
  const struct {
    const char* typed;
    bool pcx;
    std::vector<std::string> notices;
    std::vector<std::string> files;  // on drive E afterwards
  } cases[] = {
      {".SPW", false, {kRefused}, {}},
      {".PCX", true, {kRefused}, {}},
      {"Ein sehr langer Name.spw", false, {kRefused}, {}},
      {"BILD.S W", true, {kRefused}, {}},
      {"A.B.C", false, {kRefused}, {}},
      // Not refused: the cut to 8 + 3, and a wildcard with the save's error.
      {"EinSehrLangerName.spw", false, {}, {"EINSEHRL.SPW"}},
      {"BILD*.SPW", false, {"Fehler|Fehler 3 beim Speichern von |'BILD*.SPW' !"}, {}},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(e());
    std::filesystem::create_directory(e());
    // Abbruch at the question, then at the dialog.
    const auto result = run(compute('A') + saveAs(c.typed, c.pcx) + "key Esc\nkey Esc\n");
    EXPECT_EQ(shownNotices(result.out), c.notices) << c.typed;
    EXPECT_EQ(entries(e()), c.files) << c.typed;
  }
}

// Ok at the question goes back into the name field with the faulty text,
// which can then be mended.
TEST_F(SaveNames, OkAtTheQuestionGoesBackToTheTextTyped) {
  const auto result =
      run(compute('A') + saveAs(".SPW", false) + "key Enter\nkey Backspace\nkey Backspace\nkey Backspace\n" +
          "key Backspace\ntype BILD\nkey Enter\ndump d.txt\n");
  EXPECT_EQ(shownNotices(result.out), std::vector<std::string>{kRefused});
  EXPECT_EQ(entries(e()), std::vector<std::string>{"BILD.SPW"});
  EXPECT_EQ(dump("d.txt").at("pictureFileName"), "BILD.SPW");
}

class PrintNames : public testing::PrintRun {
 protected:
  void SetUp() override {
    PrintRun::SetUp();
    configure({640, "Epson9", 6, {}});
    dir_.write("script.txt", "");
    before_ = entries(dir_.path());
  }
  std::vector<std::string> before_;
};

// Without a picture file name the dialog suggests ".PRN"; Enter takes it.
TEST_F(PrintNames, TheSuggestedNameWithoutABaseIsRefused) {
  const auto result =
      drive(computeAndOpenPrintDialog() + "key Enter\nkey Enter\nkey Esc\nkey Esc\ndump d.txt\n");
  EXPECT_EQ(shownNotices(result.out), std::vector<std::string>{kRefused});
  auto after = entries(dir_.path());
  after.erase(std::remove(after.begin(), after.end(), "d.txt"), after.end());
  EXPECT_EQ(after, before_) << "no print file, no temporary";
}

// Abbruch at the question keeps the suggested name, and OK refuses it again.
TEST_F(PrintNames, OkAfterAbbruchAtTheQuestionRefusesTheNameAgain) {
  const auto result = drive(computeAndOpenPrintDialog() +
                            "key Enter\nkey Enter\nkey Esc\nkey O\nkey Esc\nkey Esc\ndump d.txt\n");
  EXPECT_EQ(shownNotices(result.out), (std::vector<std::string>{kRefused, kRefused}));
  auto after = entries(dir_.path());
  after.erase(std::remove(after.begin(), after.end(), "d.txt"), after.end());
  EXPECT_EQ(after, before_);
}

TEST_F(PrintNames, ATypedNameWithABlankIsRefused) {
  std::filesystem::create_directory(dir_.file("e"));
  const auto result =
      drive(computeAndOpenPrintDialog() +
                "key Enter\nkey Alt-L\nkey E\nkey Tab\ntype MEIN DRUCK\nkey Enter\nkey Esc\nkey Esc\n",
            SPWDRIVE87_PATH, {"--drive", "E=" + dir_.file("e")});
  EXPECT_EQ(shownNotices(result.out), std::vector<std::string>{kRefused});
  EXPECT_EQ(entries(dir_.file("e")), std::vector<std::string>{});
}

}  // namespace
}  // namespace spw
