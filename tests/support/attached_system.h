// A headless backend attached as the program's machine for one test.
#pragma once

#include "platform/headless/headless_system.h"
#include "ui/graphics_screen.h"

namespace spw::testing {

class AttachedSystem : public HeadlessSystem {
 public:
  AttachedSystem() { attachSystem(*this); }
  ~AttachedSystem() override { detachSystem(); }
  AttachedSystem(const AttachedSystem&) = delete;
  AttachedSystem& operator=(const AttachedSystem&) = delete;
};

}  // namespace spw::testing
