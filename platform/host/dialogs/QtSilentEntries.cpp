// The questions reach the file system through Qt's file engines: a handler
// of ours sees every path that Qt is about to ask about, and gives Qt an
// engine of its own only for an entry that stays silent. Paths of Qt's
// resources, and questions from Qt's other threads, which may wait, pass by,
// but for the thread that gathers a listed folder's entries: there an entry
// whose status cannot be had (a link that points nowhere, a loop of links)
// is given that engine too. Qt keeps nothing of such an entry's status and
// would ask the file system again, in the host's thread, each time the
// dialog sorts or filters its list.
#include "QtSilentEntries.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QtCore/private/qabstractfileengine_p.h>

#include <atomic>
#include <cstring>
#include <memory>

#include "EntryStatus.h"
#include "StatusWithDeadline.h"

namespace quilvex_platform {

namespace {

std::atomic<int> sAskingDialogs{0};

// The class of the thread in which Qt's file system model gathers.
const char* const kGatherer = "QFileInfoGatherer";

// An entry that Qt is told is not there: no flags, no contents.
class SilentEntryEngine : public QAbstractFileEngine
{
public:
	explicit SilentEntryEngine(const QString& path) : fPath(path) {}

	FileFlags fileFlags(FileFlags) const override { return {}; }
	bool caseSensitive() const override { return true; }
	bool isRelativePath() const override
	{
		return !fPath.startsWith(QLatin1Char('/'));
	}
	void setFileName(const QString& path) override { fPath = path; }

	QString fileName(FileName part) const override
	{
		qsizetype slash = fPath.lastIndexOf(QLatin1Char('/'));
		switch (part) {
		case BaseName:
			return fPath.mid(slash + 1);
		case PathName:
		case AbsolutePathName:
			return slash > 0    ? fPath.left(slash)
			       : slash == 0 ? QStringLiteral("/")
			                    : QStringLiteral(".");
		default:
			return fPath;
		}
	}

private:
	QString fPath;
};

// Qt 6.8 hands an engine over owned; earlier Qt as a plain pointer.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
using OwnedEngine = std::unique_ptr<QAbstractFileEngine>;
#else
using OwnedEngine = QAbstractFileEngine*;
#endif

class SilentEntriesHandler : public QAbstractFileEngineHandler
{
public:
	OwnedEngine create(const QString& path) const override
	{
		if (path.isEmpty() || path.startsWith(QLatin1Char(':')))
			return nullptr;
		QCoreApplication* application = QCoreApplication::instance();
		if (application == nullptr)
			return nullptr;
		QThread* thread = QThread::currentThread();
		std::string entry = QFile::encodeName(path).toStdString();
		// Whether or not the dialog still shows: the model goes on with the
		// folder that it was gathering.
		if (std::strcmp(thread->metaObject()->className(), kGatherer) == 0) {
			if (StatusNow(entry, StatusFollows::kTarget).error == 0)
				return nullptr;
		} else {
			if (sAskingDialogs.load() == 0 || thread != application->thread())
				return nullptr;
			if (StatusWithDeadline(entry, StatusFollows::kTarget).answered)
				return nullptr;
		}
		return OwnedEngine(new SilentEntryEngine(path));
	}
};

// Made once, when a dialog first shows, and left in place: Qt's threads may
// be asking through the handlers at any time, up to the process's end.
const SilentEntriesHandler& TheHandler()
{
	static SilentEntriesHandler* handler = new SilentEntriesHandler;
	return *handler;
}

} // namespace

void InstallSilentEntries()
{
	TheHandler();
}

void BeginAskingWithDeadline()
{
	TheHandler();
	sAskingDialogs++;
}

void EndAskingWithDeadline()
{
	sAskingDialogs--;
}

} // namespace quilvex_platform
