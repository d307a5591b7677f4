// The DOS drives on a real temporary tree, mapped as drive E: (and more):
// placement and lookup, names, what is listed, limits, free space and the
// safe replace of a saved file.
#include "platform/dos_drives.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/codepage437.h"
#include "platform/dos_files.h"
#include "tests/support/temp_dir.h"

namespace spw {
namespace {

namespace fs = std::filesystem;
using namespace dosfault;
using testing::TempDir;

// Builds a host tree for each fixture test, lets a DosDrives start inside it, and compares what
// DOS paths give with what then stands on the host. A test lays out its files first, calls
// startIn, and goes on through the helpers, which turn UTF-8 into code page 437 and make a fault a
// number or a text such as "fault 2". The working directory belongs to the whole process and moves
// with the DOS one, so the fixture saves it before a test and restores it afterwards. Disk errors
// that a real tree cannot give on demand are set through drives_.faults().
bool runsAsRoot() {
  return geteuid() == 0;
}
// A macro and not a function: GTEST_SKIP returns from the function it stands in, so inside a
// helper it would leave the helper and the test would run on.
#define SKIP_AS_ROOT() \
  if (runsAsRoot()) GTEST_SKIP() << "root may read, enter and write everything: nothing is refused"

class DosDrivesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = currentDirectory();
    // The canonical form has no links in it, as the path the system reports for the working
    // directory; without it the comparisons with processDirectory() would fail where the temporary
    // folder is reached through a link.
    tree_ = fs::canonical(temp_.path()).string();
  }
  void TearDown() override {
    // Goes back first, so that the process no longer stands in the tree when that is removed.
    changeDirectory(before_);
    // Give back what a test took away, so that the tree can be removed.
    std::error_code error;
    // The iterator enters a directory on the increment, after the loop body has given the rights
    // back, so closed directories are reached as well. symlink_status keeps links out: their
    // targets are not touched. Errors go into the code and do not throw.
    for (fs::recursive_directory_iterator it(temp_.path(), error), end; it != end; it.increment(error))
      if (it->symlink_status(error).type() == fs::file_type::directory)
        fs::permissions(it->path(), fs::perms::owner_all, error);
  }

  // The empty path is the tree itself without a slash at the end, the form in which the working
  // directory is reported.
  std::string host(const std::string& path) const { return path.empty() ? tree_ : tree_ + "/" + path; }
  void dir(const std::string& path) { fs::create_directories(host(path)); }
  void file(const std::string& path, const std::string& bytes = "x") { temp_.write(path, bytes); }
  std::string read(const std::string& path) const { return temp_.read(path); }

  // Starts in a host directory below the tree, which is drive E: unless
  // other drives are given.
  void startIn(const std::string& path, std::map<char, std::string> drives = {}) {
    // The move comes before start(), which is given no start directory and takes the one of the
    // process.
    ASSERT_EQ(chdir(host(path).c_str()), 0) << path;
    // An empty map stands for the usual drive E: here; a test that wants the mapping made without
    // a map calls drives_.start() itself.
    if (drives.empty()) drives = {{'E', tree_}};
    drives_.start(drives);
  }
  // Drive 0 asks for the current drive. A fault comes back as text, so a comparison with a path
  // fails and shows its number.
  std::string current(char drive = 0) {
    std::string path;
    int fault = drives_.currentDirectory(drive, path);
    return fault ? "fault " + std::to_string(fault) : cp437ToUtf8(path);
  }
  // The names a search finds, which must end normally.
  std::vector<std::string> names(const std::string& pattern, bool withDirectories = true) {
    // A search that ran through ends with kNoMoreFiles, not with 0; the entries come in the order
    // the search gives them, so the tests check the sorting too.
    std::vector<DosEntry> found;
    EXPECT_EQ(drives_.search(utf8ToCp437(pattern), withDirectories, found), kNoMoreFiles) << pattern;
    std::vector<std::string> out;
    // A backslash at the end marks a directory: the dot entries of a subdirectory appear as ".\"
    // and "..\".
    for (const DosEntry& entry : found)
      out.push_back(cp437ToUtf8(entry.name) + (entry.directory ? "\\" : ""));
    return out;
  }
  // The expected fault is checked here and also returned as text, so a caller can pin down both
  // the constant and its number: kFileNotFound gives "fault 2".
  std::string load(const std::string& name, int expectedFault = 0) {
    std::unique_ptr<ByteSource> source;
    int fault = drives_.openForReading(utf8ToCp437(name), source);
    EXPECT_EQ(fault, expectedFault) << name;
    if (fault) return "fault " + std::to_string(fault);
    // One read is enough for the few bytes the tests write; the buffer is then cut to the count
    // that came.
    std::string bytes(1000, '\0');
    IoResult got = source->read(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(got.error, 0);
    bytes.resize(got.count);
    return bytes;
  }
  // Writes a file the way a save does; the fault of the creation, else of
  // the commit (-1 for a full disk).
  int save(const std::string& name, const std::string& bytes) {
    // Leaving before commit() destroys the writer uncommitted, which keeps the old file.
    std::unique_ptr<DosFileWriter> writer;
    if (int fault = drives_.createForWriting(utf8ToCp437(name), writer)) return fault;
    IoResult wrote = writer->write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (wrote.error) return wrote.error;
    // A full disk is no error code but a short count, so it has to be told apart from success by
    // comparing the sizes.
    if (wrote.count < bytes.size()) return -1;
    DosFileWriter::CommitResult result = writer->commit();
    // A commit may also fail without a fault number; that counts as a full disk here.
    return result.ok ? 0 : result.error ? result.error : -1;
  }
  // Every name in a host directory, hidden ones too.
  std::vector<std::string> hostNames(const std::string& path) const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(host(path))) out.push_back(entry.path().filename());
    // Directory iteration has no fixed order, so the names are sorted by bytes before they are
    // compared.
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::string processDirectory() { return fs::current_path().string(); }

