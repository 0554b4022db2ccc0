// A display that goes away while Qt's xcb plugin sets itself up can crash
// it outright, on the replies that never came. A crash while the connection
// to the display has been hung up on ends as a display's loss does; any
// other crash goes on to the handler that was there before.
#include "DisplayLoss.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "RuntimeFolderGuard.h"

namespace quilvex_platform {

namespace {

// Xlib's own handler, which prints and calls exit(), stands until Qt's xcb
// plugin sets its handler, and Xlib already talks to the server while the
// plugin opens the display.
int EndForBrokenXlibConnection(Display*)
{
	EndWithoutDisplay(QStringLiteral("the connection to the X server broke"));
}

// The X server's socket for the display, as a client's socket names its
// peer; empty when the display is not a local one.
char sDisplaySocket[sizeof(sockaddr_un::sun_path)];
// The line for a crash, made beforehand: a signal handler cannot format.
char sCrashLine[128];
struct sigaction sEarlierCrashActions[2];
const int kCrashSignals[] = {SIGSEGV, SIGBUS};

void NoteDisplaySocket()
{
	sDisplaySocket[0] = '\0';
	const char* display = getenv("DISPLAY");
	if (display == nullptr)
		return;
	const char* colon = strrchr(display, ':');
	if (colon == nullptr)
		return;
	std::string host(display, colon);
	if (!host.empty() && host != "unix")
		return;
	char* end = nullptr;
	long number = strtol(colon + 1, &end, 10);
	if (end == colon + 1 || (*end != '\0' && *end != '.'))
		return;
	snprintf(sDisplaySocket, sizeof(sDisplaySocket), "/tmp/.X11-unix/X%ld",
	         number);
}

} // namespace

bool DisplayHungUp()
{
	size_t socketLength = strlen(sDisplaySocket);
	if (socketLength == 0)
		return false;
	for (int file = 0; file < 4096; file++) {
		sockaddr_un peer = {};
		socklen_t length = sizeof(peer);
		if (getpeername(file, reinterpret_cast<sockaddr*>(&peer), &length) !=
		        0 ||
		    peer.sun_family != AF_UNIX)
			continue;
		// The server listens on an abstract name too, which starts with a
		// null byte.
		const char* path = peer.sun_path;
		size_t pathLength = length - offsetof(sockaddr_un, sun_path);
		if (pathLength > 0 && path[0] == '\0') {
			path++;
			pathLength--;
		}
		pathLength = strnlen(path, pathLength);
		if (pathLength != socketLength ||
		    memcmp(path, sDisplaySocket, socketLength) != 0)
			continue;
		pollfd connection = {file, POLLIN | POLLRDHUP, 0};
		if (poll(&connection, 1, 0) == 1 &&
		    (connection.revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0)
			return true;
	}
	return false;
}

namespace {

void EndCrashWithoutDisplay(int signalNumber, siginfo_t* info, void*)
{
	if (DisplayHungUp()) {
		ssize_t written = write(STDERR_FILENO, sCrashLine, strlen(sCrashLine));
		(void)written;
		_exit(1);
	}
	// The fault happens again on return, now in the earlier handler's hands;
	// a signal that was sent, not caused, is sent again.
	for (size_t index = 0; index < std::size(kCrashSignals); index++) {
		if (kCrashSignals[index] == signalNumber)
			sigaction(signalNumber, &sEarlierCrashActions[index], nullptr);
	}
	if (info->si_code <= 0)
		raise(signalNumber);
}

void InstallCrashHandler()
{
	snprintf(sCrashLine, sizeof(sCrashLine),
	         "%s: no display: the connection to the X server broke\n",
	         program_invocation_short_name);
	struct sigaction action = {};
	action.sa_sigaction = EndCrashWithoutDisplay;
	action.sa_flags = SA_SIGINFO;
	sigemptyset(&action.sa_mask);
	for (size_t index = 0; index < std::size(kCrashSignals); index++)
		sigaction(kCrashSignals[index], &action, &sEarlierCrashActions[index]);
}

} // namespace

// Said once: a second thread that finds the display gone waits for the
// first to end the process.
[[noreturn]] void EndWithoutDisplay(const QString& reason)
{
	static std::atomic<bool> sEnding{false};
	if (sEnding.exchange(true)) {
		for (;;)
			pause();
	}
	fprintf(stderr, "%s: no display: %s\n", program_invocation_short_name,
	        reason.toLocal8Bit().constData());
	fflush(stderr);
	_exit(1);
}

// The display that the platform plugin tried, as its user would name it: a
// Wayland display by the socket that names it.
QString DisplayTried(const QString& plugin)
{
	auto named = [](const char* variable, const char* unset) {
		const char* value = getenv(variable);
		return value != nullptr && value[0] != '\0'
		           ? QString::fromLocal8Bit(value)
		           : QString::fromLatin1(unset);
	};
	if (plugin.startsWith(QLatin1String("wayland"))) {
		QString socket = named("WAYLAND_DISPLAY", "wayland-0");
		if (socket.startsWith(QLatin1Char('/')))
			return QStringLiteral("Wayland display ") + socket;
		QString folder = named("XDG_RUNTIME_DIR", kNoRuntimeFolder);
		if (folder == QLatin1String(kNoRuntimeFolder))
			return QStringLiteral("Wayland display ") + socket +
			       QStringLiteral(" (no runtime folder)");
		return QStringLiteral("Wayland display ") + folder + QLatin1Char('/') +
		       socket;
	}
	if (plugin == QLatin1String("xcb"))
		return QStringLiteral("X display ") +
		       named("DISPLAY", "(DISPLAY not set)");
	return QStringLiteral("platform ") + plugin;
}

void WatchForDisplayLoss()
{
	NoteDisplaySocket();
	XSetIOErrorHandler(EndForBrokenXlibConnection);
	// Once: a second handler would take the first for the earlier one.
	static bool sInstalled = false;
	if (sInstalled)
		return;
	sInstalled = true;
	InstallCrashHandler();
	// A write to a server that has gone must come back as a broken
	// connection, which ends the viewer with its line, rather than as the
	// signal that would kill it.
	signal(SIGPIPE, SIG_IGN);
}

} // namespace quilvex_platform
