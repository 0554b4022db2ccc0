// The screen dump that Print Screen writes.
#ifndef QUILVEX_PLATFORM_SCREEN_DUMP_H
#define QUILVEX_PLATFORM_SCREEN_DUMP_H

class QWidget;

namespace quilvex_platform {

// Writes the whole screen, or the window that took the key where the
// display refuses a screen grab, as screenN.png into the home directory,
// with the first N not yet taken. A failure is one line on standard error
// and a stop alert that names the file and the system's reason.
void WriteScreenDump(QWidget& keyWindow);

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_SCREEN_DUMP_H
