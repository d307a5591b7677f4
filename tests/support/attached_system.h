// A headless backend for one test, with the toolkit that draws on it.
#pragma once

#include "platform/headless/headless_system.h"
#include "ui/toolkit_state.h"

namespace spw::testing {

class AttachedSystem : public HeadlessSystem {
 public:
  AttachedSystem() : ui(*this) {}
  AttachedSystem(const AttachedSystem&) = delete;
  AttachedSystem& operator=(const AttachedSystem&) = delete;

  Toolkit ui;
};

}  // namespace spw::testing
