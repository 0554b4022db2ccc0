// The open panel's rule of what it offers, apart from any host: each kind of
// entry, told by its status alone, is offered, gone into, or answered with
// the sentences that the person reads.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "OfferedEntryRule.h"

namespace quilvex_platform {
namespace {

EntryStatus Answered(mode_t mode)
{
	EntryStatus status;
	status.answered = true;
	status.status.st_mode = mode;
	return status;
}

EntryStatus Failed(int error)
{
	EntryStatus status;
	status.answered = true;
	status.error = error;
	return status;
}

const EntryStatus kUnanswered;

struct Case
{
	const char* entry;
	EntryStatus target;
	// The link's own status, for an entry that is missing through its
	// links; none where the rule has no cause to ask for it.
	std::optional<EntryStatus> link;
	EntryKind kind;
	const char* reason;
};

const Case kCases[] = {
    {"a regular file", Answered(S_IFREG | 0644), std::nullopt,
     EntryKind::kOffered, ""},
    {"a disk", Answered(S_IFBLK | 0660), std::nullopt, EntryKind::kOffered, ""},
    {"a folder", Answered(S_IFDIR | 0755), std::nullopt, EntryKind::kFolder,
     ""},
    {"a named pipe", Answered(S_IFIFO | 0600), std::nullopt,
     EntryKind::kRefused,
     "This is a named pipe. Only files and disks can be opened."},
    {"a socket", Answered(S_IFSOCK | 0755), std::nullopt, EntryKind::kRefused,
     "This is a socket. Only files and disks can be opened."},
    {"a character device", Answered(S_IFCHR | 0666), std::nullopt,
     EntryKind::kRefused,
     "This is a character device. Only files and disks can be opened."},
    {"an entry of no kind known", Answered(0), std::nullopt,
     EntryKind::kRefused,
     "This is neither a file nor a disk. Only files and disks can be "
     "opened."},
    {"a link that points to nothing", Failed(ENOENT), Answered(S_IFLNK | 0777),
     EntryKind::kRefused,
     "This link points to nothing. Only files and disks can be opened."},
    {"a missing entry", Failed(ENOENT), Failed(ENOENT), EntryKind::kMissing,
     "File not found.\nPlease verify the correct file name was given."},
    {"a loop of links", Failed(ELOOP), std::nullopt, EntryKind::kRefused,
     "Too many levels of symbolic links."},
    {"an entry behind a folder that may not be searched", Failed(EACCES),
     std::nullopt, EntryKind::kRefused, "Permission denied."},
    {"an entry whose file system is silent", kUnanswered, std::nullopt,
     EntryKind::kRefused,
     "The file system that holds this entry does not answer."},
    {"a missing entry whose file system falls silent", Failed(ENOENT),
     kUnanswered, EntryKind::kRefused,
     "The file system that holds this entry does not answer."},
};

TEST(OfferedEntryRuleTest, EachKindOfEntryIsOfferedOrAnswered)
{
	const std::string path = "/some/folder/entry";
	for (const Case& entry : kCases) {
		SCOPED_TRACE(entry.entry);
		EntryVerdict verdict = JudgeEntry(
		    path, [&](const std::string& asked, StatusFollows follows) {
			    EXPECT_EQ(asked, path);
			    if (follows == StatusFollows::kTarget)
				    return entry.target;
			    if (!entry.link.has_value()) {
				    ADD_FAILURE() << "asked for the link's own status";
				    return kUnanswered;
			    }
			    return *entry.link;
		    });
		EXPECT_EQ(verdict.kind, entry.kind);
		EXPECT_EQ(verdict.reason, entry.reason);
	}
}

} // namespace
} // namespace quilvex_platform