  // Declared first and so destroyed last: the drives are gone before the temporary tree is.
  TempDir temp_;
  std::string tree_, before_;
  DosDrives drives_;
};

// The steps run as one chain, each from where the one before it ended. A step that fails must
// leave both the DOS directory and that of the process where they were, which is why the failing
// rows repeat the path of the row above.
TEST_F(DosDrivesTest, DirectoriesAreFoundByTheirDosNamesInAnyCase) {
  dir("Bilder/Alt");
  dir("langes Verzeichnis/Ölbilder 2024");
  startIn("Bilder");
  EXPECT_EQ(drives_.currentDrive(), 'E');
  EXPECT_EQ(current(), "E:\\BILDER");
  EXPECT_EQ(cp437ToUtf8(drives_.startDirectory()), "E:\\BILDER");
  EXPECT_EQ(drives_.startHostDirectory(), host("Bilder"));

  const struct {
    std::string path;
    int fault;
    std::string after;  // the current directory afterwards
    std::string hostPath;
  } steps[] = {
      {"e:\\bilder\\alt", 0, "E:\\BILDER\\ALT", "Bilder/Alt"},
      {"..", 0, "E:\\BILDER", "Bilder"},
      {"Alt\\..\\.\\ALT", 0, "E:\\BILDER\\ALT", "Bilder/Alt"},
      {"\\", 0, "E:\\", ""},
      {"..", kPathNotFound, "E:\\", ""},
      {"E:\\..", kPathNotFound, "E:\\", ""},
      {"BILDER\\FEHLT", kPathNotFound, "E:\\", ""},
      {"LANGES~1\\ölbild~1", 0, "E:\\LANGES~1\\ÖLBILD~1", "langes Verzeichnis/Ölbilder 2024"},
      {"\\langes Verzeichnis", kPathNotFound, "E:\\LANGES~1\\ÖLBILD~1", "langes Verzeichnis/Ölbilder 2024"},
      {"E:\\BILDER\\", 0, "E:\\BILDER", "Bilder"},
      {"E:\\BIL*", kPathNotFound, "E:\\BILDER", "Bilder"},
      {"Q:\\", kInvalidDrive, "E:\\BILDER", "Bilder"},
      {"A:\\", kNotReady, "E:\\BILDER", "Bilder"},
      {"", kPathNotFound, "E:\\BILDER", "Bilder"},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(drives_.changeDirectory(utf8ToCp437(step.path)), step.fault) << step.path;
    EXPECT_EQ(current(), step.after) << step.path;
    EXPECT_EQ(processDirectory(), host(step.hostPath)) << "the process follows, after " << step.path;
  }
  std::string hostPath;
  // Aliases lead back to the long host names. A relative path counts from the current directory,
  // which the last steps left at E:\BILDER, so ALT is Bilder/Alt.
  EXPECT_EQ(drives_.hostPathOf(utf8ToCp437("E:\\langes~1\\ÖLBILD~1"), hostPath), 0);
  EXPECT_EQ(hostPath, host("langes Verzeichnis/Ölbilder 2024"));
  EXPECT_EQ(drives_.hostPathOf("ALT", hostPath), 0);
  EXPECT_EQ(hostPath, host("Bilder/Alt"));
  EXPECT_EQ(drives_.hostPathOf("E:\\NICHT\\DA", hostPath), kPathNotFound);
}

