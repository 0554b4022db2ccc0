// An entry's status as stat or lstat gives it, or the lack of an answer from
// a file system that is slow to give one, and the question itself.
#ifndef QUILVEX_PLATFORM_ENTRY_STATUS_H
#define QUILVEX_PLATFORM_ENTRY_STATUS_H

#include <sys/stat.h>

#include <string>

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

// Asks the file system at once, and waits for its answer as long as it takes:
// only for threads that may wait.
EntryStatus StatusNow(const std::string& path, StatusFollows follows);

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_ENTRY_STATUS_H
