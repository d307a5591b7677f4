// What the tool tells on standard error: English, one line a fault, naming
// the file and the reason. The program's own German texts are not used here.
#pragma once

#include <string>

namespace spw {

// The exit codes, as the tool's --help gives them.
constexpr int kExitSuccess = 0, kExitFailure = 1, kExitUsage = 2;

// 'path', so that names with blanks read as one.
std::string quotedPath(const std::string& path);
// "cannot VERB 'path': the system's reason for the error number".
std::string cannotMessage(const std::string& verb, const std::string& path, int error);
// Writes "spwtool COMMAND: MESSAGE" ("spwtool: MESSAGE" without a command)
// as one line; line breaks inside the message become blanks.
void reportFault(const std::string& command, const std::string& message);

}  // namespace spw
