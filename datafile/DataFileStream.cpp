// Opening the data file. Whatever the user points at must never block the
// window: a named pipe without a writer would block an ordinary open, and
// reading one with no data would block every redraw, so the file is opened
// without blocking and stays so; a pipe then simply reads as no data.
#include "DataFileStream.h"

#include "ViewingParameters.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const size_t kStreamBufferSize = 1 << 20;

char sStreamBuffer[kStreamBufferSize];

FILE* Fail(int fd, int error)
{
	if (fd >= 0)
		close(fd);
	errno = error;
	return nullptr;
}

} // namespace

FILE* OpenDataFileStream(const char* path)
{
	int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
	if (fd < 0)
		return nullptr;

	// A directory opens for reading on Linux, but no read of it ever gives
	// data: say so, as for any other file that cannot be read.
	struct stat status;
	if (fstat(fd, &status) != 0)
		return Fail(fd, errno);
	if (S_ISDIR(status.st_mode))
		return Fail(fd, EISDIR);

	FILE* stream = fdopen(fd, "rb");
	if (stream == nullptr)
		return Fail(fd, errno);
	setvbuf(stream, sStreamBuffer, _IOFBF, kStreamBufferSize);
	return stream;
}

void CloseDataFileStream()
{
	if (DataFile != nullptr)
		fclose(DataFile);
	DataFile = nullptr;
}
