// The on-line help: a window in the right part of the screen that shows one
// page at a time, with links, page turning and a short history.
#pragma once

namespace spw {

// Shows the help from page helpTopic until the user leaves it, then puts the
// screen back and sets helpTopic to 1. Closed with the right button, the
// button is still reported down; Alt-X or Alt-F4 leave pendingCommand at
// CmdExit.
void runHelpViewer();

// The page the open help window shows, 0 while it is closed.
int shownHelpPage();

}  // namespace spw
