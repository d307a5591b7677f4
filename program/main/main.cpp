// The program in a window.
#include "platform/sdl/sdl_system.h"
#include "program/program.h"

int main() {
  // Every end, an early one too, returns here; the window closes after the
  // last warning tone has played, when the backend goes out of scope.
  spw::SdlSystem system;
  return spw::runProgram(system);
}
