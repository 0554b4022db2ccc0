// Opening the data file. Only a file or a disk is ever opened, and whatever
// the user points at must never block the window: the platform opens the
// node without blocking and keeps it so.
#include "DataFileStream.h"

#include <FileOrDisk.h>

#include "ViewingParameters.h"

#include <cerrno>

namespace {

const size_t kStreamBufferSize = 1 << 20;

char sStreamBuffer[kStreamBufferSize];

} // namespace

FILE* OpenDataFileStream(const char* path, std::string* reason)
{
	FILE* stream;
	std::string why;
	status_t status = open_file_or_disk(path, &stream, &why);
	if (status != B_OK) {
		if (reason != nullptr)
			*reason = why;
		errno = status;
		return nullptr;
	}
	setvbuf(stream, sStreamBuffer, _IOFBF, kStreamBufferSize);
	return stream;
}

void CloseDataFileStream()
{
	if (DataFile != nullptr)
		fclose(DataFile);
	DataFile = nullptr;
}
