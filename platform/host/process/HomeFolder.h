// The home folder, which the screen dump is written into. Qt, fontconfig
// and Xlib look into it while the application is made, in the host's
// thread; a home whose file system does not answer would hold the start
// for as long as it stalls, with no window and no line.
#ifndef QUILVEX_PLATFORM_HOME_FOLDER_H
#define QUILVEX_PLATFORM_HOME_FOLDER_H

#include <string>

namespace quilvex_platform {

// Before Qt starts: a home that does not answer within a moment is said so
// in one line, and from then on the libraries are pointed where no folder
// can be (HOME and the XDG folders of settings, data, cache and state), so
// that the viewer starts without it.
void KeepSilentHomeAway();

// The home as the person gave it (HOME, or the user's entry), also when the
// libraries are kept away from it; empty when there is none.
std::string HomeFolder();

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_HOME_FOLDER_H
