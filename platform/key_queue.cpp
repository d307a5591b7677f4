/*
 * Keeps waiting keys in a ring: head_ is the oldest, the tail follows from count_, and
 * pendingScan_ holds the second half of an extended key.
 */
#include "platform/key_queue.h"

namespace spw {

bool KeyQueue::push(KeyStroke key) {
  if (count_ == capacity) return false;
  // With head_ 13 and count_ 4 the key goes into slot 2.
  keys_[(head_ + count_) % capacity] = key;
  ++count_;
  return true;
}

uint8_t KeyQueue::read() {
  if (pendingScan_ >= 0) {
    auto scan = static_cast<uint8_t>(pendingScan_);
    pendingScan_ = -1;
    return scan;
  }
  if (count_ == 0) return 0;
  KeyStroke key = keys_[head_];
  head_ = (head_ + 1) % capacity;
  --count_;
  if (key.character == 0) pendingScan_ = key.scanCode;
  return key.character;
}

void KeyQueue::stuff(std::string_view pairs) {
  clear();
  for (size_t i = 0; i + 1 < pairs.size() && count_ < capacity; i += 2)
    push({static_cast<uint8_t>(pairs[i]), static_cast<uint8_t>(pairs[i + 1])});
}

void KeyQueue::clear() {
  head_ = 0;
  count_ = 0;
  pendingScan_ = -1;
}

}  // namespace spw
