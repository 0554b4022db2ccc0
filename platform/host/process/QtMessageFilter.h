// Qt's messages, filtered. Qt reports a display that it cannot reach as a
// fatal message, which aborts with a core dump after several lines of
// advice, and a display that goes away later as a warning followed by
// exit(): both become the viewer's own line. While the application is being
// made the filter also holds Qt's other messages back, and passes them on
// once the application exists.
#ifndef QUILVEX_PLATFORM_QT_MESSAGE_FILTER_H
#define QUILVEX_PLATFORM_QT_MESSAGE_FILTER_H

namespace quilvex_platform {

// Installed once, before the application is made, and kept for the life of
// the process.
void InstallQtMessageFilter();

// Between the two, Qt's messages are held back; the fatal one that says no
// platform plugin could start ends the process with the plugins' reasons.
void HoldQtMessages();
void PassOnHeldQtMessages();

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_QT_MESSAGE_FILTER_H
