// Telling an entry's kind from its status alone: a link stands for what it
// points to, and a link that points nowhere is refused with its own reason.
#include "OfferedEntries.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace quilvex_platform {

namespace {

const char* kOnlyFilesAndDisks = "Only files and disks can be opened.";

EntryVerdict Refused(const char* what)
{
	return {EntryKind::kRefused, QString::fromUtf8(what) + QLatin1Char(' ') +
	                                 QString::fromUtf8(kOnlyFilesAndDisks)};
}

} // namespace

EntryVerdict JudgeEntry(const QString& path)
{
	QByteArray name = QFile::encodeName(path);
	struct stat status;
	if (stat(name.constData(), &status) != 0) {
		int error = errno;
		struct stat link;
		if (error == ENOENT && lstat(name.constData(), &link) != 0)
			return {EntryKind::kMissing, QString()};
		if (error == ENOENT)
			return Refused("This link points to nothing.");
		return {EntryKind::kRefused,
		        QString::fromUtf8(strerror(error)) + QLatin1Char('.')};
	}
	if (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode))
		return {EntryKind::kOffered, QString()};
	if (S_ISDIR(status.st_mode))
		return {EntryKind::kFolder, QString()};
	if (S_ISFIFO(status.st_mode))
		return Refused("This is a named pipe.");
	if (S_ISSOCK(status.st_mode))
		return Refused("This is a socket.");
	if (S_ISCHR(status.st_mode))
		return Refused("This is a character device.");
	return Refused("This is neither a file nor a disk.");
}

} // namespace quilvex_platform
