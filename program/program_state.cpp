/*
 * Builds and destroys the program's record where the file dialog's state is complete.
 */
#include "program/program_state.h"

#include "program/file_dialog_state.h"

namespace spw {

ProgramState::ProgramState(Toolkit& ui)
    : ui(ui), appConfig(ui.appConfig), fileDialog(std::make_unique<filedialog::State>()) {}

ProgramState::~ProgramState() = default;

}  // namespace spw
