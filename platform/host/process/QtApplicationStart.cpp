// Qt reports a display that it cannot reach as a fatal message, which
// aborts with a core dump after several lines of advice; and a display that
// goes away later as a warning followed by exit(), whose exit handlers tear
// down Qt's statics while the windows' threads may still be painting with
// them. One message handler, installed before the application is made and
// kept for the life of the process, turns both into a single line and an
// exit that runs no exit handlers. While the application is being made it
// also holds Qt's other messages back; they are passed on once the
// application exists.
//
// Qt looks into the runtime folder while it chooses its platform plugin. It
// makes the folder that XDG_RUNTIME_DIR names when it is missing, and one of
// its own in the temporary folder, runtime-<user>, when XDG_RUNTIME_DIR is
// unset or names a folder that is not the user's private one. The viewer
// writes no file: without such a folder, the missing one and the temporary
// folder point where no folder can be made, and Qt's complaints about the
// folders it could not make are dropped.
//
// A display that goes away while Qt's xcb plugin sets itself up can crash
// it outright, on the replies that never came. A crash while the
// connection to the display has been hung up on ends the same way; any
// other crash goes on to the handler that was there before.
#include "QtApplicationStart.h"

#include <QApplication>
#include <QRegularExpression>
#include <QStringList>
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
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "ProgramEnd.h"

namespace quilvex_platform {

namespace {

// How Qt's xcb plugin begins the warning that it gives just before it calls
// exit(), both from its event loop and from the I/O error handler that it
// sets for Xlib.
const char kConnectionBroke[] = "The X11 connection broke";
// How Qt's Wayland plugin begins the warning that it gives, from any of its
// threads that finds the connection broken, before it ends the process: a
// compositor that has gone, or one that has ended the connection.
const char kWaylandConnectionBroke[] = "The Wayland connection broke";
const char kWaylandConnectionFailed[] =
    "The Wayland connection experienced a fatal error";
// Qt's own runtime folder would be runtime-<user> in the temporary folder,
// so its complaints name the one folder or the other.
const char kNoTemporaryFolder[] = "/dev/null";
const char kNoRuntimeFolder[] = "/dev/null/runtime";

struct HeldMessage
{
	QtMsgType type;
	std::string category;
	QString text;
};

// Non-null while the application is being made.
std::atomic<std::vector<HeldMessage>*> sHeldMessages = nullptr;
QtMessageHandler sPassOn = nullptr;

QString FirstLine(const QString& text)
{
	return text.section(QLatin1Char('\n'), 0, 0).trimmed();
}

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

// Qt's plugin loader speaks in this category. Besides saying that it gave a
// plugin up, it gives advice there that holds whatever the reason was, such
// as the library that the xcb plugin needs from Qt 6.5 on, so nothing in it
// is a plugin's reason.
const char kPluginLoaderCategory[] = "qt.qpa.plugin";

// Each platform plugin that Qt tried, with the display it tried and why
// that failed: the plugin's own last warning or error before Qt gave it up,
// such as "could not connect to display" from X's or "Failed to create
// wl_display" from Wayland's, which says it without a category. The fatal
// message that follows only gives advice.
QString PluginFailures(const std::vector<HeldMessage>& held)
{
	static const QRegularExpression givenUp(
	    QStringLiteral("^Could not load the Qt platform plugin \"([^\"]+)\""));
	QStringList failures;
	QString reason;
	for (const HeldMessage& message : held) {
		QRegularExpressionMatch match = givenUp.match(message.text);
		if (match.hasMatch()) {
			QString failure = DisplayTried(match.captured(1));
			if (!reason.isEmpty())
				failure += QStringLiteral(": ") + reason;
			failures.append(failure);
			reason.clear();
		} else if ((message.type == QtWarningMsg ||
		            message.type == QtCriticalMsg) &&
		           message.category != kPluginLoaderCategory) {
			reason = FirstLine(message.text);
		}
	}
	return failures.join(QStringLiteral("; "));
}

bool DisplayHungUp();

// Qt warns so when it cannot start a thread of its own (tight memory, a
// limit on the address space) and then may wait for that thread for ever,
// with the dialog or the window half made: the viewer ends at once with its
// own line instead.
const char kNoThread[] = "QThread::start: Thread creation error";

[[noreturn]] void EndWithoutThread(const QString& text)
{
	QString reason = text.mid(int(strlen(kNoThread))).trimmed();
	fprintf(stderr, "%s: not enough memory to start a thread%s%s\n",
	        program_invocation_short_name, reason.isEmpty() ? "" : " ",
	        reason.toLocal8Bit().constData());
	fflush(stderr);
	EndProgramNow(1);
}

bool IsXcbMessage(const QMessageLogContext& context)
{
	return context.category != nullptr &&
	       strncmp(context.category, "qt.qpa.xcb", 10) == 0;
}

void HandleMessage(QtMsgType type, const QMessageLogContext& context,
                   const QString& text)
{
	if (text.startsWith(QLatin1String(kConnectionBroke)))
		EndWithoutDisplay(FirstLine(text));
	if (text.startsWith(QLatin1String(kWaylandConnectionBroke)) ||
	    text.startsWith(QLatin1String(kWaylandConnectionFailed)))
		EndWithoutDisplay(
		    QStringLiteral("the connection to the Wayland compositor broke (") +
		    DisplayTried(QStringLiteral("wayland")) + QStringLiteral(")"));
	// A request that failed because the server has gone, such as a shared
	// memory segment for a new window, is warned about before Qt notices
	// that the connection broke: the viewer then says only its one line.
	if (IsXcbMessage(context) && DisplayHungUp())
		EndWithoutDisplay(
		    QStringLiteral("the connection to the X server broke"));
	if (text.startsWith(QLatin1String(kNoThread)))
		EndWithoutThread(text);
	if (text.contains(QLatin1String(kNoRuntimeFolder)))
		return;
	std::vector<HeldMessage>* held = sHeldMessages.load();
	if (held == nullptr) {
		sPassOn(type, context, text);
		return;
	}
	if (type != QtFatalMsg) {
		held->push_back(HeldMessage{
		    type, context.category != nullptr ? context.category : "", text});
		return;
	}
	QString reasons = PluginFailures(*held);
	EndWithoutDisplay(reasons.isEmpty() ? FirstLine(text) : reasons);
}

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

// Only calls that are safe in a signal handler.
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

// Points the missing runtime folder and the temporary folder nowhere while
// the application is made, when there is no private runtime folder; gives
// the process its temporary folder back afterwards, for the application
// asks for the runtime folder only while it is made.
class RuntimeFolderGuard
{
public:
	RuntimeFolderGuard()
	{
		const char* folder = getenv("XDG_RUNTIME_DIR");
		struct stat status;
		bool exists = folder != nullptr && folder[0] != '\0' &&
		              lstat(folder, &status) == 0;
		if (exists && S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
		    (status.st_mode & 0777) == 0700)
			return;
		// A folder that is there but not as Qt wants it may still hold the
		// Wayland display's socket, which is found through XDG_RUNTIME_DIR.
		if (!exists)
			setenv("XDG_RUNTIME_DIR", kNoRuntimeFolder, 1);
		const char* temporary = getenv("TMPDIR");
		fTemporaryFolder = temporary != nullptr ? temporary : "";
		fHadTemporaryFolder = temporary != nullptr;
		fReplaced = true;
		setenv("TMPDIR", kNoTemporaryFolder, 1);
	}

