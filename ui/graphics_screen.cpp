/*
 * Switches the backend into its graphics mode and turns a failure into one console line and an
 * EarlyEnd that carries code 1. The first start installs the driver, a restart closes graphics
 * first; both then go through the same mode check and start.
 */
#include "ui/graphics_screen.h"

#include <cstdio>
#include <string>

#include "ui/early_end.h"

namespace spw {

namespace {

[[noreturn]] void graphicsFault(const std::string& message) {
  std::fputs(message.c_str(), stdout);
  std::fputs("\n", stdout);
  std::fflush(stdout);
  throw EarlyEnd{1};
}

void startMode(System& system, int width, int modeNumber) {
  // 0, the mark for an unavailable width, is refused here just as 44 would be.
  if (modeNumber < 1 || modeNumber > kLargestModeNumber)
    graphicsFault("Fehler im Graphiksystem: Grafikmodus " + std::to_string(modeNumber) + " nicht vorhanden");
  std::string error;
  if (!system.startGraphics(width, error)) graphicsFault("Fehler im Graphiksystem: " + error);
}

}  // namespace

void initGraphics(System& system, int width, int modeNumber) {
  std::string error;
  if (!system.installDriver(error)) graphicsFault("Fehler beim Installieren des BGI-Treibers VGA256c.");
  startMode(system, width, modeNumber);
}

void reinitGraphics(System& system, int width, int modeNumber) {
  system.closeGraphics();
  startMode(system, width, modeNumber);
}

void closeGraphics(System& system) {
  system.closeGraphics();
}

}  // namespace spw
