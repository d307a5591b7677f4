/*
 * Words the tool's faults and prints them: a caller builds the reason with cannotMessage and hands
 * it to reportFault.
 */
#include "tools/spwtool/tool_messages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace spw {

std::string quotedPath(const std::string& path) {
  return "'" + path + "'";
}

std::string cannotMessage(const std::string& verb, const std::string& path, int error) {
  return "cannot " + verb + " " + quotedPath(path) + ": " + std::strerror(error);
}

void reportFault(const std::string& command, const std::string& message) {
  std::string line = message;
  // A file name may itself hold a line break, which would split the fault over two lines.
  std::replace(line.begin(), line.end(), '\n', ' ');
  const std::string who = command.empty() ? "spwtool" : "spwtool " + command;
  std::fprintf(stderr, "%s: %s\n", who.c_str(), line.c_str());
}

}  // namespace spw
