// Qt's offscreen platform, which runs the host without a display.
#include "OffscreenPresenter.h"

#include <QGuiApplication>

namespace quilvex_platform {

bool OffscreenPresenter::Applies()
{
	return QGuiApplication::platformName() == QLatin1String("offscreen");
}

} // namespace quilvex_platform
