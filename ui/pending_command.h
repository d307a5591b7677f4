// The request for the main loop (Cmd...). It lives with the toolkit because
// every box and field posts the program's exit on Alt-X and Alt-F4 and stops
// when one is posted; the program's menus and commands post the rest.
#pragma once

#include <cstdint>

#include "engine/picture.h"

namespace spw {

extern uint8_t pendingCommand;

}  // namespace spw
