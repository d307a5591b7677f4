// The companion tool: batch pictures, conversions and benchmarks with the
// program's own engine.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/spwtool/file_commands.h"
#include "tools/spwtool/print_commands.h"
#include "tools/spwtool/render_command.h"
#include "tools/spwtool/tool_messages.h"

namespace {

// Goes to standard output, since it is the answer asked for; faults go to standard error.
void printHelp() {
  std::fputs(
      "usage: spwtool render [--real 48|87] [--preset A|S|O|F] [--rect X1 X2 Y1 Y2]\n"
      "                      [--limit T] [--depth D] [--formula 1|2] [--scheme N]\n"
      "                      [--size 640|800|1024|WxH] [--threads N] [--kernel scalar|vector]\n"
      "                      [--quiet] -o OUT.png|OUT.spw|OUT.pcx\n"
      "         (WxH from 16x12 to 32768x24576; other than the screens' sizes as PNG only)\n"
      "       spwtool info FILE\n"
      "       spwtool convert IN OUT.png|OUT.spw|OUT.pcx\n"
      "       spwtool print IN --printer epson9|epson24|ibm9|ibm24 [--rotated] [--frame N]\n"
      "                     [--margin N] [--strength N] [--no-black] [--quiet] -o OUT\n"
      "       spwtool printview FILE --printer epson9|epson24|ibm9|ibm24 [-o PAGE.png] [--look] [--list]\n"
      "                         [-o PAGE.pdf [--paper a4|letter]]\n"
      "       spwtool --help\n"
      "\n"
      "Faults are reported on standard error, one line each, naming the file and the reason.\n"
      "Exit codes: 0 success, 1 failure (a file could not be read, understood or written),\n"
      "2 wrong usage (an unknown command or option, a missing or bad argument).\n"
      "On a terminal, render and print show how far they are on standard error (not with --quiet).\n"
      "Ctrl-C or SIGTERM stops render after the current row: the old output file stays as it was,\n"
      "and the tool ends by the signal.\n",
      stdout);
}

bool asksForHelp(const std::string& arg) {
  return arg == "--help" || arg == "-h";
}

}  // namespace

// Answers a call for help first, then refuses an empty command line, and only then takes the first
// word as the command. What the command returns becomes the exit code.
int main(int argc, char** argv) {
  // Leaves out the program's own name, so args[0] is the command.
  std::vector<std::string> args(argv + 1, argv + argc);
  // "spwtool --help" and "spwtool COMMAND --help" alike.
  if (!args.empty() && (asksForHelp(args[0]) || (args.size() == 2 && asksForHelp(args[1])))) {
    printHelp();
    return spw::kExitSuccess;
  }
  // Must come before args[0] is read below.
  if (args.empty()) {
    spw::reportFault("", "no command given; spwtool --help lists them");
    return spw::kExitUsage;
  }
  // A copy, because the erase moves the next word into args[0]. "render --quiet -o a.png" passes
  // on "--quiet", "-o" and "a.png".
  std::string command = args[0];
  args.erase(args.begin());
  if (command == "render") return spw::runRenderCommand(args);
  if (command == "info") return spw::runInfoCommand(args);
  if (command == "convert") return spw::runConvertCommand(args);
  if (command == "print") return spw::runPrintCommand(args);
  if (command == "printview") return spw::runPrintViewCommand(args);
  spw::reportFault("", "unknown command '" + command + "'; spwtool --help lists them");
  return spw::kExitUsage;
}
