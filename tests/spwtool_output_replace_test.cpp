// spwtool never leaves part of an output in place of the old file: every
// picture, print file and page is written beside it and takes its place
// only when complete. A write that fails half-way (here a file-size limit
// on the tool) leaves the old file byte for byte and no temporary.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace spw {
namespace {

using testing::ProcessResult;
using testing::runProcess;
using testing::TempDir;
using Args = std::vector<std::string>;

// Writes beyond this many bytes fail with EFBIG instead of a signal.
constexpr size_t kLimitBytes = 8 * 512;
// A single short line, far below the 4096-byte limit, so the test itself can write it without
// trouble and no output of the tool can be mistaken for it.
const char* const kOldBytes = "the old version, which must survive\n";

// Pictures are too long to be shown when they differ.
::testing::AssertionResult sameBytes(const std::string& file, const std::string& expected) {
  // The string comparison decides the result. The search below runs after a mismatch and merely
  // finds the place to report.
  if (file == expected) return ::testing::AssertionSuccess();
  // With both ends given, the search stops at the end of the shorter text. A file cut off after 20
  // correct bytes therefore reports byte 20, its own size, as the first difference, and an empty
  // file reports byte 0.
  const auto differ = std::mismatch(file.begin(), file.end(), expected.begin(), expected.end());
  return ::testing::AssertionFailure()
         << "the file has " << file.size() << " bytes, expected " << expected.size()
         << ", first difference at byte " << (differ.first - file.begin());
}

// The tool with the file-size limit, set in its own process only.
ProcessResult runLimited(const Args& args) {
  // An ignored signal stays ignored across exec, so a write beyond the limit returns EFBIG to the
  // tool instead of killing it. The shell counts the limit in blocks of 512 bytes, hence 4096 /
  // 512 = 8. The exec puts the tool in the shell's place, so the exit code and the error text that
  // come back are the tool's own.
  Args shell = {"-c", "trap '' XFSZ; ulimit -f " + std::to_string(kLimitBytes / 512) + "; exec \"$0\" \"$@\"",
                SPWTOOL_PATH};
  // After the script, sh takes the next word as $0 and the rest as "$@". The tool's path must
  // therefore stand directly before its arguments, and the quoting in the script keeps arguments
  // with spaces whole.
  shell.insert(shell.end(), args.begin(), args.end());
  return runProcess("/bin/sh", shell);
}

// Gives each test a directory of its own with two inputs already in it: picture.spw, and
// stream.prn printed from that picture. The tests compare directory listings before and after a
// run, so a stray file shows up as an extra name.
class SpwtoolOutputReplace : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(runProcess(SPWTOOL_PATH, {"render", "--limit", "100", "-o", path("picture.spw")}).exitCode, 0);
    // Reads the picture made just above, so the order matters. A failed assertion here ends the
    // set-up, and gtest then skips the test body.
    ASSERT_EQ(runProcess(SPWTOOL_PATH,
                         {"print", path("picture.spw"), "--printer", "epson9", "-o", path("stream.prn")})
                  .exitCode,
              0);
  }
  std::string path(const std::string& name) const { return dir_.file(name); }

  // Every entry of the directory (or of a folder in it), hidden ones too.
  std::vector<std::string> entries(const std::string& folder = "") const {
    // Bare names without sizes or contents: the listing shows files that come or go, while
    // sameBytes judges what is in them.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? dir_.path() : path(folder)))
      names.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order, so two listings can be compared only once they
    // are sorted.
    std::sort(names.begin(), names.end());
    return names;
  }

  // gtest builds a new fixture object for every test, so no test sees the files of another.
  TempDir dir_;
};

// One way of making the tool write a file. The arguments are a template with the words PICTURE,
// STREAM and OUT, which the test replaces with real paths.
struct OutputCase {
  const char* name;
  // The subcommand again, because the tool's error message starts with it.
  const char* command;
  const char* output;  // the file the tool writes
  Args args;           // with OUT for the output file
};

// Works on a copy, so one template serves the three runs of a case with different targets. Only an
// argument that is exactly OUT is replaced, not one that contains it.
Args withOutput(Args args, const std::string& output) {
  std::replace(args.begin(), args.end(), std::string("OUT"), output);
  return args;
}

