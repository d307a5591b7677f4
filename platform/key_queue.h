// A BIOS-like keyboard buffer: at most 15 waiting keys, each a pair of the
// character byte (code page 437, 0 for an extended key) and the scan code.
// Reading follows the old rules: a key read returns the character; for an
// extended key it returns 0 and the next read returns the scan code.
#pragma once

#include <cstdint>
#include <string_view>

namespace spw {

struct KeyStroke {
  uint8_t character = 0;
  uint8_t scanCode = 0;
};

class KeyQueue {
 public:
  static constexpr int capacity = 15;

  // Adds a key at the tail; a full buffer drops it and returns false.
  bool push(KeyStroke key);
  // True when a read would return at once (a key waits, or the second half
  // of an extended key).
  bool keyWaiting() const { return pendingScan_ >= 0 || count_ > 0; }
  // Returns the next byte as described above; 0 when nothing waits.
  uint8_t read();
  // Replaces everything waiting by the given (character, scan code) byte
  // pairs; an odd trailing byte is ignored, more than 15 pairs are cut.
  void stuff(std::string_view pairs);
  void clear();
  int size() const { return count_; }

 private:
  KeyStroke keys_[capacity]{};
  int head_ = 0;
  int count_ = 0;
  int pendingScan_ = -1;
};

}  // namespace spw
