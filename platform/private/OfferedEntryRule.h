// What the open panel offers: regular files and block devices (a disk or a
// partition, which a person hunting images in a disk image may point at), and
// folders to go into. Named pipes, sockets and character devices are never
// offered: opening one can wait for a peer or have effects of its own (a
// watchdog, a tape drive, a serial line). The rule and the sentences that
// explain a refusal are the panel's, whatever host shows the panel; the host
// asks the file system in its own way and shows the sentence.
#ifndef QUILVEX_PLATFORM_OFFERED_ENTRY_RULE_H
#define QUILVEX_PLATFORM_OFFERED_ENTRY_RULE_H

#include <functional>
#include <string>

#include "EntryStatus.h"

namespace quilvex_platform {

enum class EntryKind {
	kOffered,
	kFolder,
	kMissing,
	kRefused,
};

struct EntryVerdict
{
	EntryKind kind;
	// For a missing or refused entry, the sentences that say why, for the
	// person; empty otherwise.
	std::string reason;
};

using StatusQuestion =
    std::function<EntryStatus(const std::string& path, StatusFollows follows)>;

// Judges the entry at path by its kind alone, from its status through any
// link, and from the link's own status only when the first finds nothing;
// it never opens the entry. An entry whose file system does not answer is
// refused.
EntryVerdict JudgeEntry(const std::string& path, const StatusQuestion& ask);

// What is said of a folder named where only a file or a disk will do: the
// panel goes into a folder, but opening one as data is refused.
std::string FolderRefusal();

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_OFFERED_ENTRY_RULE_H
