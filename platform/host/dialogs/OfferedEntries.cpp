// Telling an entry's kind from its status alone: a link stands for what it
// points to, and a link that points nowhere is refused with its own reason.
#include "OfferedEntries.h"

#include <QFile>

#include <string>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "StatusWithDeadline.h"

namespace quilvex_platform {

namespace {

const char* kOnlyFilesAndDisks = "Only files and disks can be opened.";

// Joins the specific cause to the general rule with a space, so a socket reads "This is a socket.
// Only files and disks can be opened."
EntryVerdict Refused(const char* what)
{
	return {EntryKind::kRefused, QString::fromUtf8(what) + QLatin1Char(' ') +
	                                 QString::fromUtf8(kOnlyFilesAndDisks)};
}

EntryVerdict Unanswered()
{
	return {EntryKind::kRefused,
	        QStringLiteral("The file system that holds this entry does not "
	                       "answer.")};
}

} // namespace

EntryVerdict JudgeEntry(const QString& path)
{
	std::string name = QFile::encodeName(path).toStdString();
	EntryStatus target = StatusWithDeadline(name, StatusFollows::kTarget);
	if (!target.answered)
		return Unanswered();
	const struct stat& status = target.status;
	if (target.error != 0) {
		// Any other failure, such as EACCES, doesn't show that the entry is absent, so it is
		// refused with the system's own text and a full stop.
		if (target.error != ENOENT)
			return {EntryKind::kRefused,
			        QString::fromUtf8(strerror(target.error)) +
			            QLatin1Char('.')};
		// ENOENT has two causes here: the name itself is absent, or it is a link whose target is.
		// Asking about the link itself tells them apart.
		EntryStatus link = StatusWithDeadline(name, StatusFollows::kLink);
		if (!link.answered)
			return Unanswered();
		if (link.error != 0)
			return {EntryKind::kMissing, QString()};
		return Refused("This link points to nothing.");
	}
	// The mode is read only once the error is known to be zero, and it is the target's: a link to
	// a disk is offered like the disk.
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
