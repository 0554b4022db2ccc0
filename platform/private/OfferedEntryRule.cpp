// Telling an entry's kind from its status alone: a link stands for what it
// points to, and a link that points nowhere is refused with its own reason.
#include "OfferedEntryRule.h"

#include <cerrno>
#include <cstring>

namespace quilvex_platform {

namespace {

// Turns a file system's answer about an entry into a verdict and, for a refusal, the sentence to
// show. JudgeEntry asks about the target first and about the link itself only after ENOENT;
// otherwise the file type bits decide.
const char* kOnlyFilesAndDisks = "Only files and disks can be opened.";

EntryVerdict Refused(const char* what)
{
	return {EntryKind::kRefused, std::string(what) + ' ' + kOnlyFilesAndDisks};
}

EntryVerdict Unanswered()
{
	return {EntryKind::kRefused,
	        "The file system that holds this entry does not answer."};
}

} // namespace

EntryVerdict JudgeEntry(const std::string& path, const StatusQuestion& ask)
{
	EntryStatus target = ask(path, StatusFollows::kTarget);
	if (!target.answered)
		return Unanswered();
	if (target.error != 0) {
		// Other errors keep the system's own wording with a full stop added: EACCES typically
		// gives "Permission denied."
		if (target.error != ENOENT)
			return {EntryKind::kRefused,
			        std::string(strerror(target.error)) + '.'};
		// ENOENT means either that nothing is at the path or that a link's target is missing. If
		// the link's own status can be read, the link exists and points nowhere.
		EntryStatus link = ask(path, StatusFollows::kLink);
		if (!link.answered)
			return Unanswered();
		if (link.error != 0)
			return {EntryKind::kMissing,
			        "File not found.\nPlease verify the correct file name "
			        "was given."};
		return Refused("This link points to nothing.");
	}
	mode_t mode = target.status.st_mode;
	if (S_ISREG(mode) || S_ISBLK(mode))
		return {EntryKind::kOffered, std::string()};
	if (S_ISDIR(mode))
		return {EntryKind::kFolder, std::string()};
	if (S_ISFIFO(mode))
		return Refused("This is a named pipe.");
	if (S_ISSOCK(mode))
		return Refused("This is a socket.");
	if (S_ISCHR(mode))
		return Refused("This is a character device.");
	return Refused("This is neither a file nor a disk.");
}

std::string FolderRefusal()
{
	// Needed because JudgeEntry gives a folder its own kind with an empty reason.
	return Refused("This is a folder.").reason;
}

} // namespace quilvex_platform
