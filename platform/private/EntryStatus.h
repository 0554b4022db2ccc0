// An entry's status as stat or lstat gives it, or the lack of an answer from
// a file system that is slow to give one.
#ifndef QUILVEX_PLATFORM_ENTRY_STATUS_H
#define QUILVEX_PLATFORM_ENTRY_STATUS_H

#include <sys/stat.h>

namespace quilvex_platform {

// Whether the status is the link's own (lstat) or its target's (stat).
enum class StatusFollows { kLink, kTarget };

struct EntryStatus
{
	// False when no answer came in time; nothing else is known then.
	bool answered = false;
	// 0, or the error number of a failed call.
	int error = 0;
	struct stat status = {};
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_ENTRY_STATUS_H
