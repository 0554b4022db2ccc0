// Making the Qt application: Qt's messages filtered, the display watched
// for its loss, and the runtime folder that Qt would make pointed nowhere
// while the application is made.
#include "QtApplicationStart.h"

#include <QApplication>

#include <cerrno>

#include "DisplayLoss.h"
#include "QtMessageFilter.h"
#include "RuntimeFolderGuard.h"

namespace quilvex_platform {

QApplication* StartQtApplication()
{
	static int argumentCount = 1;
	static char* arguments[] = {program_invocation_short_name, nullptr};

	InstallQtMessageFilter();
	WatchForDisplayLoss();
	HoldQtMessages();
	QApplication* application;
	{
		RuntimeFolderGuard guard;
		application = new QApplication(argumentCount, arguments);
	}
	PassOnHeldQtMessages();
	return application;
}

} // namespace quilvex_platform
