// What the X connection that SDL opens may report and nobody need hear.
#pragma once

namespace spw {

// Before SDL starts its X11 video: lets the X connection ignore a BadWindow
// for an event sent to a window that is gone (SDL wakes its event wait with
// an event sent to the window, and another of its threads can send that
// while the window is being destroyed at the end), and hands every other
// error on as before, which ends the program. Does nothing where SDL has no
// X11 library loaded.
void ignoreEventsSentToGoneWindows();

}  // namespace spw
