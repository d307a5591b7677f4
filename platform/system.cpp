#include "platform/system.h"

namespace spw {

uint8_t System::readKey() {
  while (!keyPressed()) delayMs(1);
  return keys_.read();
}

}  // namespace spw
