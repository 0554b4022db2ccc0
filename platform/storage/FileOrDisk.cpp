// Reading a file or a disk as data: judged and opened as one node, sized as
// the system knows it now, and read at a position past the stream's buffer.
#include <FileOrDisk.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "OfferedEntryRule.h"

using quilvex_platform::EntryKind;
using quilvex_platform::EntryStatus;
using quilvex_platform::EntryVerdict;
using quilvex_platform::StatusFollows;

namespace {

status_t Refuse(int node, status_t error, const std::string& sentence,
                std::string* reason)
{
	if (node >= 0)
		close(node);
	*reason = sentence;
	return error;
}

status_t Fail(int node, status_t error, std::string* reason)
{
	return Refuse(node, error, strerror(error), reason);
}

// The node that the descriptor holds, opened for reading through the
// descriptor itself: the name is not looked up again.
int OpenForReading(int node)
{
	char through[32];
	snprintf(through, sizeof(through), "/proc/self/fd/%d", node);
	return open(through, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

} // namespace

status_t open_file_or_disk(const char* path, FILE** stream, std::string* reason)
{
	*stream = nullptr;
	// A descriptor of the node, with no open of the node itself: nothing of
	// a device's, a pipe's or a file system's open runs.
	int node = open(path, O_PATH | O_CLOEXEC);
	int nodeError = node < 0 ? errno : 0;
	struct stat status = {};
	if (node >= 0 && fstat(node, &status) != 0)
		return Fail(node, errno, reason);

	// The panel's own rule, asked about this node's status; the link's own
	// status is asked for only when nothing was found through it, to tell a
	// link that points nowhere from a name that names nothing.
	EntryVerdict verdict = quilvex_platform::JudgeEntry(
	    path, [&](const std::string& entry, StatusFollows follows) {
		    EntryStatus answer;
		    answer.answered = true;
		    if (follows == StatusFollows::kTarget) {
			    answer.error = nodeError;
			    answer.status = status;
		    } else if (lstat(entry.c_str(), &answer.status) != 0) {
			    answer.error = errno;
		    }
		    return answer;
	    });

	if (node < 0) {
		if (nodeError == ENOENT && verdict.kind == EntryKind::kRefused)
			return Refuse(node, ENOENT, verdict.reason, reason);
		return Fail(node, nodeError, reason);
	}
	if (verdict.kind == EntryKind::kFolder)
		return Refuse(node, EISDIR, quilvex_platform::FolderRefusal(), reason);
	if (verdict.kind != EntryKind::kOffered)
		return Refuse(node, EPERM, verdict.reason, reason);

	int fd = OpenForReading(node);
	if (fd < 0)
		return Fail(node, errno, reason);
	close(node);
	FILE* opened = fdopen(fd, "rb");
	if (opened == nullptr) {
		status_t error = errno;
		close(fd);
		return Fail(-1, error, reason);
	}
	*stream = opened;
	reason->clear();
	return B_OK;
}

int64 file_or_disk_size(FILE* stream)
{
	int fd = fileno(stream);
	struct stat status;
	if (fstat(fd, &status) != 0)
		return -1;
	if (S_ISREG(status.st_mode))
		return status.st_size;
	if (S_ISBLK(status.st_mode)) {
		// Linux refuses to seek a disk past its end, and gives its size
		// only from the disk.
		uint64 size;
		if (ioctl(fd, BLKGETSIZE64, &size) != 0)
			return -1;
		return int64(size);
	}
	return -1;
}

size_t read_file_or_disk_at(FILE* stream, int64 position, void* buffer,
                            size_t size)
{
	int fd = fileno(stream);
	uint8* bytes = static_cast<uint8*>(buffer);
	size_t done = 0;
	while (done < size) {
		ssize_t got =
		    pread(fd, bytes + done, size - done, off_t(position + done));
		if (got > 0)
			done += size_t(got);
		else if (got < 0 && errno == EINTR)
			continue;
		else
			break;
	}
	return done;
}
