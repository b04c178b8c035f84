// Display loss on X11. Xlib calls its I/O error handler when the server
// connection breaks, and ends the process itself if the handler returns; its
// default handler calls exit(), whose atexit handlers include SDL_Quit, which
// waits for an answer from the dead server and spins for ever. This handler
// prints one line and leaves with _exit(1), running no exit handlers: the
// audio thread and the rest of the process end with it, and nothing is left
// to free that the system would not take back.
// Xlib is reached through the dynamic loader: SDL loads libX11 only when it
// drives an X11 window, and the program does not link against it.
#include "app/display_loss.h"

#include <dlfcn.h>
#include <unistd.h>

namespace virl {
namespace {

struct XDisplay;  // Xlib's Display, only passed through
using IoErrorHandler = int (*)(XDisplay*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);

int leaveOnDisplayLoss(XDisplay*) {
  static const char kMessage[] = "Lost the connection to the display\n";
  // Only async-signal-safe calls: Xlib may be in any state here.
  const ssize_t written = write(STDOUT_FILENO, kMessage, sizeof kMessage - 1);
  (void)written;
  _exit(1);
}

}  // namespace

void endOnDisplayLoss() {
  // RTLD_NOLOAD: only an Xlib that SDL has already loaded.
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return;
  if (auto set = reinterpret_cast<SetIoErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"))) set(leaveOnDisplayLoss);
  dlclose(xlib);  // drops the reference dlopen took; SDL keeps its own
}

}  // namespace virl
