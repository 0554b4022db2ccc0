// The display going away under the viewer: a display that cannot be reached,
// or that goes later, ends the process with one line and status 1, from
// whichever thread notices first, and runs no exit handlers: they would tear
// down Qt's statics while the windows' threads may still be painting with
// them.
#ifndef QUILVEX_PLATFORM_DISPLAY_LOSS_H
#define QUILVEX_PLATFORM_DISPLAY_LOSS_H

#include <QString>

namespace quilvex_platform {

// Says "no display" and the reason once; a second thread that finds the
// display gone waits for the first to end the process.
[[noreturn]] void EndWithoutDisplay(const QString& reason);

// The display that a platform plugin of Qt's tries, as its user would name
// it: a Wayland display by the socket that names it.
QString DisplayTried(const QString& plugin);

// Before Qt opens the display: Xlib's handler of a broken connection, a
// handler of crashes that the display's going causes, and broken pipes
// that come back as errors rather than as a signal.
void WatchForDisplayLoss();

// Whether the X server's end of the display's connection has hung up. Only
// calls that are safe in a signal handler.
bool DisplayHungUp();

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_DISPLAY_LOSS_H
