// The program in a window.
#include "platform/sdl/sdl_system.h"
#include "program/program.h"

int main() {
  // Static, so that an early exit still closes the window and lets a last
  // warning tone play.
  static spw::SdlSystem system;
  return spw::runProgram(system);
}
