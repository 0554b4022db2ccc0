// The filter between Qt's messages and standard error.
#include "QtMessageFilter.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DisplayLoss.h"
#include "ProgramEnd.h"
#include "RuntimeFolderGuard.h"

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
struct HeldMessage
{
	QtMsgType type;
	std::string category;
	QString text;
};

// Non-null while the application is being made.
std::atomic<std::vector<HeldMessage>*> sHeldMessages = nullptr;
std::vector<HeldMessage> sHeld;
QtMessageHandler sPassOn = nullptr;

QString FirstLine(const QString& text)
{
	return text.section(QLatin1Char('\n'), 0, 0).trimmed();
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

} // namespace

void InstallQtMessageFilter()
{
	if (sPassOn != nullptr)
		return;
	// Qt gives back its default handler when none was installed.
	sPassOn = qInstallMessageHandler(HandleMessage);
}

void HoldQtMessages()
{
	sHeld.clear();
	sHeldMessages = &sHeld;
}

void PassOnHeldQtMessages()
{
	sHeldMessages = nullptr;
	for (const HeldMessage& message : sHeld) {
		QMessageLogContext context(
		    nullptr, 0, nullptr,
		    message.category.empty() ? nullptr : message.category.c_str());
		qt_message_output(message.type, context, message.text);
	}
	sHeld.clear();
}

} // namespace quilvex_platform
