// The runtime folder that Qt would make, pointed nowhere while the
// application is made.
#include "RuntimeFolderGuard.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace quilvex_platform {

// Qt's own runtime folder would be runtime-<user> in the temporary folder,
// so its complaints name the one folder or the other.
const char kNoTemporaryFolder[] = "/dev/null";
const char kNoRuntimeFolder[] = "/dev/null/runtime";

RuntimeFolderGuard::RuntimeFolderGuard()
{
	const char* folder = getenv("XDG_RUNTIME_DIR");
	struct stat status;
	bool exists =
	    folder != nullptr && folder[0] != '\0' && lstat(folder, &status) == 0;
	if (exists && S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
	    (status.st_mode & 0777) == 0700)
		return;
	// A folder that is there but not as Qt wants it may still hold the
	// Wayland display's socket, which is found through XDG_RUNTIME_DIR.
	if (!exists)
		setenv("XDG_RUNTIME_DIR", kNoRuntimeFolder, 1);
	const char* temporary = getenv("TMPDIR");
	fTemporaryFolder = temporary != nullptr ? temporary : "";
	fHadTemporaryFolder = temporary != nullptr;
	fReplaced = true;
	setenv("TMPDIR", kNoTemporaryFolder, 1);
}

RuntimeFolderGuard::~RuntimeFolderGuard()
{
	if (!fReplaced)
		return;
	if (fHadTemporaryFolder)
		setenv("TMPDIR", fTemporaryFolder.c_str(), 1);
	else
		unsetenv("TMPDIR");
}

} // namespace quilvex_platform
