// Reading SPIRWERK.CFG at start and writing its printer lines back at exit.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/config_places.h"
#include "config/config_text.h"
#include "program/program_state.h"

namespace spw {

// Finds the file (the current directory first, then the user's
// configuration directory, the program's own and the installed default),
// reads and checks it, and fills appConfig, printerSettings and the start
// formula and scheme of the picture. Every fault prints its message on the
// console and ends the program.
void readConfig(ProgramState& program);

// Rewrites the file when a printer setting or the small-picture load mode
// changed during the run; prints nothing otherwise. The installed default
// and a file in a directory the user cannot write are rewritten into the
// user's configuration directory instead.
void updateConfig(const ProgramState& program);

// Where the configuration file is: its path, relative when it lies in the
// current directory, and the place it was found in; nothing when there is
// none.
struct FoundConfig {
  std::string path;
  ConfigPlaceKind kind = ConfigPlaceKind::Current;
};
std::optional<FoundConfig> locateConfigFile(const std::vector<ConfigPlace>& places);

}  // namespace spw
