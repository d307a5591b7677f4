#include "ui/graphics_screen.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace spw {

namespace {

System* attached = nullptr;

[[noreturn]] void graphicsFault(const std::string& message) {
  std::fputs(message.c_str(), stdout);
  std::fputs("\n", stdout);
  std::fflush(stdout);
  std::exit(1);
}

void startMode(int width, int modeNumber) {
  if (modeNumber < 1 || modeNumber > kLargestModeNumber)
    graphicsFault("Fehler im Graphiksystem: Grafikmodus " + std::to_string(modeNumber) + " nicht vorhanden");
  std::string error;
  if (!machine().startGraphics(width, error)) graphicsFault("Fehler im Graphiksystem: " + error);
}

}  // namespace

void attachSystem(System& system) {
  attached = &system;
}

void detachSystem() {
  attached = nullptr;
}

System& machine() {
  return *attached;
}

void initGraphics(int width, int modeNumber) {
  std::string error;
  if (!machine().installDriver(error)) graphicsFault("Fehler beim Installieren des BGI-Treibers VGA256c.");
  startMode(width, modeNumber);
}

void reinitGraphics(int width, int modeNumber) {
  machine().closeGraphics();
  startMode(width, modeNumber);
}

void closeGraphics() {
  machine().closeGraphics();
}

}  // namespace spw
