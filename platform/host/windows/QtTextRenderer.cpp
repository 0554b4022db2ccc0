// Text for DrawString: Qt paints it into the window's frame from the
// window's own thread, which Qt allows for images. The plain font stands in
// for the platform's 10-point sans serif; on a scaled display it is drawn at
// the display's resolution, as large on the screen as at 1x.
#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>

#include "FrameBuffer.h"
#include "Host.h"
#include "ProgrammingError.h"

namespace quilvex_platform {

namespace {

// 96 dots per inch, so that 10 points are 13 1/3 pixels on any display.
const int kDotsPerMeter = 3780;

QFont PlainFont()
{
	QFont font(QStringLiteral("DejaVu Sans"));
	font.setPointSizeF(10);
	font.setStyleStrategy(QFont::PreferAntialias);
	return font;
}

} // namespace

float HostDrawText(FrameBuffer& frame, BRect clip, BPoint origin, float scale,
                   rgb_color color, const char* text)
{
	// Fonts come from the platform integration of the Qt application.
	if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ==
	    nullptr) {
		ProgrammingError("BView::DrawString() needs the host's fonts, which "
		                 "exist while BApplication::Run() runs");
	}
	QImage image(reinterpret_cast<uchar*>(frame.pixels), frame.width,
	             frame.height, frame.BytesPerRow(), QImage::Format_RGB32);
	int dotsPerMeter = static_cast<int>(std::lround(kDotsPerMeter * scale));
	image.setDotsPerMeterX(dotsPerMeter);
	image.setDotsPerMeterY(dotsPerMeter);

	QFont font = PlainFont();
	QString string = QString::fromUtf8(text);
	{
		QPainter painter(&image);
		painter.setRenderHint(QPainter::TextAntialiasing, true);
		painter.setClipRect(QRect(
		    QPoint(static_cast<int>(clip.left), static_cast<int>(clip.top)),
		    QPoint(static_cast<int>(clip.right),
		           static_cast<int>(clip.bottom))));
		painter.setFont(font);
		painter.setPen(QColor(color.red, color.green, color.blue));
		painter.drawText(QPointF(origin.x, origin.y), string);
	}
	return static_cast<float>(
	    QFontMetricsF(font, &image).horizontalAdvance(string));
}

} // namespace quilvex_platform
