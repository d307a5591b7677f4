// Two programs started from one directory, each with a printer of its own
// chosen in the set-up dialog, leaving at the same moment: the configuration
// they both rewrite must survive whole, whatever their order.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/started_process.h"
#include "tests/support/temp_dir.h"

namespace spw {
namespace {

using testing::TempDir;

std::string defaultConfig() {
  std::ifstream in(DEFAULT_CONFIG_PATH, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The default file as a rewrite with this printer line leaves it.
std::string rewrittenWith(std::string config, const std::string& printerLine) {
  auto replace = [&config](const std::string& from, const std::string& to) {
    const size_t at = config.find("\r\n" + from + "\r\n");
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) config.replace(at + 2, from.size(), to);
  };
  replace("*Drucker=Keiner", printerLine);
  replace("*KleinbildLadeMode=1", "*KleinBildLadeMode=1");
  return config;
}

bool wholeDump(const std::string& text, size_t dumps) {
  size_t found = 0;
  for (size_t at = text.find("\nprintAborted: "); at != std::string::npos;
       at = text.find("\nprintAborted: ", at + 1))
    if (text.find('\n', at + 1) != std::string::npos) ++found;
  return found >= dumps;
}

// The set-up dialog chooses a printer; the program reports on its own pipe
// that it got there, then waits at the common gate for the other one.
std::string scriptChoosing(const std::string& printerKey, const std::string& readyPipe) {
  return "mouse 1000 1000\nkey D\nkey E\nkey " + printerKey + "\nkey Enter\ndump " + readyPipe +
         "\ndump gate\n";
}

TEST(ConfigExitRace, TwoProgramsLeavingAtOnceLeaveAWholeFileAndAWholeBackup) {
  const std::string original = defaultConfig();
  const std::string withEpson = rewrittenWith(original, "*Drucker=Epson24");
  const std::string withIbm = rewrittenWith(original, "*Drucker=IBMpro24");
  int epsonWon = 0, ibmWon = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir dir;
    dir.write("SPIRWERK.CFG", original);
    dir.write("a.txt", scriptChoosing("P", "ready-a"));   // Epson, 24 pins
    dir.write("b.txt", scriptChoosing("Up", "ready-b"));  // IBM Proprinter, 24 pins
    for (const char* pipe : {"ready-a", "ready-b", "gate"})
      ASSERT_EQ(mkfifo(dir.file(pipe).c_str(), 0600), 0);

    testing::StartedProcess a = testing::startProcess(SPWDRIVE_PATH, {"a.txt"}, dir.path());
    testing::StartedProcess b = testing::startProcess(SPWDRIVE87_PATH, {"b.txt"}, dir.path());
    std::string text;
    EXPECT_TRUE(testing::readPipeUntil(
        dir.file("ready-a"), [](const std::string& t) { return wholeDump(t, 1); }, text));
    EXPECT_NE(text.find("printerType: E\n"), std::string::npos) << text;
    EXPECT_TRUE(testing::readPipeUntil(
        dir.file("ready-b"), [](const std::string& t) { return wholeDump(t, 1); }, text));
    EXPECT_NE(text.find("printerType: I\n"), std::string::npos) << text;
    // Both wait at the gate now: opening it lets them leave together.
    EXPECT_TRUE(testing::readPipeUntil(
        dir.file("gate"), [](const std::string& t) { return wholeDump(t, 2); }, text));
    const testing::FinishedProcess endA = testing::finishProcess(a);
    const testing::FinishedProcess endB = testing::finishProcess(b);
    EXPECT_EQ(endA.exitCode, 0) << endA.err;
    EXPECT_EQ(endB.exitCode, 0) << endB.err;
    for (const auto* end : {&endA, &endB})
      EXPECT_NE(end->out.find("console Aktualisiere die Konfigurationsdatei :\"SPIRWERK.CFG\""),
                std::string::npos)
          << end->out;

    const std::string now = dir.read("SPIRWERK.CFG");
    EXPECT_TRUE(now == withEpson || now == withIbm) << now;
    const std::string backup = dir.read("SPIRWERK.old");
    EXPECT_TRUE(backup == original || backup == withEpson || backup == withIbm) << backup;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"SPIRWERK.CFG", "SPIRWERK.old", "a.txt", "b.txt", "gate",
                                              "ready-a", "ready-b"}))
        << "no temporary stays behind";

    // The next start reads one of the two printers.
    dir.write("next.txt", "dump next.txt\n");
    const testing::ProcessResult next = testing::runProcess(SPWDRIVE87_PATH, {"next.txt"}, dir.path());
    EXPECT_EQ(next.exitCode, 0) << next.out << next.err;
    const std::string values = dir.read("next.txt");
    const bool epson = values.find("printerType: E\n") != std::string::npos;
    const bool ibm = values.find("printerType: I\n") != std::string::npos;
    EXPECT_TRUE(epson || ibm) << values;
    EXPECT_NE(values.find("printer24Pin: 1\n"), std::string::npos) << values;
    epsonWon += epson;
    ibmWon += ibm;
  }
  // Which one wins is up to the machine; say what happened.
  std::printf("the Epson won %d rounds, the IBM Proprinter %d\n", epsonWon, ibmWon);
}

}  // namespace
}  // namespace spw
