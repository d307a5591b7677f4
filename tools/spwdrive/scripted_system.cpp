/*
 * Plays a parsed script against the running program, with next_ as the one cursor into the
 * commands. Each wait for input runs commands up to and including the first that acts as input or
 * lets time pass. Byte marks and an interrupt are set aside instead, until the printer reports
 * their byte or a computation their row; both of those callbacks may also take commands at the
 * cursor themselves. Once the script is used up, one wait queues Alt-X and the next ends the
 * process.
 */
#include "tools/spwdrive/scripted_system.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "config/app_config.h"
#include "files/picture_file.h"
#include "platform/codepage437.h"
#include "platform/dos_drives.h"
#include "png/png_image.h"
#include "print/printer_settings.h"
#include "program/current_picture.h"
#include "ui/mouse_pointer.h"

namespace spw {

ScriptedSystem::ScriptedSystem(std::vector<ScriptCommand> commands, bool withMouse)
    : commands_(std::move(commands)) {
  mousePresent_ = withMouse;
  // The hook holds this object's address, so the object must not be moved or copied while printer_
  // can still call it.
  printer_.setByteHook([this](uint64_t count) { byteTaken(count); });
}

// Runs what can happen in the middle of a print: a byte mark's held command, or a printer command
// met at a wait. Other kinds are ignored here.
void ScriptedSystem::apply(const ScriptCommand& c) {
  switch (c.kind) {
    case ScriptCommand::Kind::Key:
      pushKey(c.key);
      break;
    case ScriptCommand::Kind::Lpt:
      printer_.setStatus(static_cast<uint8_t>(c.value));
      break;
    case ScriptCommand::Kind::WriteFail:
      printer_.failWrites(c.value, c.count);
      break;
    case ScriptCommand::Kind::Shot:
      takeShot(c);
      break;
    default:
      break;
  }
}

void ScriptedSystem::pushKey(KeyStroke key) {
  // F12 goes where the window backend sends it: to the screenshot, not the queue.
  if (key.character == 0 && key.scanCode == kF12Scan) {
    takeScreenshot();
    return;
  }
  keys().push(key);
}

// A count of 0 is taken as the start of a print. With marks for bytes 0 and 5 at the cursor, that
// call collects both and fires the first; the second stays in atBytes_ until a call with count 5.
void ScriptedSystem::byteTaken(uint64_t count) {
  // Byte marks written right after what started the print belong to it.
  if (count == 0)
    while (next_ < commands_.size() && commands_[next_].kind == ScriptCommand::Kind::AtByte)
      atBytes_.push_back(commands_[next_++]);
  // After an erase the next mark slides into place i, so i stays put; two marks on one byte both
  // fire, in script order.
  for (size_t i = 0; i < atBytes_.size();) {
    if (static_cast<uint64_t>(atBytes_[i].value) == count) {
      apply(atBytes_[i].then.front());
      atBytes_.erase(atBytes_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

// The text check must look before deliverNext, while the screen still shows what the program drew,
// untouched by the next event.
void ScriptedSystem::waitForInput() {
  if (textCheck_) textCheck_->screenShown();
  HeadlessSystem::waitForInput();
  deliverNext();
}

// Cases that `continue` give the program nothing to react to, so the loop goes on; those that
// `return` end this wait. For shot, lpt, key, key, the first wait handles everything up to the
// first key, and the second key is left for the next wait.
void ScriptedSystem::deliverNext() {
  while (next_ < commands_.size()) {
    const ScriptCommand& c = commands_[next_++];
    switch (c.kind) {
      case ScriptCommand::Kind::Shot:
        takeShot(c);
        continue;
      case ScriptCommand::Kind::Dump:
        takeDump(c);
        continue;
      case ScriptCommand::Kind::Fs:
        applyFs(c);
        continue;
      case ScriptCommand::Kind::Interrupt:
        // Only one interrupt is held: a second one reached before the first has fired replaces it.
        interrupt_ = c;
        continue;
      case ScriptCommand::Kind::Lpt:
      case ScriptCommand::Kind::WriteFail:
        apply(c);
        continue;
      case ScriptCommand::Kind::AtByte:
        atBytes_.push_back(c);
        continue;
      case ScriptCommand::Kind::Key:
        pushKey(c.key);
        return;
      case ScriptCommand::Kind::Mouse:
        mouseMovedTo(c.x, c.y);
        return;
      case ScriptCommand::Kind::Press:
        // Bit 1 is button 0 and bit 2 is button 1, so a value of 3 presses both.
        if (c.buttons & 1) mouseButton(0, true);
        if (c.buttons & 2) mouseButton(1, true);
        return;
      case ScriptCommand::Kind::Release:
        mouseButton(0, false);
        mouseButton(1, false);
        return;
      case ScriptCommand::Kind::Wheel:
        wheelTurned(c.value);
        return;
      case ScriptCommand::Kind::Wait:
        delayMs(c.value);
        return;
    }
  }
  if (!exitSent_) {
    exitSent_ = true;
    keys().push({0, 45});  // Alt-X
    return;
  }
  // _Exit need not flush stdio buffers, so the log lines already printed are pushed out first.
  std::fflush(stdout);
  std::fputs("spwdrive: the script is used up and the program did not end after Alt-X\n", stderr);
  std::_Exit(3);
}

void ScriptedSystem::rowFinished(int row) {
  // An interrupt written before anything the program waits for belongs to
  // a computation that starts without waiting.
  if (!interrupt_ && next_ < commands_.size() && commands_[next_].kind == ScriptCommand::Kind::Interrupt)
    interrupt_ = commands_[next_++];
  // The row must match exactly, and the reset makes the key come once, even if a later picture
  // finishes the same row.
  if (interrupt_ && interrupt_->value == row) {
    pushKey(interrupt_->key);
    interrupt_.reset();
  }
}

// A tone is logged when it ends, since only then is its length known: 440 set at 1000 ms and 880
// at 1200 ms prints "tone 440 200". Repeating the current frequency changes nothing, so it counts
// as one tone; 0 stands for silence.
void ScriptedSystem::sound(int frequencyHz) {
  if (frequencyHz == toneHz_) return;
  if (toneHz_ != 0)
    std::printf("tone %d %llu\n", toneHz_, static_cast<unsigned long long>(millis() - toneStart_));
  toneHz_ = frequencyHz;
  toneStart_ = millis();
  HeadlessSystem::sound(frequencyHz);
}

void ScriptedSystem::noSound() {
  sound(0);
}

// The faults stay set for the drives from here on; of these commands only "ready" takes one back,
// the one "notready" set.
void ScriptedSystem::applyFs(const ScriptCommand& command) {
  DosFaults& faults = drives().faults();
  if (command.file == "notready") faults.notReady.insert(command.drive);
  if (command.file == "ready") faults.notReady.erase(command.drive);
  if (command.file == "readonly") faults.readOnly.insert(command.drive);
  if (command.file == "free") faults.free[command.drive] = command.bytes;
  if (command.file == "full") faults.fullAt[command.drive] = command.bytes;
  if (command.file == "ioerror") (command.drive == 'r' ? faults.readError : faults.writeError) = true;
  if (command.file == "remove") {
    // As another program would, while this one runs.
    std::error_code error;
    // With the error_code overload a missing path or a failed removal does not throw, and the
    // script carries on.
    std::filesystem::remove_all(std::filesystem::path(drives().startHostDirectory()) / command.path, error);
  }
}

// Only the first failure is kept, with its script line; later commands still run.
void ScriptedSystem::takeShot(const ScriptCommand& command) {
  std::string error;
  if (!writeIndexedPng(command.file, screen(), error) && failure_.empty())
    failure_ = "line " + std::to_string(command.line) + ": " + error;
}

void ScriptedSystem::takeDump(const ScriptCommand& command) {
  if (program_ == nullptr) {
    if (failure_.empty()) failure_ = "line " + std::to_string(command.line) + ": no program state to dump";
    return;
  }
  const ProgramState& program = *program_;
  // A failed open is not tested here: the stream then ignores the writes, and the check at the end
  // reports it.
  std::ofstream out(command.file, std::ios::binary);
  const PictureParams& p = program.pictureParams;
  // int{...} makes a narrow integer type print as a number instead of a character.
  out << "x1: " << boundText(p.x1) << "\n"
      << "x2: " << boundText(p.x2) << "\n"
      << "y1: " << boundText(p.y1) << "\n"
      << "y2: " << boundText(p.y2) << "\n"
      << "iterLimit: " << p.iterLimit << "\n"
      << "depth: " << p.depth << "\n"
      << "formula: " << int{p.formula} << "\n"
      << "nextLine: " << p.nextLine << "\n"
      << "scheme: " << int{p.scheme} << "\n"
      << "picturePresent: " << (program.picturePresent ? 1 : 0) << "\n"
      << "pendingCommand: " << static_cast<int>(requested(program)) << "\n"
      << "width: " << screen().width() << "\n"
      << "helpTopic: " << int{program.helpTopic} << "\n"
      << "pointerShown: " << (program.ui.mousePointer.shown ? 1 : 0) << "\n"
      << "helpPage: " << program.helpPageOnScreen << "\n"
      << "pictureFileName: " << program.pictureFileName << "\n"
      << "workFileName: " << program.workFileName << "\n"
      << "defaultExtension: " << program.appConfig.defaultExtension << "\n"
      << "smallPictureLoadMode: " << int{program.appConfig.smallPictureLoadMode} << "\n"
      << "clock: " << millis() << "\n";
  std::string directory;
  drives().currentDirectory(0, directory);
  out << "currentDrive: " << drives().currentDrive() << "\n"
      << "currentDirectory: " << cp437ToUtf8(directory) << "\n";
  const PrinterSettings& s = program.printerSettings;
  out << "printerType: " << s.printerType << "\n"
      << "printer24Pin: " << (s.printer24Pin ? 1 : 0) << "\n"
      << "printerPort: " << int{s.printerPort} << "\n"
      << "printMargin: " << int{s.printMargin} << "\n"
      << "printFrame: " << int{s.printFrame} << "\n"
      << "printStrength: " << s.printStrength << "\n"
      << "printBlackAreas: " << (s.printBlackAreas ? 1 : 0) << "\n"
      << "printRotated: " << (s.printRotated ? 1 : 0) << "\n"
      << "lpt1Net: " << int{s.lpt1Net} << "\n"
      << "printDevice: " << s.printDevice << "\n"
      << "printAborted: " << (program.printRun.aborted ? 1 : 0) << "\n";
  if (!out && failure_.empty())
    failure_ = "line " + std::to_string(command.line) + ": cannot write " + command.file;
}

}  // namespace spw
