// Making the Qt application: what would keep it from ever showing a window
// checked first (too few open files, a home that does not answer, values
// of the environment of no use), Qt's messages filtered, the display
// watched for its loss, and the runtime folder that Qt would make pointed
// nowhere while the application is made.
#include "QtApplicationStart.h"

#include <QApplication>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <cerrno>

#include "DescriptorLimit.h"
#include "DisplayLoss.h"
#include "HomeFolder.h"
#include "QtMessageFilter.h"
#include "RuntimeFolderGuard.h"
#include "UnusableVariables.h"

namespace quilvex_platform {

namespace {

// Qt looks for the icons of its alerts and dialogs in the home too
// (~/.icons, ~/.local/share/icons), in the host's thread and only when it
// first shows one: a home that stops answering while the viewer runs would
// hold the host there. The viewer has icons enough in the system's themes.
void KeepIconLookupsOutOfHome()
{
	QString home = QString::fromStdString(HomeFolder());
	if (home.isEmpty())
		return;
	auto outsideHome = [&](QStringList paths) {
		paths.removeIf([&](const QString& path) {
			return path == home || path.startsWith(home + QLatin1Char('/'));
		});
		return paths;
	};
	QIcon::setThemeSearchPaths(outsideHome(QIcon::themeSearchPaths()));
	QIcon::setFallbackSearchPaths(outsideHome(QIcon::fallbackSearchPaths()));
}

} // namespace

QApplication* StartQtApplication()
{
	static int argumentCount = 1;
	static char* arguments[] = {program_invocation_short_name, nullptr};

	EndWhenDescriptorsTooFew();
	KeepSilentHomeAway();
	IgnoreUnusableVariables();
	InstallQtMessageFilter();
	WatchForDisplayLoss();
	HoldQtMessages();
	QApplication* application;
	{
		RuntimeFolderGuard guard;
		application = new QApplication(argumentCount, arguments);
	}
	PassOnHeldQtMessages();
	KeepIconLookupsOutOfHome();
	return application;
}

} // namespace quilvex_platform
