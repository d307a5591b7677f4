// Runs the whole program on the headless backend in the current directory
// and feeds it a script (see script.h): for tests and demonstrations.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/codepage437.h"
#include "program/console.h"
#include "program/program.h"
#include "tools/spwdrive/scripted_system.h"
#include "tools/spwdrive/text_check.h"
#include "ui/early_end.h"
#include "ui/toolkit.h"

namespace {

// Console text becomes "console TEXT" lines; `pending` keeps a line's start
// until its end comes.
void consoleLines(std::string& pending, std::string_view text) {
  pending += text;
  for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
    std::printf("console %s\n", pending.substr(0, end).c_str());
    pending.erase(0, end + 1);
  }
}

// Every question and error box becomes a "notice TITLE|LINE1|LINE2" line.
void logNotice(std::string_view title, std::string_view line1, std::string_view line2) {
  std::printf("notice %s|%s|%s\n", spw::cp437ToUtf8(title).c_str(), spw::cp437ToUtf8(line1).c_str(),
              spw::cp437ToUtf8(line2).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  bool withMouse = true;
  bool checkText = false;
  const char* scriptPath = nullptr;
  std::map<char, std::string> drives;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--no-mouse")
      withMouse = false;
    else if (arg == "--check-text")
      checkText = true;
    else if (std::string next = i + 1 < argc ? argv[i + 1] : "";
             arg == "--drive" && next.size() > 2 && next[1] == '=')
      drives[next[0]] = next.substr(2), ++i;
    else if (!scriptPath)
      scriptPath = argv[i];
    else
      scriptPath = nullptr, i = argc;
  }
  if (!scriptPath) {
    std::fputs("usage: spwdrive [--no-mouse] [--check-text] [--drive X=DIR]... SCRIPT\n", stderr);
    return 2;
  }
  std::ifstream in(scriptPath, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "spwdrive: cannot read %s\n", scriptPath);
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<spw::ScriptCommand> commands;
  std::string error;
  if (!spw::parseScript(text.str(), commands, error)) {
    std::fprintf(stderr, "spwdrive: %s\n", error.c_str());
    return 2;
  }
  // Shots and dumps go where the driver started, wherever the program's
  // working directory moves with its DOS directory.
  const std::string here = std::filesystem::current_path().string();
  for (spw::ScriptCommand& c : commands)
    if ((c.kind == spw::ScriptCommand::Kind::Shot || c.kind == spw::ScriptCommand::Kind::Dump) &&
        c.file[0] != '/')
      c.file = here + "/" + c.file;
  std::string pendingConsole;  // outlives the program that prints to it
  spw::ScriptedSystem system(std::move(commands), withMouse);
  spw::Toolkit ui(system);
  spw::ProgramState program(ui);
  ui.noticeObserver = logNotice;
  system.watchState(program);
  spw::TextCheck textCheck(system.screen(), ui.mousePointer);
  if (checkText) {
    system.screen().setTextRecorder(&textCheck);
    system.watchTexts(&textCheck);
  }
  program.console.sink = [&pendingConsole](std::string_view text) { consoleLines(pendingConsole, text); };
  int code = 0;
  try {
    code = spw::runProgram(program, drives);
  } catch (const spw::EarlyEnd& end) {
    // The program never got to its end: nothing more to report.
    return end.exitCode;
  }
  if (checkText) {
    for (const std::string& fault : textCheck.faults()) std::printf("textfault %s\n", fault.c_str());
    std::printf("texts checked %llu\n", static_cast<unsigned long long>(textCheck.textsChecked()));
  }
  if (!system.failure().empty()) {
    std::fprintf(stderr, "spwdrive: %s\n", system.failure().c_str());
    return 2;
  }
  return code;
}