TEST_F(DosDrivesTest, EachDriveHasItsOwnCurrentDirectory) {
  dir("e/Bilder");
  dir("f/Neu/Tief");
  // The process starts in the tree, which is above both mapped roots and inside neither.
  startIn("", {{'E', host("e")}, {'F', host("f")}});
  // A: and B: count as existing though no disk is in them; the letter may be given in lower case.
  EXPECT_TRUE(drives_.driveExists('A') && drives_.driveExists('b') && drives_.driveExists('C'));
  EXPECT_FALSE(drives_.driveExists('G'));
  EXPECT_EQ(drives_.currentDrive(), 'C') << "the tree lies on neither mapped drive";

  ASSERT_EQ(drives_.changeDirectory("E:\\BILDER"), 0);
  // Without a backslash after the colon the path counts from F:'s own directory, and changing to
  // it makes F: the current drive as well.
  ASSERT_EQ(drives_.changeDirectory("F:NEU\\TIEF"), 0);
  EXPECT_EQ(drives_.currentDrive(), 'F');
  EXPECT_EQ(drives_.changeDrive('e'), 0);
  EXPECT_EQ(current(), "E:\\BILDER");
  EXPECT_EQ(current('F'), "F:\\NEU\\TIEF");
  EXPECT_EQ(processDirectory(), host("e/Bilder"));
  // ".." is taken from NEU\TIEF on F:, although E: is current at this point.
  EXPECT_EQ(drives_.changeDirectory("F:.."), 0);
  EXPECT_EQ(current(), "F:\\NEU");
  // An unmapped letter and a drive that is not ready give different faults, and neither moves the
  // current drive.
  EXPECT_EQ(drives_.changeDrive('G'), kInvalidDrive);
  EXPECT_EQ(drives_.changeDrive('A'), kNotReady);
  EXPECT_EQ(current(), "F:\\NEU");

  // A directory that vanished leaves its nearest existing ancestor.
  ASSERT_EQ(drives_.changeDirectory("TIEF"), 0);
  // Removed behind the drives' back with TIEF as the current directory: NEU is gone too, so the
  // root is the nearest one left. The process is expected there as well, while E: keeps its own
  // directory.
  fs::remove_all(host("f/Neu"));
  EXPECT_EQ(current(), "F:\\");
  EXPECT_EQ(processDirectory(), host("f"));
  EXPECT_EQ(current('E'), "E:\\BILDER");
}

TEST_F(DosDrivesTest, AHostPathBelongsToTheDriveWithTheLongestRoot) {
  dir("home/anna/Bilder");
  // Both roots contain the start. D:'s is the longer one, so the path is D:\BILDER and C: stays at
  // its root.
  startIn("home/anna/Bilder", {{'C', tree_}, {'D', host("home/anna")}});
  EXPECT_EQ(current(), "D:\\BILDER");
  EXPECT_EQ(current('C'), "C:\\");
  EXPECT_EQ(drives_.changeDirectory("C:\\HOME\\ANNA"), 0);
  EXPECT_EQ(current(), "C:\\HOME\\ANNA") << "the same directory by another drive";

  // Unmapped: C: is the host's root and D: the home directory.
  const char* home = std::getenv("HOME");
  // A copy is needed, because the pointer from getenv may no longer hold once setenv has changed
  // the variable.
  std::string savedHome = home ? home : "";
  setenv("HOME", host("home/anna").c_str(), 1);
  ASSERT_EQ(chdir(host("home/anna/Bilder").c_str()), 0);
  drives_.start();
  // Put back before anything is checked, so that a failed check cannot leave the changed value
  // behind; a variable that was not set is removed, not set to empty.
  if (home)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");
  EXPECT_EQ(current(), "D:\\BILDER");
  EXPECT_EQ(drives_.changeDirectory("C:\\"), 0);
  EXPECT_EQ(processDirectory(), "/");
}

