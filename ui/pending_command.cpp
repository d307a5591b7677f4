#include "ui/pending_command.h"

namespace spw {

uint8_t pendingCommand = CmdNone;

}  // namespace spw
