// An entry's status, asked for in a thread of its own and waited for only
// so long: a file system that never answers (a stuck network mount, a
// failing disk) would otherwise hold the host's thread, and with it every
// window and the keys that would close them, for as long as it likes.
#ifndef QUILVEX_PLATFORM_STATUS_WITH_DEADLINE_H
#define QUILVEX_PLATFORM_STATUS_WITH_DEADLINE_H

#include <string>

#include "EntryStatus.h"

namespace quilvex_platform {

// As stat (kTarget) or lstat (kLink). An entry still being asked about from
// an earlier call is unanswered at once: its file system is still silent.
EntryStatus StatusWithDeadline(const std::string& path, StatusFollows follows);

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_STATUS_WITH_DEADLINE_H