// A new case must produce more than 8192 bytes, or the size check in the test stops it. Several
// cases share an output name such as out.png, which works because the test removes its files at
// the end of each round.
const OutputCase kCases[] = {
    {"render SPW", "render", "out.spw", {"render", "--limit", "100", "-o", "OUT"}},
    {"render PCX", "render", "out.pcx", {"render", "--limit", "100", "--size", "800", "-o", "OUT"}},
    {"render PNG", "render", "out.png", {"render", "--limit", "100", "--scheme", "7", "-o", "OUT"}},
    {"render PNG of another size",
     "render",
     "out.png",
     {"render", "--size", "999x701", "--preset", "S", "-o", "OUT"}},
    {"render PNG of another size, mirrored",
     "render",
     "out.png",
     {"render", "--size", "999x701", "--limit", "100", "-o", "OUT"}},
    {"convert to SPW", "convert", "out.spw", {"convert", "PICTURE", "OUT"}},
    {"convert to PCX", "convert", "out.pcx", {"convert", "PICTURE", "OUT"}},
    {"convert to PNG", "convert", "out.png", {"convert", "PICTURE", "OUT"}},
    {"print into a file", "print", "out.prn", {"print", "PICTURE", "--printer", "ibm24", "-o", "OUT"}},
    {"printview page", "printview", "page.png", {"printview", "STREAM", "--printer", "epson9", "-o", "OUT"}},
    {"printview PDF page",
     "printview",
     "page.pdf",
     {"printview", "STREAM", "--printer", "epson9", "--paper", "letter", "-o", "OUT"}},
    {"printview look",
     "printview",
     "page.png",
     {"printview", "STREAM", "--printer", "epson9", "--look", "-o", "OUT"}},
};

TEST_F(SpwtoolOutputReplace, AFailedWriteKeepsTheOldFileAndASuccessfulOneReplacesIt) {
  for (const OutputCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // A copy, as the table is constant and the paths differ from one test directory to the next.
    Args args = c.args;
    std::replace(args.begin(), args.end(), std::string("PICTURE"), path("picture.spw"));
    std::replace(args.begin(), args.end(), std::string("STREAM"), path("stream.prn"));

    // What the tool writes, into a file that was not there.
    const std::string freshName = "fresh" + std::filesystem::path(c.output).extension().string();
    // The extension is kept from the real output so that this run writes the same format. Its
    // bytes become the reference for the last step of the round.
    ASSERT_EQ(runProcess(SPWTOOL_PATH, withOutput(args, path(freshName))).exitCode, 0);
    const std::string fresh = dir_.read(freshName);
    // Twice the limit, 8192 bytes. An output that fitted into 4096 would be written completely by
    // the limited run, and the failure under test would not happen.
    ASSERT_GT(fresh.size(), 2 * kLimitBytes) << "the output must cross the limit";
    // A later case with the same extension uses this name again and relies on the file not being
    // there.
    std::filesystem::remove(path(freshName));

    dir_.write(c.output, kOldBytes);
    // Taken after the old file is written, so the same list must hold after the failed run and
    // after the successful one, which replaces a file without adding a name.
    const std::vector<std::string> before = entries();
    const ProcessResult failed = runLimited(withOutput(args, path(c.output)));
    EXPECT_EQ(failed.exitCode, 1);
    // Comparing the whole text also fixes the cause: "File too large" is the system's message for
    // EFBIG, so a run that failed for another reason does not pass.
    EXPECT_EQ(failed.err, std::string("spwtool ") + c.command + ": cannot write '" + path(c.output) +
                              "': File too large\n");
    EXPECT_TRUE(sameBytes(dir_.read(c.output), kOldBytes)) << "the old file stays as it was";
    EXPECT_EQ(entries(), before) << "no temporary left over";

    // The same arguments without the limit, after the failed run: that failure must leave nothing
    // behind that hinders the next attempt.
    const ProcessResult done = runProcess(SPWTOOL_PATH, withOutput(args, path(c.output)));
    EXPECT_EQ(done.exitCode, 0) << done.err;
    // The reference was written under another name, so this also requires that the bytes do not
    // depend on the output's path.
    EXPECT_TRUE(sameBytes(dir_.read(c.output), fresh)) << "the complete new version replaces it";
    EXPECT_EQ(entries(), before);
    std::filesystem::remove(path(c.output));
  }
}

