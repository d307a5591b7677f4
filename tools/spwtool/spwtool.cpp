// The companion tool: batch pictures, conversions and benchmarks with the
// program's own engine.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/spwtool/file_commands.h"
#include "tools/spwtool/print_commands.h"
#include "tools/spwtool/render_command.h"

namespace {

void printUsage(FILE* out) {
  std::fputs(
      "usage: spwtool render [--real 48|87] [--preset A|S|O|F] [--rect X1 X2 Y1 Y2]\n"
      "                      [--limit T] [--depth D] [--formula 1|2] [--scheme N]\n"
      "                      [--size 640|800|1024] [--threads N] [--kernel scalar|vector]\n"
      "                      -o OUT.png|OUT.spw|OUT.pcx\n"
      "       spwtool info FILE\n"
      "       spwtool convert IN OUT.png|OUT.spw|OUT.pcx\n"
      "       spwtool print IN --printer epson9|epson24|ibm9|ibm24 [--rotated] [--frame N]\n"
      "                     [--margin N] [--strength N] [--no-black] -o OUT\n"
      "       spwtool printview FILE --printer epson9|epson24|ibm9|ibm24 [-o PAGE.png] [--look] [--list]\n",
      out);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    printUsage(args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  std::string command = args[0];
  args.erase(args.begin());
  if (command == "render") return spw::runRenderCommand(args);
  if (command == "info") return spw::runInfoCommand(args);
  if (command == "convert") return spw::runConvertCommand(args);
  if (command == "print") return spw::runPrintCommand(args);
  if (command == "printview") return spw::runPrintViewCommand(args);
  std::fprintf(stderr, "spwtool: unknown command '%s'\n", command.c_str());
  return 2;
}
