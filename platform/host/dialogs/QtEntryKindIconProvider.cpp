// The icon and type of a listed entry, from what the file system model has
// already learnt of it through stat; nothing here opens the entry. A file's
// type is looked up once per ending of its name: the MIME database takes
// tens of microseconds a name, which for a folder of 100,000 files held the
// host's thread for seconds.
#include "QtEntryKindIconProvider.h"

#include <QDir>
#include <QMimeDatabase>

namespace quilvex_platform {

namespace {

bool IsRoot(const QFileInfo& info)
{
	return info.isRoot() || info.absoluteFilePath() == QDir::rootPath();
}

} // namespace

QIcon QtEntryKindIconProvider::icon(const QFileInfo& info) const
{
	if (IsRoot(info))
		return icon(QAbstractFileIconProvider::Drive);
	if (info.isDir())
		return icon(QAbstractFileIconProvider::Folder);
	return icon(QAbstractFileIconProvider::File);
}

QString QtEntryKindIconProvider::type(const QFileInfo& info) const
{
	if (IsRoot(info))
		return QStringLiteral("Drive");
	if (info.isDir())
		return QStringLiteral("Folder");
	if (info.isFile())
		return _TypeOfEnding(info.completeSuffix());
	return QStringLiteral("Device");
}

QString QtEntryKindIconProvider::_TypeOfEnding(const QString& ending) const
{
	if (ending.isEmpty())
		return QStringLiteral("File");
	std::lock_guard<std::mutex> guard(fTypesMutex);
	auto known = fTypes.constFind(ending);
	if (known != fTypes.constEnd())
		return *known;
	// By a name of that ending alone: MatchExtension never reads a file,
	// and no other part of a real name sways the answer.
	QMimeType mime = QMimeDatabase().mimeTypeForFile(
	    QStringLiteral("name.") + ending, QMimeDatabase::MatchExtension);
	QString type = mime.comment().isEmpty() ? mime.name() : mime.comment();
	fTypes.insert(ending, type);
	return type;
}

} // namespace quilvex_platform
