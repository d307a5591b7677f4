/*
 * Checks the keyboard queue by pushing keys and reading them back byte by byte. An extended key
 * takes two reads, 0 and then its scan code, and an empty queue also reads as 0, so only
 * keyWaiting tells the two apart. Stuffing replaces the queue's content from a string of character
 * and scan code pairs.
 */
#include "platform/key_queue.h"

#include <gtest/gtest.h>

#include <string>

namespace spw {
namespace {

TEST(KeyQueue, ExtendedKeysReadAsZeroThenScanCode) {
  KeyQueue queue;
  EXPECT_FALSE(queue.keyWaiting());
  EXPECT_EQ(queue.read(), 0);
  queue.push({'a', 0x1E});
  queue.push({0, 0x3B});     // F1
  queue.push({0x84, 0x28});  // a-umlaut
  EXPECT_EQ(queue.read(), 'a');
  EXPECT_EQ(queue.read(), 0);
  EXPECT_TRUE(queue.keyWaiting()) << "the scan code is still to be read";
  EXPECT_EQ(queue.read(), 0x3B);
  EXPECT_EQ(queue.read(), 0x84);
  EXPECT_FALSE(queue.keyWaiting());
}

TEST(KeyQueue, HoldsFifteenKeysAndWrapsAround) {
  KeyQueue queue;
  // Each round ends empty, so a key lost or left over would show in the next.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < KeyQueue::capacity; ++i) EXPECT_TRUE(queue.push({static_cast<uint8_t>('A' + i), 0}));
    EXPECT_FALSE(queue.push({'!', 0}));
    for (int i = 0; i < KeyQueue::capacity; ++i) EXPECT_EQ(queue.read(), 'A' + i);
    queue.push({'x', 0});
    EXPECT_EQ(queue.read(), 'x');
  }
}

TEST(KeyQueue, StuffReplacesWhatWasWaiting) {
  KeyQueue queue;
  queue.push({'q', 0x10});
  queue.push({0, 0x48});
  queue.read();
  queue.read();  // leaves the scan code of Up pending
  // The literal is split because \x01D would be read as one hex escape.
  queue.stuff(
      std::string("\x1b\x01"
                  "D\x20",
                  4));
  EXPECT_EQ(queue.size(), 2);
  EXPECT_EQ(queue.read(), 27);
  EXPECT_EQ(queue.read(), 'D');
  EXPECT_FALSE(queue.keyWaiting());
  queue.stuff(std::string("\0\x48", 2) + "z");  // the odd byte is ignored
  EXPECT_EQ(queue.read(), 0);
  EXPECT_EQ(queue.read(), 0x48);
  EXPECT_FALSE(queue.keyWaiting());
  // Forty bytes make 20 pairs, more than fit.
  queue.stuff(std::string(40, 'k'));
  EXPECT_EQ(queue.size(), KeyQueue::capacity);
}

}  // namespace
}  // namespace spw
