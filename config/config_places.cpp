/*
 * Builds the ordered list of directories in which to look for the configuration file. It works on
 * the strings alone and asks no disk, so a listed directory need not exist.
 */
#include "config/config_places.h"

#include <filesystem>

namespace spw {

std::string userConfigDirectory(std::string_view xdgConfigHome, std::string_view home) {
  if (xdgConfigHome.starts_with('/')) return std::string(xdgConfigHome) + "/spiralwerk";
  if (!home.starts_with('/')) return {};
  // A home of "/" counts as empty here, giving "/.config/spiralwerk" without a double slash.
  return std::string(home == "/" ? "" : home) + "/.config/spiralwerk";
}

std::vector<ConfigPlace> configPlaces(const std::string& userDirectory, const std::string& programDirectory,
                                      std::string_view dataFromProgram) {
  std::vector<ConfigPlace> places{{ConfigPlaceKind::Current, "."}};
  if (!userDirectory.empty()) places.push_back({ConfigPlaceKind::User, userDirectory});
  if (!programDirectory.empty()) {
    places.push_back({ConfigPlaceKind::Program, programDirectory});
    // Found from the program's place, so that any prefix works, a package's
    // or a temporary one.
    std::string installed =
        (std::filesystem::path(programDirectory) / std::string(dataFromProgram)).lexically_normal().string();
    // "/usr/bin" with "../share/spiralwerk" gives "/usr/share/spiralwerk"; a trailing slash is
    // cut, except from "/" itself.
    if (installed.size() > 1 && installed.ends_with('/')) installed.pop_back();
    places.push_back({ConfigPlaceKind::Installed, installed});
  }
  return places;
}

}  // namespace spw
