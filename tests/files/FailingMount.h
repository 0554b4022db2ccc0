// A FUSE file system of the test's own (failing_fs.py) that serves a copy of
// a backing file whose reads fail with EIO wherever they touch a bad range,
// as a disk's bad block does. The server goes, and its mount with it, when
// the fixture ends, and also when the test's process dies: it is killed with
// its parent, and FUSE's own helper then unmounts it.
#ifndef FAILING_MOUNT_H
#define FAILING_MOUNT_H

#include <cstdint>
#include <string>
#include <sys/types.h>

class FailingMount
{
public:
	// Mounts in a new folder inside the folder given. Start the fixture in
	// a thread that outlives its use: the server is killed when the thread
	// that started it ends.
	FailingMount(const std::string& folder, const std::string& backingFile,
	             int64_t badStart, int64_t badEnd);
	~FailingMount();
	FailingMount(const FailingMount&) = delete;
	FailingMount& operator=(const FailingMount&) = delete;

	// The served file; empty when no mount could be made, and Reason()
	// then says why.
	const std::string& File() const { return fFile; }
	const std::string& Reason() const { return fReason; }

private:
	void Stop();

	std::string fMountPoint;
	std::string fFile;
	std::string fReason;
	pid_t fServer;
};

#endif // FAILING_MOUNT_H
