// The windows on a screen that shows nothing, painted from their frames.
#include "OffscreenScreen.h"

#include <QPainter>
#include <QRect>

#include "FrameBuffer.h"
#include "QtHost.h"
#include "QtWindow.h"
#include "WindowCore.h"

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
		QPoint where = window->geometry().topLeft() - origin;
		QRect inside(QPoint(), window->size());
		window->Core().frames.Show([&](const FrameBuffer* shown) {
			if (shown == nullptr || shown->pixels == nullptr)
				return;
			// The image wraps the frame, which stays presented meanwhile.
			QImage frame(reinterpret_cast<const uchar*>(shown->pixels),
			             shown->width, shown->height, shown->BytesPerRow(),
			             QImage::Format_RGB32);
			painter.drawImage(
			    where, frame,
			    QRect(QPoint(), frame.size()).intersected(inside));
		});
	}
}

} // namespace quilvex_platform
