// Qt looks into the runtime folder while it chooses its platform plugin. It
// makes the folder that XDG_RUNTIME_DIR names when it is missing, and one of
// its own in the temporary folder, runtime-<user>, when XDG_RUNTIME_DIR is
// unset or names a folder that is not the user's private one. The viewer
// writes no file: without such a folder, the missing one and the temporary
// folder point where no folder can be made while the application is made.
#ifndef QUILVEX_PLATFORM_RUNTIME_FOLDER_GUARD_H
#define QUILVEX_PLATFORM_RUNTIME_FOLDER_GUARD_H

#include <string>

namespace quilvex_platform {

// Where the folders point meanwhile; Qt's complaints about the folders that
// it could not make name them.
extern const char kNoTemporaryFolder[];
extern const char kNoRuntimeFolder[];

// Points the missing runtime folder and the temporary folder nowhere while
// the application is made, when there is no private runtime folder; gives
// the process its temporary folder back afterwards, for the application
// asks for the runtime folder only while it is made.
class RuntimeFolderGuard
{
public:
	RuntimeFolderGuard();
	~RuntimeFolderGuard();

	RuntimeFolderGuard(const RuntimeFolderGuard&) = delete;
	RuntimeFolderGuard& operator=(const RuntimeFolderGuard&) = delete;

private:
	bool fReplaced = false;
	bool fHadTemporaryFolder = false;
	std::string fTemporaryFolder;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_RUNTIME_FOLDER_GUARD_H
