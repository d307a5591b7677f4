#include "program/console.h"

#include <cstdio>
#include <cstdlib>

#include "platform/codepage437.h"

namespace spw {

namespace {
ConsoleSink consoleSink = nullptr;
}

void setConsoleSink(ConsoleSink sink) {
  consoleSink = sink;
}

void printConsoleRaw(std::string_view utf8Text) {
  if (consoleSink)
    consoleSink(utf8Text);
  else
    std::fwrite(utf8Text.data(), 1, utf8Text.size(), stdout);
}

void printConsoleLine(std::string_view cp437Text) {
  printConsoleRaw(cp437ToUtf8(cp437Text) + "\n");
}

void printConsoleLines(const std::vector<std::string>& cp437Lines) {
  for (const std::string& line : cp437Lines) printConsoleLine(line);
}

void errorBeepOnConsole(System& system) {
  std::fflush(stdout);
  system.sound(800);
  system.delayMs(20);
  system.noSound();
}

void endAfterConfigFault() {
  std::fflush(stdout);
  // The program did not start: say so to whoever called it.
  std::exit(1);
}

void endWithInputOutputError(const std::string& path) {
  printConsoleRaw("Ein-/Ausgabefehler beim Lesen von \"" + path + "\"\n");
  std::fflush(stdout);
  std::exit(1);
}

}  // namespace spw

#include <unistd.h>

namespace spw {

void printConsoleFarewell() {
  const bool colours = !consoleSink && isatty(STDOUT_FILENO) == 1;
  if (colours) printConsoleRaw("\x1b[96m");
  printConsoleLine("");
  printConsoleLine("Vielen Dank f\x81r die Benutzung von SPIRALWERK.");
  printConsoleLine("");
  if (colours) printConsoleRaw("\x1b[0m");
  std::fflush(stdout);
}

}  // namespace spw
