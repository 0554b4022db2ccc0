// The questions reach the file system through Qt's file engines: a handler
// of ours sees every path that Qt is about to ask about, and gives Qt an
// engine of its own only for an entry that stays silent. Paths of Qt's
// resources, and questions from Qt's other threads, which may wait, pass by.
#include "QtSilentEntries.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QtCore/private/qabstractfileengine_p.h>

#include <atomic>
#include <memory>

#include "StatusWithDeadline.h"

namespace quilvex_platform {

namespace {

std::atomic<int> sAskingDialogs{0};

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
		if (sAskingDialogs.load() == 0 || path.isEmpty() ||
		    path.startsWith(QLatin1Char(':')))
			return nullptr;
		QCoreApplication* application = QCoreApplication::instance();
		if (application == nullptr ||
		    QThread::currentThread() != application->thread())
			return nullptr;
		EntryStatus status = StatusWithDeadline(
		    QFile::encodeName(path).toStdString(), StatusFollows::kTarget);
		if (status.answered)
			return nullptr;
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
