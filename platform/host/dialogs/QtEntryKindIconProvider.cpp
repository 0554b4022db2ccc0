// The icon and type of a listed entry, from what the file system model has
// already learnt of it through stat; nothing here opens the entry.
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
	if (info.isFile()) {
		// By the name only: MatchExtension never reads the file.
		QMimeType mime = QMimeDatabase().mimeTypeForFile(
		    info, QMimeDatabase::MatchExtension);
		return mime.comment().isEmpty() ? mime.name() : mime.comment();
	}
	return QStringLiteral("Device");
}

} // namespace quilvex_platform
