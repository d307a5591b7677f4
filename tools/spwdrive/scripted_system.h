// The headless backend driven by a script: each scripted event arrives when
// the program next waits for input, so a script never races the program.
#pragma once

#include <optional>
#include <vector>

#include "platform/headless/headless_system.h"
#include "platform/scripted_printer.h"
#include "program/program_state.h"
#include "tools/spwdrive/script.h"
#include "tools/spwdrive/text_check.h"

namespace spw {

class ScriptedSystem : public HeadlessSystem {
 public:
  ScriptedSystem(std::vector<ScriptCommand> commands, bool withMouse);

  void waitForInput() override;
  void rowFinished(int row) override;
  void sound(int frequencyHz) override;
  void noSound() override;
  PrinterDevice& printer() override { return printer_; }

  // Dumps show the state the program runs on.
  void watchState(const ProgramState& program) { program_ = &program; }

  // The check is shown the screen whenever the program waits for input.
  void watchTexts(TextCheck* check) { textCheck_ = check; }

  // Set when a shot or dump could not be written; the driver fails then.
  const std::string& failure() const { return failure_; }

 private:
  void deliverNext();
  void takeShot(const ScriptCommand& command);
  void takeDump(const ScriptCommand& command);
  void applyFs(const ScriptCommand& command);
  void byteTaken(uint64_t count);
  void apply(const ScriptCommand& command);
  static constexpr uint8_t kF12Scan = 0x86;
  void pushKey(KeyStroke key);

  const ProgramState* program_ = nullptr;
  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
  bool exitSent_ = false;
  std::optional<ScriptCommand> interrupt_;
  int toneHz_ = 0;
  uint64_t toneStart_ = 0;
  std::string failure_;
  TextCheck* textCheck_ = nullptr;
  ScriptedPrinterDevice printer_{System::printer()};
  std::vector<ScriptCommand> atBytes_;  // waiting for their byte of the next print
};

}  // namespace spw
