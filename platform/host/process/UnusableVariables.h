// The variables of the environment that Qt and Xlib read at start, with
// values under which the viewer would never show a window: a scale that
// is no number, zero, or beyond any display (Qt then makes no window, or
// one too large for any display, and idles for ever), and an X authority
// file that is no file (Xlib reads /dev/zero for ever; a named pipe or a
// file system that does not answer holds it for as long as it likes).
#ifndef QUILVEX_PLATFORM_UNUSABLE_VARIABLES_H
#define QUILVEX_PLATFORM_UNUSABLE_VARIABLES_H

namespace quilvex_platform {

// Before Qt starts: each such variable is left out, as if it were not set,
// with one line that says so.
void IgnoreUnusableVariables();

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_UNUSABLE_VARIABLES_H
