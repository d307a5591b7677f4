/*
 * Writes console text through one function that chooses between the console's sink and standard
 * output. Program texts are converted from code page 437 one step above it, so UTF-8 text must use
 * the raw path. The functions that end the program flush standard output, then throw EarlyEnd with
 * code 1.
 */
#include "program/console.h"

#include <cstdio>

#include "platform/codepage437.h"
#include "ui/early_end.h"

namespace spw {

void printConsoleRaw(const Console& console, std::string_view utf8Text) {
  if (console.sink)
    console.sink(utf8Text);
  else
    std::fwrite(utf8Text.data(), 1, utf8Text.size(), stdout);
}

void printConsoleLine(const Console& console, std::string_view cp437Text) {
  printConsoleRaw(console, cp437ToUtf8(cp437Text) + "\n");
}

void printConsoleLines(const Console& console, const std::vector<std::string>& cp437Lines) {
  for (const std::string& line : cp437Lines) printConsoleLine(console, line);
}

void errorBeepOnConsole(System& system) {
  // Buffered text goes out before the 20 ms wait.
  std::fflush(stdout);
  system.sound(800);
  system.delayMs(20);
  system.noSound();
}

void endAfterConfigFault() {
  std::fflush(stdout);
  // The program did not start: say so to whoever called it.
  throw EarlyEnd{1};
}

void endWithInputOutputError(const Console& console, const std::string& path) {
  printConsoleRaw(console, "Ein-/Ausgabefehler beim Lesen von \"" + path + "\"\n");
  std::fflush(stdout);
  throw EarlyEnd{1};
}

}  // namespace spw

#include <unistd.h>

namespace spw {

void printConsoleFarewell(const Console& console) {
  // A sink or a redirected output gets no escape sequences.
  const bool colours = !console.sink && isatty(STDOUT_FILENO) == 1;
  if (colours) printConsoleRaw(console, "\x1b[96m");
  printConsoleLine(console, "");
  printConsoleLine(console, "Vielen Dank f\x81r die Benutzung von SPIRALWERK.");
  printConsoleLine(console, "");
  if (colours) printConsoleRaw(console, "\x1b[0m");
  std::fflush(stdout);
}

}  // namespace spw
