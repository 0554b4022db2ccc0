// An entry's status at start, asked for in a thread of its own and waited
// for only so long: a file system that does not answer (a stuck network
// mount, a stalled FUSE one) would otherwise hold the start for as long as
// it likes, with no window and no line.
#ifndef QUILVEX_PLATFORM_STATUS_WITHIN_H
#define QUILVEX_PLATFORM_STATUS_WITHIN_H

#include <chrono>
#include <string>
#include <sys/stat.h>

namespace quilvex_platform {

// As stat: false when no answer came within the wait; otherwise true, with
// the status, or the error in *error (0 for none).
bool StatusWithin(const std::string& path, std::chrono::milliseconds wait,
                  struct stat* status, int* error);

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_STATUS_WITHIN_H
