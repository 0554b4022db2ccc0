"""A read-only file system of one file whose reads never answer, standing in
for a stuck network mount: `stalled_fs.py MOUNTPOINT` serves it until it is
killed. The status of a second name, which no listing shows, never comes
either: only a path typed to it asks for it; nor does that of the one entry
of the folder `silent`, which its listing shows. Run with Debian's own
python3, which has python3-fusepy."""

import errno
import stat
import sys
import threading

from fusepy import FUSE, FuseOSError, Operations

NAME = "stalled.raw"
UNLISTED_NAME = "no-status.raw"
SILENT_FOLDER = "silent"
SILENT_ENTRY = "no-status-listed.raw"


class StalledFiles(Operations):
    def getattr(self, path, fh=None):
        if path in ("/" + UNLISTED_NAME,
                    "/%s/%s" % (SILENT_FOLDER, SILENT_ENTRY)):
            threading.Event().wait()
        if path in ("/", "/" + SILENT_FOLDER):
            return dict(st_mode=stat.S_IFDIR | 0o755, st_nlink=2)
        if path == "/" + NAME:
            return dict(st_mode=stat.S_IFREG | 0o644, st_nlink=1,
                        st_size=1 << 20)
        raise FuseOSError(errno.ENOENT)

    def readdir(self, path, fh):
        if path == "/" + SILENT_FOLDER:
            return [".", "..", SILENT_ENTRY]
        return [".", "..", NAME, SILENT_FOLDER]

    def open(self, path, flags):
        return 0

    def read(self, path, size, offset, fh):
        threading.Event().wait()


FUSE(StalledFiles(), sys.argv[1], foreground=True, ro=True)
