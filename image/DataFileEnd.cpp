// The size of the data file as the system knows it now. A disk's status
// gives no size, and Linux refuses to seek a disk past its end, so a disk's
// size comes from the disk itself.
#include "DataFileEnd.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

int64 DataFileEnd(FILE* file)
{
	int fd = fileno(file);
	struct stat status;
	if (fstat(fd, &status) != 0)
		return -1;
	if (S_ISREG(status.st_mode))
		return status.st_size;
	if (S_ISBLK(status.st_mode)) {
		uint64 size;
		if (ioctl(fd, BLKGETSIZE64, &size) != 0)
			return -1;
		return int64(size);
	}
	return -1;
}
