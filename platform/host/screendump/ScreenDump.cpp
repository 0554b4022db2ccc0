// The screen dump: the picture is taken and made a PNG file in the host's
// thread, which Qt's grab needs; DumpFile writes it.
#include "ScreenDump.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "DumpFile.h"
#include "HomeFolder.h"
#include "OffscreenPresenter.h"
#include "OffscreenScreen.h"
#include "QtWindow.h"

namespace quilvex_platform {

namespace {

// A screen that shows nothing holds the windows only as the host lays them
// over its picture.
QImage ScreenWithItsWindows(QImage screen, QPoint screenOrigin)
{
	screen.convertTo(QImage::Format_RGB32);
	if (OffscreenPresenter::Applies())
		LayShownFrames(screen, screenOrigin);
	return screen;
}

// An X server that shows its windows on a Wayland compositor (a rootless
// Xwayland) has no screen to read, and gives a picture of it that is all
// black; a screen that shows the viewer's window is never that.
bool IsWhollyBlack(const QImage& picture)
{
	for (int y = 0; y < picture.height(); y++) {
		const auto* row = reinterpret_cast<const uint32*>(picture.scanLine(y));
		for (int x = 0; x < picture.width(); x++) {
			if ((row[x] & 0x00ffffff) != 0)
				return false;
		}
	}
	return true;
}

QImage GrabScreen(QWidget& keyWindow)
{
	if (QScreen* screen = QGuiApplication::primaryScreen()) {
		QPixmap pixmap = screen->grabWindow(0);
		if (!pixmap.isNull()) {
			QImage picture = ScreenWithItsWindows(pixmap.toImage(),
			                                      screen->geometry().topLeft());
			if (!IsWhollyBlack(picture))
				return picture;
			// Where the screen cannot be read, the window's content is what
			// the viewer can give, as on Wayland; the display may read the
			// frame itself, so the frame is painted anew.
			if (auto* window = dynamic_cast<QtWindow*>(&keyWindow))
				return window->Picture();
		}
	}
	// Not the application's active window: on Wayland a window has the
	// keys a moment before Qt makes it active, and a slow viewer would find
	// no window at all. Its frame, which may be a bitmap's memory whose
	// fourth bytes are the program's, is painted as the display shows it,
	// without them, in the display's pixels.
	if (auto* window = dynamic_cast<QtWindow*>(&keyWindow))
		return window->Picture();
	return keyWindow.grab().toImage();
}

} // namespace

void WriteScreenDump(QWidget& keyWindow)
{
	QImage image = GrabScreen(keyWindow);
	QByteArray png;
	QBuffer buffer(&png);
	if (image.isNull()) {
		ReportDumpFailure("",
		                  "the display gives neither the screen nor a window");
		return;
	}
	if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
		ReportDumpFailure("", "the picture cannot be made into a PNG file");
		return;
	}

	WriteDumpFile(HomeFolder(), png);
}

} // namespace quilvex_platform
