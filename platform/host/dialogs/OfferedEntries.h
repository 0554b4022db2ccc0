// What the open dialog offers: regular files and block devices (a disk or a
// partition, which a person hunting images in a disk image may point at), and
// folders to go into. Named pipes, sockets and character devices are never
// offered: opening one can wait for a peer or have effects of its own (a
// watchdog, a tape drive, a serial line).
#ifndef QUILVEX_PLATFORM_OFFERED_ENTRIES_H
#define QUILVEX_PLATFORM_OFFERED_ENTRIES_H

#include <QString>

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
	// For a refused entry, the sentence that says why, for the person.
	QString reason;
};

// Looks at the entry's kind alone, with stat and lstat; never opens it. An
// entry whose file system does not answer in time is refused.
EntryVerdict JudgeEntry(const QString& path);

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_OFFERED_ENTRIES_H