// Replacing a file by renaming over the link's own name would turn the link into a plain file and
// leave the target old. The test therefore checks the link and the target separately, after a
// failure and after a success.
TEST_F(SpwtoolOutputReplace, ALinkedOutputStaysALinkAndItsTargetIsReplaced) {
  std::filesystem::create_directory(path("real"));
  for (const char* name : {"out.spw", "out.png", "out.prn"}) {
    SCOPED_TRACE(name);
    const std::string target = dir_.file(std::string("real/") + name);
    const std::string link = path(name);
    dir_.write(std::string("real/") + name, kOldBytes);
    std::filesystem::create_symlink(target, link);
    // The extension picks the command: a print file comes from print, the two pictures from
    // convert. Both are given the link and not the target.
    const Args args = std::string(name).ends_with(".prn")
                          ? Args{"print", path("picture.spw"), "--printer", "epson24", "-o", link}
                          : Args{"convert", path("picture.spw"), link};
    // Lists the folder of the target, not that of the link, since a temporary for the target would
    // lie there.
    const std::vector<std::string> before = entries("real");

    EXPECT_EQ(runLimited(args).exitCode, 1);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(sameBytes(dir_.read(std::string("real/") + name), kOldBytes));
    EXPECT_EQ(entries("real"), before) << "no temporary left beside the target";

    const ProcessResult done = runProcess(SPWTOOL_PATH, args);
    EXPECT_EQ(done.exitCode, 0) << done.err;
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link stays a link";
    // Reads the path stored in the link without following it, so a link that was made anew to
    // another place would be noticed.
    EXPECT_EQ(std::filesystem::read_symlink(link), target);
    const std::string now = dir_.read(std::string("real/") + name);
    // More than the old line could hold, so the content is new. It is also more than 4096 bytes,
    // which confirms that the limited run before had to hit its limit.
    EXPECT_GT(now.size(), kLimitBytes);
    EXPECT_EQ(entries("real"), before);
  }
}

// A device cannot be replaced by a finished file, so the bytes have to go into it directly.
TEST_F(SpwtoolOutputReplace, ADeviceTakesTheBytesInPlace) {
  // On Linux /dev/full refuses every write with "No space left on device", and /dev/null accepts
  // everything. The links give both a name ending in .png inside the test directory, where the
  // listing can watch them.
  std::filesystem::create_symlink("/dev/full", path("full.png"));
  std::filesystem::create_symlink("/dev/null", path("null.png"));
  const struct {
    Args args;
    int exitCode;
    std::string err;
  } cases[] = {
      {{"convert", path("picture.spw"), path("full.png")},
       1,
       "spwtool convert: cannot write '" + path("full.png") + "': No space left on device\n"},
      {{"printview", path("stream.prn"), "--printer", "epson9", "-o", path("full.png")},
       1,
       "spwtool printview: cannot write '" + path("full.png") + "': No space left on device\n"},
      {{"render", "--size", "300x201", "-o", path("full.png")},
       1,
       "spwtool render: cannot write '" + path("full.png") + "': No space left on device\n"},
      {{"convert", path("picture.spw"), path("null.png")}, 0, ""},
      {{"render", "--size", "300x201", "-o", path("null.png")}, 0, ""},
      {{"printview", path("stream.prn"), "--printer", "epson9", "--look", "-o", path("null.png")}, 0, ""},
  };
  // Holds for all the rounds, as neither a failing nor a succeeding run may add or remove a name
  // here.
  const std::vector<std::string> before = entries();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ProcessResult result = runProcess(SPWTOOL_PATH, c.args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(entries(), before);
  }
  // The listing shows names alone, so a link replaced by a regular file of the same name would
  // pass it. This check tells the two apart.
  EXPECT_TRUE(std::filesystem::is_symlink(path("full.png")));
  EXPECT_TRUE(std::filesystem::is_symlink(path("null.png")));
}

}  // namespace
}  // namespace spw
