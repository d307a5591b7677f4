/*
 * Saves the screen as an indexed PNG and tells the user by sound how it went. takeScreenshot finds
 * the directory from the environment and the user-dirs file, takes a copy of the screen with the
 * pointer removed, and writes it with the picture's parameters as texts under a name not yet in
 * use. The screen itself is only read, so a shot can be taken while a dialog is open.
 */
#include "program/screenshot.h"

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "png/picture_texts.h"
#include "png/png_image.h"
#include "program/program_state.h"
#include "ui/toolkit.h"
#include "ui/toolkit_state.h"

namespace spw {

namespace {

constexpr int kConfirmHz = 1200;
constexpr int kConfirmMs = 30;

bool isDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// lstat does not follow links, so a link whose target is gone still counts as a taken name.
bool exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// An unset variable and an empty one give the same empty string.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The value of XDG_PICTURES_DIR in a user-dirs.dirs: a quoted absolute path
// or one starting with $HOME/; empty when the file does not set it.
std::string picturesFromUserDirs(const std::string& file, const std::string& home) {
  // A file that cannot be opened yields no lines, and the result stays empty.
  std::ifstream in(file);
  std::string found;
  for (std::string line; std::getline(in, line);) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    static constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
    if (line.compare(start, kKey.size(), kKey) != 0) continue;
    std::string value = line.substr(start + kKey.size());
    // The closing quote must come last for the test below, so blanks and a carriage return after
    // it go first.
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
      value.pop_back();
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    // The 5 is the length of "$HOME": with home "/home/u", "$HOME/Bilder" becomes
    // "/home/u/Bilder". A name such as "$HOMEX/a" is not expanded and is skipped as not absolute,
    // which keeps an earlier setting.
    if (value == "$HOME" || value.rfind("$HOME/", 0) == 0)
      value = home + value.substr(5);
    else if (value.empty() || value.front() != '/')
      continue;
    found = value;  // the last setting wins, as when the shell reads it
  }
  return found;
}

std::string stampNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// The first free name of this second's shot.
std::string freeShotPath(const std::string& directory) {
  // A second shot within the same second gets "-2" before ".png", a third "-3".
  const std::string base = directory + "/spiralwerk-" + stampNow();
  std::string path = base + ".png";
  for (int n = 2; exists(path); ++n) path = base + "-" + std::to_string(n) + ".png";
  return path;
}

void confirmTone(System& system) {
  system.sound(kConfirmHz);
  system.delayMs(kConfirmMs);
  system.noSound();
}

}  // namespace

// The user-dirs file goes before the environment's value, then comes an existing Pictures under
// home, then home itself. Only Pictures is tested for existence, and the result is empty when home
// is empty and nothing else is set.
std::string picturesDirectory(const std::string& xdgConfigHome, const std::string& home,
                              const std::string& environmentPictures) {
  const std::string configHome =
      !xdgConfigHome.empty() && xdgConfigHome.front() == '/' ? xdgConfigHome : home + "/.config";
  std::string fromFile = picturesFromUserDirs(configHome + "/user-dirs.dirs", home);
  if (!fromFile.empty()) return fromFile;
  if (!environmentPictures.empty() && environmentPictures.front() == '/') return environmentPictures;
  if (!home.empty() && isDirectory(home + "/Pictures")) return home + "/Pictures";
  return home;
}

ScreenCanvas screenWithoutPointer(const Toolkit& ui) {
  ScreenCanvas shot = ui.screen();
  // The saved background covers the pointer in the copy alone, so the pointer on the screen does
  // not flicker.
  if (ui.mousePointer.shown)
    shot.putImage(ui.mousePointer.x, ui.mousePointer.y, ui.mousePointer.background.data());
  return shot;
}

void takeScreenshot(ProgramState& program) {
  Toolkit& ui = program.ui;
  const std::string directory =
      picturesDirectory(environment("XDG_CONFIG_HOME"), environment("HOME"), environment("XDG_PICTURES_DIR"));
  std::string error;
  // The tests run from left to right: without an existing directory nothing is written, and the
  // error beep follows.
  const bool written = !directory.empty() && isDirectory(directory) &&
                       writeIndexedPng(freeShotPath(directory), screenWithoutPointer(ui),
                                       pictureTexts(program.pictureParams), error);
  if (written)
    confirmTone(ui.system);
  else
    errorBeep(ui);
}

}  // namespace spw
