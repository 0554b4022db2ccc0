// Notices, on X, a program's native window destroyed by another client
// (`xdotool windowclose`, some window managers' "kill window"), which Qt
// passes over: the window is then asked to quit as its close box asks it.
#ifndef QUILVEX_PLATFORM_X_DESTROYED_WINDOW_WATCH_H
#define QUILVEX_PLATFORM_X_DESTROYED_WINDOW_WATCH_H

namespace quilvex_platform {

// Watches from now on where the host's display is an X server; does
// nothing elsewhere. The host's thread only.
void WatchForDestroyedWindows();
void StopWatchingForDestroyedWindows();

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_X_DESTROYED_WINDOW_WATCH_H
