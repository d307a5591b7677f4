// The program driven by script with a test drive E: mapped to a directory of
// its own, and the steps that reach the file commands.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/run_process.h"

namespace spw::testing {

class FileCommandsRun : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    std::filesystem::create_directory(dir_.file("e"));
  }
  std::string e(const std::string& name = "") const { return dir_.file("e/" + name); }
  std::string readE(const std::string& name) const { return dir_.read("e/" + name); }

  ProcessResult run(const std::string& script, const char* program = SPWDRIVE87_PATH) {
    return drive(script, program, {"--drive", "E=" + e()});
  }
  // A picture made by the tool into drive E.
  void toolFile(const std::string& name, const std::vector<std::string>& args) {
    std::vector<std::string> all = {"render"};
    all.insert(all.end(), args.begin(), args.end());
    all.insert(all.end(), {"-o", e(name)});
    ASSERT_EQ(runProcess(SPWTOOL_PATH, all).exitCode, 0);
  }
  // The boxes the program showed, as "TITLE|LINE1|LINE2".
  static std::vector<std::string> notices(const std::string& out) {
    std::vector<std::string> found;
    for (size_t at = out.find("notice "); at != std::string::npos; at = out.find("notice ", at + 1)) {
      if (at > 0 && out[at - 1] != '\n') continue;
      const size_t end = out.find('\n', at);
      found.push_back(out.substr(at + 7, end - at - 7));
    }
    return found;
  }

  // Script steps. The bar is open when the program starts and after every
  // file command; a computation closes it.
  static std::string compute(char preset) { return std::string("key B\nkey ") + preset + "\nkey Esc\n"; }
  // From the open bar into the save dialog, on drive E:, the name typed.
  static std::string saveAs(const std::string& name, bool pcx) {
    return std::string("key D\nkey ") + (pcx ? "P" : "S") + "\nkey Alt-L\nkey E\nkey Tab\ntype " + name +
           "\nkey Enter\n";
  }
  // From the open bar into the load dialog on drive E:, the name typed.
  static std::string loadFrom(const std::string& name) {
    return "key D\nkey L\nkey Alt-L\nkey E\nkey Tab\ntype " + name + "\nkey Enter\n";
  }
};

}  // namespace spw::testing
