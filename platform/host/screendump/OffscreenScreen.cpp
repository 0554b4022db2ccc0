// The windows on a screen that shows nothing, painted from their frames.
#include "OffscreenScreen.h"

#include <QPainter>
#include <QRect>

#include "QtHost.h"
#include "QtWindow.h"

namespace quilvex_platform {

void LayShownFrames(QImage& screen, QPoint origin)
{
	QtHost* host = QtHost::Instance();
	if (host == nullptr)
		return;
	QPainter painter(&screen);
	for (QtWindow* window : host->Windows()) {
		if (!window->isVisible())
			continue;
		// The screen's picture and the window's are both in device pixels.
		QPoint where = (window->geometry().topLeft() - origin) *
		               window->devicePixelRatioF();
		painter.drawImage(where, window->Picture());
	}
}

} // namespace quilvex_platform