TEST_F(DosDrivesTest, TheStartIsTheDeepestDirectoryThatFits) {
  // E:\ and seven names of eight make 65 characters; the eighth does not fit.
  std::string deep;
  // Gives ABCDEFG1/ABCDEFG2/ up to ABCDEFG9, nine names of eight characters.
  for (int i = 0; i < 9; ++i) deep += (i ? "/" : "") + std::string("ABCDEFG") + char('1' + i);
  dir(deep);
  startIn(deep);
  // Seven names and the six slashes between them: 7 * 9 - 1 = 62 characters, and 65 with "E:\" in
  // front. An eighth name would add nine and make 74.
  std::string fits = deep.substr(0, 7 * 9 - 1);
  std::string dosFits = fits;
  std::replace(dosFits.begin(), dosFits.end(), '/', '\\');
  EXPECT_EQ(current(), "E:\\" + dosFits);
  EXPECT_EQ(current().size(), 65u);
  EXPECT_EQ(drives_.startDirectory().size(), 65u);
  EXPECT_EQ(drives_.startHostDirectory(), host(deep)) << "kept for the exit";
  EXPECT_EQ(processDirectory(), host(fits));
  EXPECT_EQ(drives_.changeDirectory("ABCDEFG8"), kPathNotFound);

  // Exactly 66 characters can be entered, 67 not.
  dir(deep.substr(0, 6 * 9 - 1) + "/ABCDEF.HI");
  // Six names with their separators take 53 characters, and "E:\" makes 56. A backslash and
  // ABCDEF.HI add 10 and give 66; ABCDEFG.HI is one longer and gives 67.
  dir(deep.substr(0, 6 * 9 - 1) + "/ABCDEFG.HI");
  ASSERT_EQ(drives_.changeDirectory(".."), 0);
  EXPECT_EQ(drives_.changeDirectory("ABCDEF.HI"), 0);
  EXPECT_EQ(current().size(), kMaxDosDirectory);
  EXPECT_EQ(drives_.changeDirectory("..\\ABCDEFG.HI"), kPathNotFound);
  std::vector<DosEntry> found;
  // The directory exists on the host, but its DOS path would have 74 characters, so a search may
  // not go there either.
  EXPECT_EQ(drives_.search(drives_.startDirectory() + "\\ABCDEFG8\\*.*", true, found), kPathNotFound);
}

TEST_F(DosDrivesTest, ALoopOfLinksEndsAtTheLengthOfADirectory) {
  dir("Ring");
  // The target ".." counts from Ring, so the link leads back to the tree and the path could grow
  // without end.
  fs::create_directory_symlink("..", host("Ring/zurueck"));
  fs::create_symlink("selbst", host("selbst"));
  startIn("");
  EXPECT_EQ(names("*.*"), (std::vector<std::string>{"RING\\"})) << "a link to itself is no entry";
  int steps = 0;
  while (drives_.changeDirectory(steps % 2 ? "ZURUECK" : "RING") == 0) ++steps;
  // "E:\RING\ZURUECK\..." grows by 5 and by 8 characters in turn.
  EXPECT_EQ(steps, 9);
  EXPECT_LE(current().size(), kMaxDosDirectory);
  // The lengths run 7, 15, 20, 28, 33, 41, 46, 54, 59. The tenth step would add "\ZURUECK" and
  // reach 67, one more than may be.
  EXPECT_GT(current().size() + (steps % 2 ? 8 : 5), kMaxDosDirectory);
  EXPECT_EQ(names("*.*"), (std::vector<std::string>{".\\", "..\\", "ZURUECK\\"}));
}

// A link counts as what it points to: links to a file and to a directory are used under their own
// names, while a dangling one, one to a device, a pipe and a socket do not show up.
TEST_F(DosDrivesTest, HiddenAndOtherThanFilesAndDirectoriesAreNeitherListedNorOpened) {
  dir("Bilder");
  dir(".versteckt");
  file("bild.spw", "alt");
  file(".profil");
  file(".SPW");
  fs::create_symlink("bild.spw", host("zeiger.spw"));
  fs::create_directory_symlink("Bilder", host("ordner"));
  fs::create_symlink("fehlt.spw", host("weg.spw"));
  fs::create_symlink("/dev/null", host("geraet.spw"));
  ASSERT_EQ(mkfifo(host("rohr.spw").c_str(), 0644), 0);
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socketPath = host("dose.spw");
  // The path has to fit the fixed array of the address with a zero after it, which the empty
  // initializer has already put there.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
  // Binding is what makes the socket's file in the tree; closing the descriptor leaves the file in
  // place.
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(sock);
  startIn("");

  EXPECT_EQ(names("*.*"), (std::vector<std::string>{"BILD.SPW", "BILDER\\", "ORDNER\\", "ZEIGER.SPW"}));
  EXPECT_EQ(load("ZEIGER.SPW"), "alt");
  EXPECT_EQ(drives_.changeDirectory("ORDNER"), 0);
  // The DOS path keeps the name of the link, not that of its target.
  EXPECT_EQ(current(), "E:\\ORDNER");
  EXPECT_EQ(names("*.*"), (std::vector<std::string>{".\\", "..\\"}));
  ASSERT_EQ(drives_.changeDirectory("\\"), 0);

  for (std::string name : {"weg.spw", "geraet.spw", "rohr.spw", "dose.spw"}) {
    // Reading reports these names as not found, yet writing is denied: a host entry holds the
    // name, and a save must not take its place.
    EXPECT_EQ(load(name, kFileNotFound), "fault 2");
    EXPECT_EQ(save(name, "neu"), kAccessDenied) << name << " is never replaced";
  }
  EXPECT_TRUE(fs::is_symlink(host("weg.spw")));
  // Nor was the file created that the dangling link points to.
  EXPECT_FALSE(fs::exists(host("fehlt.spw")));
  EXPECT_TRUE(fs::is_fifo(host("rohr.spw")));
  for (std::string name : {".profil", ".SPW", ".versteckt"}) {
    // A leading point makes no valid DOS name, so the fault is path not found and not file not
    // found.
    EXPECT_EQ(load(name, kPathNotFound), "fault 3");
    EXPECT_EQ(drives_.changeDirectory(name), kPathNotFound);
  }
  EXPECT_EQ(load("BILDER", kAccessDenied), "fault 5") << "a directory is no file";
  EXPECT_EQ(save("BILDER", "x"), kAccessDenied);
}

