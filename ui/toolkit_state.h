// What the toolkit keeps while the program runs: the backend it draws on and
// reads from, the mouse pointer, the number fields' insert mode, the busy
// box, the blocks saved below open boxes, whether the end of the program was
// asked for and the configuration's settings with the colours it draws in. runProgram
// owns one; every toolkit step is handed it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "config/app_config.h"
#include "platform/system.h"
#include "ui/mouse_pointer.h"
#include "ui/saved_block.h"

namespace spw {

// The busy boxes, each with its own place on the screen.
enum class BusyKind {
  None,
  Saving,      // the save command's, near the bottom
  PrintRight,  // the printer's, right of the centre
  PrintLeft,   // the printer's while its status box is shown, left of the centre
};

// Told the title and lines of every question and error box as it opens
// (code page 437); the script driver logs them.
using NoticeObserver = void (*)(std::string_view title, std::string_view line1, std::string_view line2);

struct Toolkit {
  explicit Toolkit(System& system) : system(system) {}
  Toolkit(const Toolkit&) = delete;
  Toolkit& operator=(const Toolkit&) = delete;

  ScreenCanvas& screen() const { return system.screen(); }

  System& system;
  AppConfig appConfig;  // the configuration's settings; the toolkit draws with its colours
  MousePointer mousePointer;
  bool exitRequested = false;             // Alt-X or Alt-F4 asked for the end of the program
  bool insertMode = true;                 // insert or overwrite in every number field
  bool busyBoxOpen = false;               // a busy box is on the screen
  BusyKind busyBoxKind = BusyKind::None;  // the kind of the busy box opened last
  bool thumbDragged = false;              // the file dialog drags a scroll thumb
  NoticeObserver noticeObserver = nullptr;

  SavedBlock barSave;  // below the menu bar
  bool pointerShownAtBar = false;
  // Top, middle and bottom slice: one block may hold at most 64 KB, which a
  // large dialog at 1024 x 768 exceeds.
  std::array<SavedBlock, 3> thirdsSave;
  SavedBlock messageSave;  // the titled panels and the busy box: never open together
};

}  // namespace spw
