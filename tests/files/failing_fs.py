"""A read-only file system of one file, a copy of a backing file, whose
reads fail with EIO wherever they touch a bad range of bytes, as a disk's
bad block does: `failing_fs.py MOUNTPOINT BACKING BAD_START BAD_END` serves
it as MOUNTPOINT/bad-block.raw until it is stopped. Every read reaches it
as the reader asked for it (direct I/O), so a read that reaches into the
bad range fails whole. It goes, and its mount with it, when the process
that started it ends, however that ends. Run with Debian's own python3,
which has python3-fusepy."""

import ctypes
import errno
import os
import signal
import stat
import sys

from fusepy import FUSE, FuseOSError, Operations

NAME = "bad-block.raw"
PR_SET_PDEATHSIG = 1


class FailingFile(Operations):
    def __init__(self, backing, bad_start, bad_end):
        with open(backing, "rb") as source:
            self.data = source.read()
        self.bad_start = bad_start
        self.bad_end = bad_end

    def getattr(self, path, fh=None):
        if path == "/":
            return dict(st_mode=stat.S_IFDIR | 0o755, st_nlink=2)
        if path == "/" + NAME:
            return dict(st_mode=stat.S_IFREG | 0o444, st_nlink=1,
                        st_size=len(self.data))
        raise FuseOSError(errno.ENOENT)

    def readdir(self, path, fh):
        return [".", "..", NAME]

    def open(self, path, flags):
        return 0

    def read(self, path, size, offset, fh):
        if offset < self.bad_end and offset + size > self.bad_start:
            raise FuseOSError(errno.EIO)
        return self.data[offset:offset + size]


def main():
    mountpoint, backing, bad_start, bad_end = sys.argv[1:5]
    # Killed with the test that started it; the file system's own helper
    # then takes the mount away (auto_unmount).
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
    if os.getppid() == 1:
        sys.exit("failing_fs.py: the test that started it has gone")
    FUSE(FailingFile(backing, int(bad_start), int(bad_end)), mountpoint,
         foreground=True, ro=True, direct_io=True, auto_unmount=True)


main()
