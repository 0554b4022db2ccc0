// Making the Qt application, which needs a display.
#ifndef QUILVEX_PLATFORM_QT_APPLICATION_START_H
#define QUILVEX_PLATFORM_QT_APPLICATION_START_H

class QApplication;

namespace quilvex_platform {

// Without a display the process ends here, with one line on standard error
// and a non-zero status, instead of Qt's abort; a display that goes away
// later ends the process the same way, from whichever thread notices.
QApplication* StartQtApplication();

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_QT_APPLICATION_START_H
