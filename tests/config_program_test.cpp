// The configuration faults as a user meets them: the real programs started
// in a directory with a written SPIRWERK.CFG, no display needed.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/codepage437.h"
#include "tests/support/temp_dir.h"

namespace spw {
namespace {

using testing::runProcess;
using testing::TempDir;

// Entries with "=" set a variable; the bare names are the ones the program has to do without, so
// that no run finds a display to open a window on.
const std::vector<std::string> kNoDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                             "SDL_AUDIODRIVER=dummy"};

// The literals here are UTF-8 while the configuration is read in code page 437, hence the
// conversion. The expected outputs stay in UTF-8, which is how the programs print.
std::string crlf(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (std::string_view line : lines) out += utf8ToCp437(line) + "\r\n";
  return out;
}

// Gives each resolution a driver. Without these lines a file ends in the missing driver message,
// so the cases that look for another fault put them first and let a later line override them where
// needed.
const std::string kDrivers = crlf({"DriverNr640x480=1", "DriverNr800x600=2", "DriverNr1024x768=3"});
// Printed before the contents are judged, so it precedes the message of every fault found inside
// the file.
const std::string kLoading = "\nLade die Konfigurationsdatei :\"SPIRWERK.CFG\"\n\n";

// The parameter is the path of the program under test; each test below runs once for every path
// given at the end.
class ConfigProgram : public ::testing::TestWithParam<const char*> {
 protected:
  testing::ProcessResult start(const TempDir& dir) {
    return runProcess(GetParam(), {}, dir.path(), kNoDisplay);
  }
};

TEST_P(ConfigProgram, EveryFaultPrintsItsMessageAndStops) {
  // Each file has one fault to report, and the output must match to the last character. The first
  // case shows that 800 is the default resolution; the last one shows that driver number 0 counts
  // as none, for 1024 has a line but is still reported.
  const struct {
    std::string file;
    std::string output;
  } cases[] = {
      {crlf({"; nur Kommentare", "", "ohne Gleichheitszeichen"}),
       "Für die gewünschte Startauflösung (800 Punkte) ist keine Treibernummer\nangegeben !\n\n"
       "Bitte tragen Sie die entsprechende Treibernummer in der Datei \"SPIRWERK.CFG\"\n"
       "ein oder ändern Sie dort den Wert für die Startauflösung.\n"},
      {crlf({"SPIRWERK.CFG=1.4"}) + kDrivers, "Ungültige Version von SPIRWERK.CFG !\n\n"},
      {kDrivers + crlf({"DriverNr640x480=44"}),
       "Fehler bei der Angabe von \"DriverNr640x480\" !\nGültige Werte sind: 0...43.\n\n"},
      {kDrivers + crlf({"FarbMode=3 "}),
       "Fehler bei der Angabe von \"FarbMode\" !\nGültige Werte sind: 1...24.\n\n"},
      {kDrivers + crlf({"STARTAUFL=1280"}),
       "Fehler bei der Angabe der Startauflösung !\nGültige Werte sind: 640, 800, 1024.\n\n"},
      {kDrivers + crlf({"ERWEITERUNG=.spw"}),
       "Ungültige Angabe der Dateinamenserweiterungsvorgabe !\n"
       "Es darf nur die reine Erweiterung (ohne Punkt) angegeben werden.\n\n"},
      {kDrivers + crlf({"*Drucker=Epson 9"}),
       "Fehler bei der Angabe des Druckertyps !\n"
       "Mögliche Typen sind: Epson9, Epson24, IBMpro9, IBMpro24, Keiner.\n\n"},
      {kDrivers + crlf({"GeraetCOM2=/dev/ttyUSB0,9600,DSR"}),
       "Fehler bei der Angabe von \"GeraetCOM2\" !\n"
       "Gültige Werte sind: Gerätedatei[,Baudrate[,XONXOFF|RTSCTS|KEIN]].\n\n"},
      // Lines with a lone LF keep their last character: 1024 is read, not 102.
      {"STARTAUFL=1024\nDriverNr1024x768=0\nDriverNr800x600=2\n",
       "Für die gewünschte Startauflösung (1024 Punkte) ist keine Treibernummer\nangegeben !\n\n"
       "Bitte tragen Sie die entsprechende Treibernummer in der Datei \"SPIRWERK.CFG\"\n"
       "ein oder ändern Sie dort den Wert für die Startauflösung.\n"},
  };
  for (const auto& c : cases) {
    // A new directory for each case, so that no file of an earlier one can be found.
    TempDir dir;
    dir.write("SPIRWERK.CFG", c.file);
    auto result = start(dir);
    EXPECT_EQ(result.exitCode, 1) << c.output;
    EXPECT_EQ(result.out, kLoading + c.output);
  }
}

TEST_P(ConfigProgram, TheNameIsFoundWithoutRegardToCase) {
  TempDir dir;
  // The wrong version serves to stop the program straight after loading. The loading line shows
  // the name as it stands in the directory, the fault message the fixed spelling in capitals.
  dir.write("spirwerk.cfg", crlf({"SPIRWERK.CFG=2.0"}));
  auto result = start(dir);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out,
            "\nLade die Konfigurationsdatei :\"spirwerk.cfg\"\n\nUngültige Version von SPIRWERK.CFG !\n\n");
}