TEST_F(DosDrivesTest, LongAndMixedCaseNamesAreReachedThroughTheirAliases) {
  file("Langer Dateiname.spw", "lang");
  file("LANGER~1.SPW", "echt");
  file("bild.spw", "klein");
  file("BILD.SPW", "gross");
  file("Übersicht.pcx", "über");
  file("ärger.spw", "ärger");
  startIn("");
  // Sorted by the bytes of code page 437, where the umlauts come after the plain letters.
  // LANGER~1.SPW is a real file and keeps its name, so the long name has to take ~2.
  EXPECT_EQ(names("*.*"), (std::vector<std::string>{"BILD.SPW", "BILD~1.SPW", "LANGER~1.SPW", "LANGER~2.SPW",
                                                    "ÄRGER.SPW", "ÜBERSI~1.PCX"}));
  EXPECT_EQ(load("langer~2.spw"), "lang");
  EXPECT_EQ(load("LANGER~1.SPW"), "echt");
  EXPECT_EQ(load("Bild~1.Spw"), "klein");
  EXPECT_EQ(load("bild.spw"), "gross") << "a typed name opens the entry of that DOS name";
  EXPECT_EQ(load("ÄRGER.SPW"), "ärger");
  EXPECT_EQ(load("übersi~1.pcx"), "über");
  EXPECT_EQ(load("Übersicht.pcx", kPathNotFound), "fault 3");
  EXPECT_EQ(load("BILD*.SPW", kPathNotFound), "fault 3") << "never a pattern";
  // A valid name that is missing gives file not found; the invalid ones above give path not found.
  EXPECT_EQ(load("NEU.SPW", kFileNotFound), "fault 2");

  // Overwritten through an alias, the host name stays; a new file takes the
  // name as typed; only valid 8.3 names are created.
  EXPECT_EQ(save("LANGER~2.SPW", "neu lang"), 0);
  EXPECT_EQ(read("Langer Dateiname.spw"), "neu lang");
  EXPECT_EQ(save("Neu.spw", "neu"), 0);
  EXPECT_EQ(read("Neu.spw"), "neu");
  // Some of these are not valid 8.3 names; the last two carry a drive or a directory, which a save
  // does not take with the name.
  for (std::string bad : {"*.SPW", ".SPW", "ABCDEFGHI.SPW", "A?.SPW", "E:\\X.SPW", "SUB\\X.SPW"})
    EXPECT_EQ(save(bad, "x"), kPathNotFound) << bad;
  // The list has no entry from the refused saves and no temporary from the ones that worked.
  EXPECT_EQ(hostNames(""), (std::vector<std::string>{"BILD.SPW", "LANGER~1.SPW", "Langer Dateiname.spw",
                                                     "Neu.spw", "bild.spw", "Übersicht.pcx", "ärger.spw"}));
}

TEST_F(DosDrivesTest, SearchesFilterByMaskAndShowDotsOnlyBelowTheRoot) {
  dir("Sub/Tiefer");
  for (std::string name : {"x.sp", "X.SPW", "y.pcx", "ohne", "Sub/a.spw", "Sub/b.pcx"}) file(name);
  startIn("");
  // The "?" may match nothing at the end of a part, so "*.SP?" finds X.SP too. A blank ends the
  // extension, and "*." asks for names without one. The dot entries appear just where directories
  // are wanted and the path is below the root.
  const struct {
    std::string pattern;
    bool withDirectories;
    std::vector<std::string> found;
  } cases[] = {
      {"*", false, {"OHNE", "X.SP", "X.SPW", "Y.PCX"}},
      {"*.*", true, {"OHNE", "SUB\\", "X.SP", "X.SPW", "Y.PCX"}},
      {"*.SP?", false, {"X.SP", "X.SPW"}},
      {"*.sp ", false, {"X.SP"}},
      {"*.", true, {"OHNE", "SUB\\"}},
      {"E:\\SUB\\*.*", true, {".\\", "..\\", "A.SPW", "B.PCX", "TIEFER\\"}},
      {"E:\\SUB\\*.*", false, {"A.SPW", "B.PCX"}},
      {"e:sub\\*.spw", true, {"A.SPW"}},
      {"SUB\\TIEFER\\*", true, {".\\", "..\\"}},
      {"\\SUB\\..\\?.*", false, {"X.SP", "X.SPW", "Y.PCX"}},
  };
  for (const auto& c : cases) EXPECT_EQ(names(c.pattern, c.withDirectories), c.found) << c.pattern;

  std::vector<DosEntry> found;
  // In turn: a colon in the mask, a pattern in the directory part, no mask at all, and a directory
  // that does not exist.
  for (std::string bad : {"*.A:B", "E:\\*.A\\B", "E:\\SUB\\", "E:\\FEHLT\\*.*"})
    EXPECT_EQ(drives_.search(bad, true, found), kPathNotFound) << bad;
  EXPECT_EQ(drives_.search("Q:\\*.*", true, found), kInvalidDrive);
  EXPECT_EQ(drives_.search("B:\\*.*", true, found), kNotReady);
}

