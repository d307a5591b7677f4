#include "platform/sdl/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

namespace spw {

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

ErrorHandler nextHandler = nullptr;

int handleError(Display* display, XErrorEvent* error) {
  // The event would only have been dropped with its window.
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return nextHandler ? nextHandler(display, error) : 0;
}

}  // namespace

void ignoreEventsSentToGoneWindows() {
  static bool installed = false;
  if (installed) return;
  // Looked up rather than linked: the library comes with SDL where SDL has
  // X11 at all. SDL keeps the handler it finds and puts it back when it
  // closes the connection, so this one stays until the end.
  const auto set = reinterpret_cast<SetErrorHandler>(dlsym(RTLD_DEFAULT, "XSetErrorHandler"));
  if (!set) return;
  nextHandler = set(handleError);
  installed = true;
}

}  // namespace spw
