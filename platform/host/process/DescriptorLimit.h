// The number of files that the process may have open (ulimit -n), which
// the viewer needs a few of for its display, its threads' wake-ups, its
// fonts and its dialog. Under fewer, GLib stops the process with a trap
// where it first runs out, and Qt's dialog may never draw.
#ifndef QUILVEX_PLATFORM_DESCRIPTOR_LIMIT_H
#define QUILVEX_PLATFORM_DESCRIPTOR_LIMIT_H

namespace quilvex_platform {

// Before Qt starts: under a limit smaller than what the viewer needs, the
// program ends with one line that says so and status 1.
void EndWhenDescriptorsTooFew();

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_DESCRIPTOR_LIMIT_H