TEST_F(DosDrivesTest, DirectoriesThatCannotBeReadOrEnteredGiveAccessDenied) {
  SKIP_AS_ROOT();
  dir("zu");
  dir("nurdurch");
  dir("nurlesen");
  file("nurlesen/bild.spw");
  file("schreibgeschuetzt.spw", "alt");
  // The rights are taken away after the files are in place. The three directories can be neither
  // read nor entered, entered but not read, and read but not entered; DOS needs both, so they all
  // give the same fault.
  fs::permissions(host("zu"), fs::perms::none);
  fs::permissions(host("nurdurch"), fs::perms::owner_exec);
  fs::permissions(host("nurlesen"), fs::perms::owner_read);
  fs::permissions(host("schreibgeschuetzt.spw"), fs::perms::owner_read);
  startIn("");
  std::vector<DosEntry> found;
  for (std::string name : {"ZU", "NURDURCH", "NURLESEN"}) {
    EXPECT_EQ(drives_.changeDirectory(name), kAccessDenied) << name;
    EXPECT_EQ(drives_.search(name + "\\*.*", true, found), kAccessDenied) << name;
  }
  EXPECT_EQ(current(), "E:\\");
  EXPECT_EQ(drives_.search("*.SPW", false, found), kNoMoreFiles);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "SCHREI~1.SPW");
  EXPECT_TRUE(found[0].readOnly);
  // On the host a rename needs rights to the directory alone and would replace this file, so the
  // refusal has to come from the drives.
  EXPECT_EQ(save("SCHREI~1.SPW", "neu"), kAccessDenied);
  EXPECT_EQ(read("schreibgeschuetzt.spw"), "alt");
}

