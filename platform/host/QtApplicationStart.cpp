// Qt reports a display that it cannot reach as a fatal message, which
// aborts with a core dump after several lines of advice. While the
// application is being made, a message handler holds Qt's messages back and
// turns a fatal one into a single line and an exit; the held messages are
// passed on once the application exists.
#include "QtApplicationStart.h"

#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace quilvex_platform {

namespace {

struct HeldMessage
{
	QtMsgType type;
	std::string category;
	QString text;
};

std::vector<HeldMessage>* sHeldMessages = nullptr;

QString FirstLine(const QString& text)
{
	return text.section(QLatin1Char('\n'), 0, 0).trimmed();
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context,
                 const QString& text)
{
	if (type != QtFatalMsg) {
		sHeldMessages->push_back(HeldMessage{
		    type, context.category != nullptr ? context.category : "", text});
		return;
	}
	// The platform plugin's own warning says why, such as "could not
	// connect to display"; the fatal message only gives advice.
	QString reason = FirstLine(text);
	for (const HeldMessage& held : *sHeldMessages) {
		if (held.type == QtWarningMsg &&
		    held.category.rfind("qt.qpa", 0) == 0) {
			reason = FirstLine(held.text);
			break;
		}
	}
	fprintf(stderr, "%s: no display: %s\n", program_invocation_short_name,
	        reason.toLocal8Bit().constData());
	fflush(stderr);
	_exit(1);
}

} // namespace

QApplication* StartQtApplication()
{
	static int argumentCount = 1;
	static char* arguments[] = {program_invocation_short_name, nullptr};

	std::vector<HeldMessage> held;
	sHeldMessages = &held;
	QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
	QApplication* application = new QApplication(argumentCount, arguments);
	qInstallMessageHandler(previous);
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
