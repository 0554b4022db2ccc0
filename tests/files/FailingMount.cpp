// Starting the failing file system's server, waiting until its file is
// served, and taking it down again with its mount.
#include "FailingMount.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Runs a Python FUSE server as a child process for as long as the fixture lives. The constructor
// makes the mount point, spawns the server and polls until the served file has the backing file's
// size; only then is fFile set. A failure leaves its text in fReason and fFile empty. fServer and
// fMountPoint record what there is to take down, and Stop() clears them as it goes.
extern char** environ;

namespace {

// Debian's own interpreter, which has python3-fusepy.
const char* kSystemPython = "/usr/bin/python3";
const auto kStartDeadline = std::chrono::seconds(30);
const auto kStopDeadline = std::chrono::seconds(10);
const auto kPoll = std::chrono::milliseconds(20);

bool Ended(pid_t server, std::chrono::steady_clock::duration within)
{
	auto deadline = std::chrono::steady_clock::now() + within;
	for (;;) {
		// A successful wait also reaps the child. ECHILD means that no such child is left to wait
		// for.
		pid_t ended = waitpid(server, nullptr, WNOHANG);
		if (ended == server || (ended < 0 && errno == ECHILD))
			return true;
		if (std::chrono::steady_clock::now() > deadline)
			return false;
		std::this_thread::sleep_for(kPoll);
	}
}

} // namespace

FailingMount::FailingMount(const std::string& folder,
                           const std::string& backingFile, int64_t badStart,
                           int64_t badEnd)
    : fServer(-1)
{
	std::string mountPoint = folder + "/failing-fs";
	if (mkdir(mountPoint.c_str(), 0755) != 0) {
		fReason = mountPoint + ": " + strerror(errno);
		return;
	}
	// Set only once the folder is made, so that Stop() never removes one that was there before.
	fMountPoint = mountPoint;

	std::string start = std::to_string(badStart);
	std::string end = std::to_string(badEnd);
	std::vector<char*> arguments = {const_cast<char*>(kSystemPython),
	                                const_cast<char*>(FAILING_FS),
	                                fMountPoint.data(),
	                                const_cast<char*>(backingFile.c_str()),
	                                start.data(),
	                                end.data(),
	                                nullptr};
	int error = posix_spawn(&fServer, kSystemPython, nullptr, nullptr,
	                        arguments.data(), environ);
	// posix_spawn returns the error number itself.
	if (error != 0) {
		fServer = -1;
		fReason = std::string("posix_spawn: ") + strerror(error);
		Stop();
		return;
	}

	std::string file = fMountPoint + "/bad-block.raw";
	struct stat backing;
	if (stat(backingFile.c_str(), &backing) != 0) {
		fReason = backingFile + ": " + strerror(errno);
		Stop();
		return;
	}
	auto deadline = std::chrono::steady_clock::now() + kStartDeadline;
	for (;;) {
		struct stat served;
		if (stat(file.c_str(), &served) == 0 &&
		    served.st_size == backing.st_size) {
			fFile = file;
			return;
		}
		int status;
		if (waitpid(fServer, &status, WNOHANG) == fServer) {
			// The wait has reaped the server, so its number may pass to another process and Stop()
			// must not signal it.
			fServer = -1;
			fReason = "the failing file system's server ended at start "
			          "(see its message above)";
			Stop();
			return;
		}
		if (std::chrono::steady_clock::now() > deadline) {
			fReason = "the failing file system did not come up";
			Stop();
			return;
		}
		std::this_thread::sleep_for(kPoll);
	}
}

FailingMount::~FailingMount()
{
	Stop();
}

void FailingMount::Stop()
{
	// The check matters: kill() with -1 would signal every process it may.
	if (fServer > 0) {
		// The server unmounts on SIGTERM; one that holds a request takes
		// SIGKILL, and FUSE's helper unmounts then.
		kill(fServer, SIGTERM);
		if (!Ended(fServer, kStopDeadline)) {
			kill(fServer, SIGKILL);
			// Waits again to reap the killed server.
			Ended(fServer, kStopDeadline);
		}
		fServer = -1;
	}
	if (!fMountPoint.empty()) {
		// Whatever is left of the mount goes, even while it is still used.
		umount2(fMountPoint.c_str(), MNT_DETACH);
		rmdir(fMountPoint.c_str());
		// Emptied so that the destructor's Stop() does nothing after one in the constructor.
		fMountPoint.clear();
	}
	fFile.clear();
}
