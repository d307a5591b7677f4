/*
 * Polls the keyboard after each row; a waiting key stops the computation, and both codes of an
 * extended key are taken out at once.
 */
#include "program/key_stop.h"

#include "platform/keys.h"

namespace spw {

bool KeyStop::stopAfterRow(int row) {
  system_.rowFinished(row);
  if (!system_.keyPressed()) return false;
  keyRead = true;
  lastKey = system_.readKey();
  if (lastKey == 0) {
    lastKey = system_.readKey();
    if (lastKey == kScanAltX || lastKey == kScanAltF4) command = Command::Exit;
  }
  return true;
}

void KeyStop::whileWaiting() {
  system_.pumpWhileComputing();
}

}  // namespace spw
