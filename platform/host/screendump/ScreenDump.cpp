// The screen dump. The file is made with O_EXCL, so that a file that
// appears meanwhile is never overwritten: the next number is tried instead.
#include "ScreenDump.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <pwd.h>
#include <string>
#include <unistd.h>

#include "AlertRequest.h"
#include "Host.h"
#include "OffscreenPresenter.h"
#include "OffscreenScreen.h"
#include "ProgramEnd.h"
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

std::string HomeDirectory()
{
	const char* home = getenv("HOME");
	if (home != nullptr && home[0] != '\0')
		return home;
	const struct passwd* user = getpwuid(getuid());
	return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

// On standard error, and in an alert for a person who started the viewer
// from the desktop and never sees standard error. Nobody waits for the
// alert's button: the windows go on as before.
// The path is empty when the failure came before a file was tried.
void ReportFailure(const std::string& path, const std::string& reason)
{
	std::string named = path.empty() ? "" : path + ": ";
	fprintf(stderr, "%s: cannot write the screen dump: %s%s\n",
	        program_invocation_short_name, named.c_str(), reason.c_str());
	auto alert = std::make_shared<AlertRequest>();
	alert->title = "Screen Dump";
	alert->text = "Unable to write the screen dump" +
	              (path.empty() ? "" : " " + path) + " (" + reason + ").";
	alert->buttons = {"OK"};
	alert->type = B_STOP_ALERT;
	HostShowAlert(std::move(alert));
}

bool WriteAll(int fd, const QByteArray& data)
{
	const char* next = data.constData();
	size_t left = static_cast<size_t>(data.size());
	while (left > 0) {
		ssize_t written = write(fd, next, left);
		if (written < 0) {
			if (errno == EINTR)
				continue;
			return false;
		}
		next += written;
		left -= static_cast<size_t>(written);
	}
	return true;
}

} // namespace

void WriteScreenDump(QWidget& keyWindow)
{
	QImage image = GrabScreen(keyWindow);
	QByteArray png;
	QBuffer buffer(&png);
	if (image.isNull()) {
		ReportFailure("", "the display gives neither the screen nor a window");
		return;
	}
	if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
		ReportFailure("", "the picture cannot be made into a PNG file");
		return;
	}

	std::string home = HomeDirectory();
	for (int number = 1;; number++) {
		std::string path = home + "/screen" + std::to_string(number) + ".png";
		int fd = MakeDump(path);
		if (fd < 0) {
			if (errno == EEXIST)
				continue;
			ReportFailure(path, strerror(errno));
			return;
		}
		bool written = WriteAll(fd, png);
		int error = errno;
		if (close(fd) != 0 && written) {
			written = false;
			error = errno;
		}
		if (!written) {
			// A half-written dump is not left behind.
			unlink(path.c_str());
		}
		NoteDumpWritten();
		if (!written)
			ReportFailure(path, strerror(error));
		return;
	}
}

} // namespace quilvex_platform
