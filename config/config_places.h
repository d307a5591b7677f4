// Where SPIRWERK.CFG is looked for, in order: the current directory, the
// user's configuration directory, the program's own directory and the
// default installed with the program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace spw {

enum class ConfigPlaceKind { Current, User, Program, Installed };

struct ConfigPlace {
  ConfigPlaceKind kind = ConfigPlaceKind::Current;
  std::string directory;  // "." for the current directory
};

// $XDG_CONFIG_HOME/spiralwerk, or $HOME/.config/spiralwerk when the variable
// is unset, empty or not absolute; empty when there is no home either.
std::string userConfigDirectory(std::string_view xdgConfigHome, std::string_view home);

// The places in search order. dataFromProgram is the installed data
// directory relative to the program's directory ("../share/spiralwerk");
// an empty directory leaves its place out.
std::vector<ConfigPlace> configPlaces(const std::string& userDirectory, const std::string& programDirectory,
                                      std::string_view dataFromProgram);

}  // namespace spw
