// The scripts of spwdrive: one command a line, '#' starts a comment.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_queue.h"

namespace spw {

struct ScriptCommand {
  enum class Kind {
    Key,
    Mouse,
    Press,
    Release,
    Wheel,
    Wait,
    Interrupt,
    Shot,
    Dump,
    Fs,
    Lpt,
    WriteFail,
    AtByte
  };
  Kind kind = Kind::Key;
  int line = 0;                     // in the script, for messages
  KeyStroke key;                    // Key, Interrupt
  int x = 0, y = 0;                 // Mouse
  uint16_t buttons = 0;             // Press
  int value = 0;                    // Wait: milliseconds; Interrupt: the row; Lpt: the status;
                                    // Wheel: the steps, positive up;
                                    // WriteFail: the error number; AtByte: the byte
  int count = 0;                    // WriteFail: how many writes fail
  std::string file;                 // Shot, Dump; Fs: notready, ready, free, readonly, full, ioerror, remove
  std::string path;                 // Fs remove: the host file or directory
  char drive = 0;                   // Fs: the drive letter; for ioerror 'r' (read) or 'w' (write)
  int64_t bytes = 0;                // Fs: free, full
  std::vector<ScriptCommand> then;  // AtByte: the key, lpt, writefail or shot it holds
};

// The key a name stands for: a single character (UTF-8, turned into code
// page 437) or one of the key names (Esc, Enter, F1, Alt-X, ...).
std::optional<KeyStroke> keyNamed(std::string_view name);

// The commands of a script; on an error, the message names the line.
bool parseScript(std::string_view text, std::vector<ScriptCommand>& commands, std::string& error);

}  // namespace spw