	~RuntimeFolderGuard()
	{
		if (!fReplaced)
			return;
		if (fHadTemporaryFolder)
			setenv("TMPDIR", fTemporaryFolder.c_str(), 1);
		else
			unsetenv("TMPDIR");
	}

	RuntimeFolderGuard(const RuntimeFolderGuard&) = delete;
	RuntimeFolderGuard& operator=(const RuntimeFolderGuard&) = delete;

private:
	bool fReplaced = false;
	bool fHadTemporaryFolder = false;
	std::string fTemporaryFolder;
};

void InstallHandlers()
{
	if (sPassOn != nullptr)
		return;
	// Qt gives back its default handler when none was installed.
	sPassOn = qInstallMessageHandler(HandleMessage);
	InstallCrashHandler();
	// A write to a server that has gone must come back as a broken
	// connection, which ends the viewer with its line, rather than as the
	// signal that would kill it.
	signal(SIGPIPE, SIG_IGN);
}

} // namespace

QApplication* StartQtApplication()
{
	static int argumentCount = 1;
	static char* arguments[] = {program_invocation_short_name, nullptr};

	InstallHandlers();
	NoteDisplaySocket();
	XSetIOErrorHandler(EndForBrokenXlibConnection);
	std::vector<HeldMessage> held;
	sHeldMessages = &held;
	QApplication* application;
	{
		RuntimeFolderGuard guard;
		application = new QApplication(argumentCount, arguments);
	}
	sHeldMessages = nullptr;

	for (const HeldMessage& message : held) {
		QMessageLogContext context(
		    nullptr, 0, nullptr,
		    message.category.empty() ? nullptr : message.category.c_str());
		qt_message_output(message.type, context, message.text);
	}
	return application;
}

} // namespace quilvex_platform