TEST_P(ConfigProgram, AFileThatCannotBeOpened) {
  TempDir dir;
  // A directory of that name is found by the search but cannot be read as a file. Unlike a file
  // without read permission, it works the same for root.
  std::filesystem::create_directory(dir.file("Spirwerk.Cfg"));
  auto result = start(dir);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out,
            "\nLade die Konfigurationsdatei :\"Spirwerk.Cfg\"\n\nKann SPIRWERK.CFG nicht öffnen.\n");
}

TEST_P(ConfigProgram, TheProgramsDirectoryComesSecondAndMissingFileIsNamed) {
  // A copy of the program in a directory of its own, started elsewhere.
  TempDir home, elsewhere;
  std::string name = std::filesystem::path(GetParam()).filename().string();
  // Mind the names: "home" is the directory the program lies in, while HOME is set to "user"
  // below.
  std::string program = home.file(name);
  std::filesystem::copy_file(GetParam(), program);
  // A home of its own, so that no configuration of the user's is found; the
  // message names every place searched.
  TempDir user;
  std::vector<std::string> environment = kNoDisplay;
  environment.insert(environment.end(), {"HOME=" + user.path(), "XDG_CONFIG_HOME"});
  auto result = runProcess(program, {}, elsewhere.path(), environment);
  EXPECT_EQ(result.exitCode, 1);
  // The last place is ../share/spiralwerk seen from the program's directory: a program in /tmp/a
  // looks in /tmp/share/spiralwerk. The message also names the program as it was started, hence
  // the use of name.
  EXPECT_EQ(result.out,
            "\nDie Konfigurationsdatei \"SPIRWERK.CFG\" konnte nicht gefunden werden !\n"
            "Bitte erstellen Sie eine Konfigurationsdatei und kopieren Sie diese in\n"
            "in das selbe Verzeichnis wie \"" +
                name + "\".\nGesucht wurde in:\n  \"" +
                std::filesystem::canonical(elsewhere.path()).string() + "/SPIRWERK.CFG\"\n  \"" +
                user.path() + "/.config/spiralwerk/SPIRWERK.CFG\"\n  \"" + home.file("SPIRWERK.CFG") +
                "\"\n  \"" + std::filesystem::path(home.path()).parent_path().string() +
                "/share/spiralwerk/SPIRWERK.CFG\"\n\n");

  // A value outside 1...2 ends the run right after loading, so no graphics start is reached.
  home.write("SPIRWERK.CFG", crlf({"Funktion=3"}));
  result = runProcess(program, {}, elsewhere.path(), kNoDisplay);
  EXPECT_EQ(result.exitCode, 1);
  // A file from the program's directory is reported with its full path, one from the current
  // directory with its bare name; the check after this relies on that difference.
  EXPECT_EQ(result.out, "\nLade die Konfigurationsdatei :\"" + home.file("SPIRWERK.CFG") +
                            "\"\n\nFehler bei der Angabe von \"Funktion\" !\nGültige Werte sind: 1...2.\n\n");
  // The current directory's file wins over the program's.
  elsewhere.write("SPIRWERK.CFG", crlf({"Funktion=0"}));
  result = runProcess(program, {}, elsewhere.path(), kNoDisplay);
  EXPECT_NE(result.out.find(":\"SPIRWERK.CFG\""), std::string::npos) << result.out;
}

TEST_P(ConfigProgram, AValidFileGoesOnToTheGraphicsStart) {
  TempDir dir;
  dir.write("SPIRWERK.CFG", kDrivers);
  auto result = start(dir);
  EXPECT_EQ(result.exitCode, 1);
  // The exit code is 1 here too, as graphics cannot start without a display. Only the text shows
  // that the configuration was accepted.
  EXPECT_EQ(result.out, kLoading + "Fehler beim Installieren des BGI-Treibers VGA256c.\n");
}

TEST_P(ConfigProgram, AWorkingDirectoryThatDoesNotExistIsReported) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("Bilder"));
  // The missing directory is reported but does not stop the program: the graphics message still
  // follows.
  dir.write("SPIRWERK.CFG", kDrivers + crlf({"STARTVERZ=C:\\gibt\\es\\nicht"}));
  auto result = start(dir);
  EXPECT_EQ(
      result.out,
      kLoading + "Ungültiges Arbeitsverzeichnis!\nFehler beim Installieren des BGI-Treibers VGA256c.\n");
  // A directory given relative to the current one, in other letters.
  dir.write("SPIRWERK.CFG", kDrivers + crlf({"STARTVERZ=BILDER"}));
  result = start(dir);
  EXPECT_EQ(result.out, kLoading + "Fehler beim Installieren des BGI-Treibers VGA256c.\n");
}

// The order of the two paths matters, as the names below are chosen by index.
INSTANTIATE_TEST_SUITE_P(BothPrograms, ConfigProgram, ::testing::Values(SPIRWK87_PATH, SPIRWERK_PATH),
                         [](const auto& info) {
                           // Test names must be unique within the suite, so a third program would
                           // need a name of its own here.
                           return info.index == 0 ? std::string("spirwk87") : "spirwerk";
                         });

}  // namespace
}  // namespace spw
