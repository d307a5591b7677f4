// Saving and loading as a user does it: through the menu and the file
// dialog, on a drive of the test's own, files compared with the tool's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "png/png_image.h"
#include "tests/support/file_commands_run.h"

namespace spw {
namespace {

using testing::FileCommandsRun;

class LoadSave : public FileCommandsRun {};

// Each pass saves the same computed picture twice, once per format, and compares the bytes with
// files the tool makes from the same preset, size and arithmetic. The part after the loop saves
// over an existing file chosen from the list instead of typed.
TEST_F(LoadSave, SavedFilesEqualTheToolsFiles) {
  for (const char* real : {"87", "48"}) {
    // "87" starts with '8' and takes SPWDRIVE87_PATH, "48" takes SPWDRIVE_PATH. The tool gets the
    // same word through --real, so both sides of a comparison use the same setting.
    const char* program = real[0] == '8' ? SPWDRIVE87_PATH : SPWDRIVE_PATH;
    // Without emptying the drive, the files of the "87" pass would satisfy the existence checks of
    // the "48" pass, and its saves would meet the overwrite question.
    std::filesystem::remove_all(e());
    std::filesystem::create_directory(e());
    // The second name is typed in lower case, yet the file and the dumped name must both be
    // BILD.PCX.
    run(compute('A') + saveAs("BILD", false) + saveAs("bild", true) + "dump d.txt\n", program);
    toolFile("TOOL.SPW", {"--preset", "A", "--size", "800", "--real", real});
    toolFile("TOOL.PCX", {"--preset", "A", "--size", "800", "--real", real});
    ASSERT_TRUE(dir_.exists("e/BILD.SPW")) << real;
    ASSERT_TRUE(dir_.exists("e/BILD.PCX")) << real;
    EXPECT_TRUE(readE("BILD.SPW") == readE("TOOL.SPW"))
        << real << ": nothing on the screen got into the file";
    EXPECT_TRUE(readE("BILD.PCX") == readE("TOOL.PCX")) << real;
    auto d = dump("d.txt");
    EXPECT_EQ(d["pictureFileName"], "BILD.PCX") << real;
    EXPECT_EQ(d["currentDrive"], "E") << real;
  }
  // Picked from the list: BILD.PCX, BILD.SPW, ... and the question answered.
  dir_.write("e/BILD.SPW", "old");
  auto result =
      run(compute('A') + "key D\nkey S\nkey Alt-L\nkey E\nkey Alt-D\nkey Down\nkey Enter\nkey Enter\n");
  // The one notice is the overwrite question. A second would mean that the save itself had failed.
  EXPECT_EQ(notices(result.out).size(), 1u);
  // TOOL.SPW has to be made anew, because the last pass of the loop left it with the "48" result.
  toolFile("TOOL.SPW", {"--preset", "A", "--size", "800", "--real", "87"});
  EXPECT_TRUE(readE("BILD.SPW") == readE("TOOL.SPW"));
}

TEST_F(LoadSave, LoadedPicturesComeBackWhole) {
  toolFile("A.SPW", {"--preset", "S", "--size", "800", "--scheme", "7"});
  toolFile("A.PCX", {"--preset", "S", "--size", "800", "--scheme", "7"});
  const IndexedImage expected = toolPicture({"--preset", "S", "--size", "800", "--scheme", "7"});
  for (const char* name : {"A.SPW", "A.PCX"}) {
    // The pointer is parked in the bottom right corner before the shot, so it can only disturb the
    // pixels left out of the comparison below.
    run("mouse 799 599\n" + loadFrom(name) + "dump d.txt\nshot loaded.png\n");
    auto d = dump("d.txt");
    EXPECT_EQ(d["picturePresent"], "1") << name;
    EXPECT_EQ(d["scheme"], "7") << name;
    // A whole picture has no line left to compute and reports 0; the interrupted one in the next
    // test reports 201.
    EXPECT_EQ(d["nextLine"], "0") << name;
    EXPECT_EQ(d["pendingCommand"], "0") << name;
    IndexedImage loaded = shot("loaded.png");
    int differing = 0;
    // Pixels lie row by row, 800 to a row, so i % 800 is the column and i / 800 the row. The 20 x
    // 20 corner from (780, 580) is skipped for the pointer: i = 479999 is (799, 599) and does not
    // count, i = 463980 is (780, 579) and does.
    for (size_t i = 0; i < loaded.pixels.size(); ++i)
      differing += loaded.pixels[i] != expected.pixels[i] && !(i % 800 >= 780 && i / 800 >= 580);
    EXPECT_EQ(differing, 0) << name;
  }
}

TEST_F(LoadSave, AnInterruptedPictureGoesOnAfterLoading) {
  for (bool pcx : {false, true}) {
    run("interrupt 200 Space\nkey B\nkey O\n" + saveAs("HALB", pcx) + "dump saved.txt\n");
    EXPECT_EQ(dump("saved.txt")["nextLine"], "201");
    const std::string name = pcx ? "HALB.PCX" : "HALB.SPW";
    // The dump comes before the keys that continue the picture, so it shows the loaded state and
    // not the finished one.
    run("mouse 799 599\n" + loadFrom(name) +
        "dump loaded.txt\nkey Esc\nkey B\nkey B\nmouse 799 599\nshot done.png\n");
    EXPECT_EQ(dump("loaded.txt")["nextLine"], "201") << pcx;
    IndexedImage done = shot("done.png");
    // The same picture continued at once, without a file between.
    run("interrupt 200 Space\nkey B\nkey O\nkey B\nkey B\nmouse 799 599\nshot whole.png\n");
    // The reference was interrupted at the same line too, so a difference points to the way
    // through the file and not to the interruption.
    IndexedImage whole = shot("whole.png");
    int differing = 0;
    for (size_t i = 0; i < done.pixels.size(); ++i)
      differing += done.pixels[i] != whole.pixels[i] && !(i % 800 >= 780 && i / 800 >= 580);
    EXPECT_EQ(differing, 0) << pcx;
  }
}

TEST_F(LoadSave, FilesTheProgramDidNotWriteAreRefusedAndChangeNothing) {
  toolFile("GOOD.SPW", {"--preset", "A", "--size", "800"});
  toolFile("GOOD.PCX", {"--preset", "A", "--size", "800"});
  // The damaged files are made from these valid ones, with one thing changed in each, so that each
  // refusal has a single cause.
  const std::string spw = readE("GOOD.SPW"), pcx = readE("GOOD.PCX");
  std::string wrongVersion = spw;
  wrongVersion[12] = '2';
  std::string pcxWithoutMarker = pcx;
  // Offset 72 lies in the 128-byte PCX header, so the image data stay whole and only this byte can
  // cause the refusal.
  pcxWithoutMarker[72] = 'X';
  dir_.write("e/EMPTY.SPW", "");
  dir_.write("e/TEXT.SPW", "Dies ist keine Bilddatei.\r\n");
  dir_.write("e/VERSION.SPW", wrongVersion);
  dir_.write("e/CUT.SPW", spw.substr(0, spw.size() - 1000));
  dir_.write("e/CUT.PCX", pcx.substr(0, pcx.size() - 100));
  dir_.write("e/MARKER.PCX", pcxWithoutMarker);
  const std::string convert = testing::findTool("convert");
  ASSERT_FALSE(convert.empty()) << "needs ImageMagick";
  toolFile("GOOD.PNG", {"--preset", "A", "--size", "800"});
  ASSERT_EQ(
      testing::runProcess(convert, {e("GOOD.PNG"), "-type", "Palette", "PCX:" + e("FOREIGN.PCX")}).exitCode,
      0);
  // A cut PCX file gets the general notice, while one with a changed marker or from another
  // program gets the PCX notice. The table keeps these two refusals apart.
  const struct {
    const char* name;
    const char* notice;
  } cases[] = {
      {"EMPTY.SPW", "Fehler|'EMPTY.SPW' ist keine|gültige Spiralwerk-Datei !"},
      {"TEXT.SPW", "Fehler|'TEXT.SPW' ist keine|gültige Spiralwerk-Datei !"},
      {"VERSION.SPW", "Fehler|'VERSION.SPW' ist in|einer ungültigen Version !"},
      {"CUT.SPW", "Fehler|'CUT.SPW' ist keine|gültige Spiralwerk-Datei !"},
      {"CUT.PCX", "Fehler|'CUT.PCX' ist keine|gültige Spiralwerk-Datei !"},
      {"MARKER.PCX", "Fehler|'MARKER.PCX' ist keine|gültige Spiralwerk-PCX-Datei !"},
      {"FOREIGN.PCX", "Fehler|'FOREIGN.PCX' ist keine|gültige Spiralwerk-PCX-Datei !"},
  };
  for (const auto& c : cases) {
    // Both shots belong to one run and have the pointer at the same place, so every pixel can be
    // compared without leaving out a corner. The Enter after loading closes the notice, which
    // would otherwise cover the second shot.
    auto result = run("mouse 799 599\nshot before.png\ndump before.txt\n" + loadFrom(c.name) +
                      "key Enter\nmouse 799 599\nshot after.png\ndump after.txt\n");
    EXPECT_EQ(notices(result.out), std::vector<std::string>{c.notice}) << c.name;
    auto before = dump("before.txt"), after = dump("after.txt");
    for (const char* key :
         {"x1", "x2", "y1", "y2", "scheme", "iterLimit", "depth", "nextLine", "picturePresent"})
      EXPECT_EQ(before[key], after[key]) << c.name << " " << key;
    EXPECT_TRUE(shot("before.png").pixels == shot("after.png").pixels) << c.name;
  }
}

TEST_F(LoadSave, AnUnreadableFileCannotBeOpened) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  toolFile("LOCKED.SPW", {"--preset", "A", "--size", "800"});
  // Only the file loses its permissions, not the directory, so the dialog can still find the name
  // and the failure comes at opening.
  std::filesystem::permissions(e("LOCKED.SPW"), std::filesystem::perms::none);
  auto result = run(loadFrom("LOCKED.SPW") + "key Enter\n");
  EXPECT_EQ(notices(result.out),
            std::vector<std::string>{"Fehler|'LOCKED.SPW' kann|nicht geöffnet werden !"});
}

TEST_F(LoadSave, SaveFaultsLeaveTheOldFileAsItWas) {
  const std::string old = "the old picture, which must survive";
  const struct {
    const char* fault;
    const char* notice;
  } cases[] = {
      {"fs readonly E\n", "Fehler|Diskette ist schreibgeschützt !|"},
      {"fs full E 1000\n", "Fehler|Kein Speicherplatz mehr auf|der Diskette/Festplatte !"},
      {"fs ioerror write\n", "Fehler|Fehler 101 beim Speichern von |'ALT.PCX' !"},
      {"fs notready E\n", "Fehler|Laufwerk E ist nicht bereit !|"},
  };
  // The three Enters confirm the dialog, the overwrite question and the error notice, in that
  // order.
  for (const auto& c : cases) {
    dir_.write("e/ALT.PCX", old);
    // The fault comes once the name is typed, just before OK.
    auto result = run(compute('A') + "key D\nkey P\nkey Alt-L\nkey E\nkey Tab\ntype ALT\n" + c.fault +
                      "key Enter\nkey Enter\nkey Enter\n");
    // The question comes first: the fault is reported only after the user has agreed to overwrite.
    const std::vector<std::string> expected = {
        "Hinweis|Datei 'ALT.PCX' bereits vorhanden !|Alte Datei überschreiben ?", c.notice};
    EXPECT_EQ(notices(result.out), expected) << c.fault;
    EXPECT_EQ(readE("ALT.PCX"), old) << c.fault;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(e()))
      left.push_back(entry.path().filename());
    // One entry is expected, so the unspecified order of directory_iterator does not matter; a
    // temporary file would be a second entry.
    EXPECT_EQ(left, std::vector<std::string>{"ALT.PCX"}) << c.fault << ": no temporary left over";
  }
}

}  // namespace
}  // namespace spw