TEST_F(DosDrivesTest, AHugeDirectoryIsCutAtTheSixteenBitCountInSortedOrder) {
  dir("viele");
  const int kFiles = 70000;
  char name[32];
  int directory = open(host("viele").c_str(), O_RDONLY | O_DIRECTORY);
  // Created from the highest number down, so that the order of creation is not the sorted one.
  for (int i = kFiles - 1; i >= 0; --i) {
    std::snprintf(name, sizeof name, "B%07d.SPW", i);
    int fd = openat(directory, name, O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
  }
  close(directory);
  startIn("");
  std::vector<DosEntry> found;
  // The fault reports the cut, but the entries that fit are still handed over.
  EXPECT_EQ(drives_.search("VIELE\\*.SPW", false, found), kOutOfMemory);
  ASSERT_EQ(found.size(), kMaxListEntries);
  EXPECT_TRUE(std::is_sorted(found.begin(), found.end(),
                             [](const DosEntry& a, const DosEntry& b) { return a.name < b.name; }));
  EXPECT_EQ(found.front().name, "B0000000.SPW");
  // The last entry carries the number limit - 1: the cut keeps the first names in sorted order,
  // not those the host happened to give first.
  std::snprintf(name, sizeof name, "B%07d.SPW", static_cast<int>(kMaxListEntries) - 1);
  EXPECT_EQ(found.back().name, name);
  EXPECT_EQ(drives_.search("VIELE\\B00000?0.*", false, found), kNoMoreFiles);
  // B0000000 to B0000090 in steps of ten. The limit counts matches and not the files of the
  // directory, and the result replaces the earlier entries.
  EXPECT_EQ(found.size(), 10u);
}

TEST_F(DosDrivesTest, SpaceIsTheFileSystemsCappedAtTheSignedCount) {
  dir("stick");
  startIn("", {{'E', tree_}, {'F', host("stick")}});
  fs::space_info space = fs::space(tree_);
  EXPECT_EQ(drives_.totalBytes('E'), static_cast<int64_t>(space.capacity));
  const double expected = static_cast<double>(std::min<uintmax_t>(space.available, INT32_MAX));
  EXPECT_NEAR(drives_.freeBytes('E'), expected, 64 << 20) << "others may be writing to the disk";
  // Checked exactly just where the space lies more than 64 MiB above the cap, so that other
  // writers cannot bring it below during the test.
  if (space.available > uintmax_t{INT32_MAX} + (64 << 20)) {
    EXPECT_EQ(drives_.freeBytes('E'), INT32_MAX);
  }

  // Five GiB is more than a signed 32-bit count holds, so a space set by the test is capped like a
  // real one.
  drives_.faults().free['E'] = int64_t{5} << 30;
  EXPECT_EQ(drives_.freeBytes('E'), INT32_MAX);
  drives_.faults().free['E'] = 311017;
  EXPECT_EQ(drives_.freeBytes('E'), 311017);
  for (char drive : {'A', 'B', 'Q'}) {
    EXPECT_EQ(drives_.freeBytes(drive), -1) << drive;
    EXPECT_EQ(drives_.totalBytes(drive), -1) << drive;
  }
  drives_.faults().notReady.insert('E');
  EXPECT_EQ(drives_.freeBytes('E'), -1);
  EXPECT_EQ(drives_.totalBytes('E'), -1);
  // F: lies on the same file system and still answers, so the fault belongs to the letter and not
  // to the disk.
  EXPECT_GT(drives_.totalBytes('F'), 0);
}

TEST_F(DosDrivesTest, APulledStickIsNotReadyAndMovesNoLetter) {
  dir("stick/Bilder");
  dir("platte");
  file("stick/Bilder/bild.spw", "stick");
  file("platte/bild.spw", "platte");
  startIn("", {{'E', host("stick")}, {'F', host("platte")}});
  ASSERT_EQ(drives_.changeDirectory("E:\\BILDER"), 0);
  // Renaming the root stands in for pulling the stick. With the root itself gone there is no
  // ancestor to fall back to, so the answer is not ready.
  fs::rename(host("stick"), host("weg"));
  std::vector<DosEntry> found;
  std::string path;
  EXPECT_EQ(drives_.currentDirectory('E', path), kNotReady);
  EXPECT_EQ(drives_.search("*.*", true, found), kNotReady);
  EXPECT_EQ(load("BILD.SPW", kNotReady), "fault 152");
  EXPECT_EQ(save("BILD.SPW", "x"), kNotReady);
  EXPECT_EQ(drives_.freeBytes('E'), -1);
  EXPECT_EQ(drives_.changeDrive('F'), 0);
  EXPECT_EQ(load("BILD.SPW"), "platte");
  EXPECT_EQ(drives_.changeDrive('E'), kNotReady);
  EXPECT_EQ(drives_.changeDirectory("E:\\"), kNotReady);
  EXPECT_EQ(drives_.currentDrive(), 'F');

  fs::rename(host("weg"), host("stick"));
  EXPECT_EQ(drives_.changeDrive('E'), 0);
  // E: still knows its directory from before, because the failed calls in between did not reset
  // it.
  EXPECT_EQ(current(), "E:\\BILDER");
  EXPECT_EQ(load("BILD.SPW"), "stick");
  drives_.faults().notReady.insert('E');
  EXPECT_EQ(load("BILD.SPW", kNotReady), "fault 152");
  drives_.faults().notReady.erase('E');
  EXPECT_EQ(load("BILD.SPW"), "stick");
}

TEST_F(DosDrivesTest, ASaveReplacesTheFileOnlyWhenAllOfItIsOnTheDisk) {
  dir("ziel");
  file("bild.spw", "alt");
  // Read and write for the owner and read for the group, a set that shows whether the new file
  // takes over the rights of the old one.
  fs::permissions(host("bild.spw"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  file("ziel/echt.spw", "alt");
  fs::create_symlink("ziel/echt.spw", host("zeiger.spw"));
  startIn("");
  const std::vector<std::string> before = hostNames("");

  EXPECT_EQ(save("BILD.SPW", "neu"), 0);
  EXPECT_EQ(read("bild.spw"), "neu");
  EXPECT_EQ(fs::status(host("bild.spw")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(save("zeiger.spw", "neu"), 0);
  EXPECT_TRUE(fs::is_symlink(host("zeiger.spw")));
  EXPECT_EQ(read("ziel/echt.spw"), "neu");
  // The file behind the link was replaced, and no temporary stayed in its directory.
  EXPECT_EQ(hostNames("ziel"), (std::vector<std::string>{"echt.spw"}));
  // A new file follows the mask: 0666 without 027 is 0640. The mask holds for the whole process
  // and is put back at once.
  mode_t mask = umask(027);
  EXPECT_EQ(save("NEU.SPW", "neu"), 0);
  umask(mask);
  EXPECT_EQ(fs::status(host("NEU.SPW")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::remove(host("NEU.SPW"));

  // Faults on the way leave the old file and nothing else.
  drives_.faults().writeError = true;
  EXPECT_EQ(save("BILD.SPW", "kaputt"), kWriteFault);
  EXPECT_FALSE(drives_.faults().writeError) << "only the next write fails";
  // Room for four bytes: "zu lang" has seven and comes up short, and the one byte saved next finds
  // no room either.
  drives_.faults().fullAt['E'] = 4;
  EXPECT_EQ(save("BILD.SPW", "zu lang"), -1);
  EXPECT_EQ(save("NEU.SPW", "x"), -1) << "still full";
  drives_.faults().fullAt.erase('E');
  drives_.faults().readOnly.insert('E');
  EXPECT_EQ(save("BILD.SPW", "geschuetzt"), kWriteProtected);
  drives_.faults().readOnly.clear();
  EXPECT_EQ(read("bild.spw"), "neu");
  EXPECT_EQ(hostNames(""), before);

  // A writer given up or failed never replaces the file.
  {
    // The block ends without a commit, so the writer's destructor has to drop the temporary.
    std::unique_ptr<DosFileWriter> writer;
    ASSERT_EQ(drives_.createForWriting("BILD.SPW", writer), 0);
    EXPECT_EQ(writer->write(reinterpret_cast<const uint8_t*>("halb"), 4).count, 4u);
    EXPECT_EQ(hostNames("").size(), before.size() + 1) << "the temporary, hidden";
    EXPECT_EQ(names("*.*"), (std::vector<std::string>{"BILD.SPW", "ZEIGER.SPW", "ZIEL\\"}));
  }
  {
    std::unique_ptr<DosFileWriter> writer;
    ASSERT_EQ(drives_.createForWriting("BILD.SPW", writer), 0);
    drives_.faults().writeError = true;
    EXPECT_EQ(writer->write(reinterpret_cast<const uint8_t*>("halb"), 4).error, kWriteFault);
    // The injected fault was used up by the first write; the second takes nothing because the
    // writer itself stays failed, and the commit reports the first error again.
    EXPECT_EQ(writer->write(reinterpret_cast<const uint8_t*>("rest"), 4).count, 0u);
    DosFileWriter::CommitResult result = writer->commit();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, kWriteFault);
  }
  {
    // The target turned into a directory before the rename.
    std::unique_ptr<DosFileWriter> writer;
    ASSERT_EQ(drives_.createForWriting("BILD.SPW", writer), 0);
    // Done while the writer is open, so that the check at creation has passed and the commit is
    // the step that meets the directory.
    fs::rename(host("bild.spw"), host("bild.alt"));
    fs::create_directory(host("bild.spw"));
    EXPECT_EQ(writer->write(reinterpret_cast<const uint8_t*>("neu"), 3).count, 3u);
    EXPECT_EQ(writer->commit().error, kAccessDenied);
    fs::remove(host("bild.spw"));
    fs::rename(host("bild.alt"), host("bild.spw"));
  }
  EXPECT_EQ(read("bild.spw"), "neu");
  // The names are the same as at the start, so no temporary outlived any of the writers above.
  EXPECT_EQ(hostNames(""), before);
}

TEST_F(DosDrivesTest, AReadOnlyFileIsNotReplaced) {
  SKIP_AS_ROOT();
  file("bild.spw", "alt");
  // Just the file is closed; its directory stays writable, so a temporary could be made and must
  // not be left there.
  fs::permissions(host("bild.spw"), fs::perms::owner_read);
  startIn("");
  EXPECT_EQ(save("BILD.SPW", "neu"), kAccessDenied);
  EXPECT_EQ(read("bild.spw"), "alt");
  EXPECT_EQ(hostNames(""), (std::vector<std::string>{"bild.spw"}));
}

TEST_F(DosDrivesTest, AReadFaultComesOnceWhereTheTestAsksForIt) {
  file("bild.spw", "inhalt");
  startIn("");
  std::unique_ptr<ByteSource> source;
  ASSERT_EQ(drives_.openForReading("BILD.SPW", source), 0);
  // Set after the opening, so that the read is what fails.
  drives_.faults().readError = true;
  uint8_t bytes[16];
  IoResult got = source->read(bytes, sizeof bytes);
  EXPECT_EQ(got.error, kReadFault);
  EXPECT_EQ(got.count, 0u);
  // The failed read did not move the position: the next one gives the content from its first byte.
  got = source->read(bytes, sizeof bytes);
  EXPECT_EQ(got.error, 0);
  EXPECT_EQ(std::string(bytes, bytes + got.count), "inhalt");
}

}  // namespace
}  // namespace spw
