// The screen dump's file: screenN.png in a folder, with the first N not yet
// taken, written off the host's thread so that a folder whose file system
// does not answer never holds the windows.
#ifndef QUILVEX_PLATFORM_DUMP_FILE_H
#define QUILVEX_PLATFORM_DUMP_FILE_H

#include <QByteArray>

#include <string>

namespace quilvex_platform {

// The host's thread only. The file is written under a temporary name and
// linked into place, so that no file is ever overwritten and none is seen
// half-written. The host waits a moment for it; a failure is reported as
// ReportDumpFailure() does, now or once it comes, and a folder that stops
// answering while the dump is written is reported as such.
void WriteDumpFile(const std::string& folder, const QByteArray& png);

// One line on standard error and a stop alert that names the file (none
// when the failure came before a file was tried) and the reason.
void ReportDumpFailure(const std::string& path, const std::string& reason);

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_DUMP_FILE_H
