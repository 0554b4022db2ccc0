"""A read-only file system whose folder `slow` holds 200 entries whose status
answers after 250 ms each, as a slow network file system's does: regular
files, named pipes, links that point nowhere and character devices, in turn.
Each status question about an entry is written, with the time, as one line
to the log. `slow_fs.py MOUNTPOINT LOG` serves it until it is killed. Run
with Debian's own python3, which has python3-fusepy."""

import errno
import stat
import sys
import threading
import time

from fusepy import FUSE, FuseOSError, Operations

FOLDER = "slow"
COUNT = 200
DELAY = 0.25
KINDS = (stat.S_IFREG | 0o644, stat.S_IFIFO | 0o644, stat.S_IFLNK | 0o777,
         stat.S_IFCHR | 0o644)


def entry_name(number):
    return "entry-%03d.raw" % number


class SlowEntries(Operations):
    def __init__(self, log):
        self.log = open(log, "a", buffering=1)
        self.lock = threading.Lock()
        self.entries = {"/%s/%s" % (FOLDER, entry_name(number)): number
                        for number in range(COUNT)}

    def getattr(self, path, fh=None):
        if path in ("/", "/" + FOLDER):
            return dict(st_mode=stat.S_IFDIR | 0o755, st_nlink=2)
        number = self.entries.get(path)
        if number is None:
            raise FuseOSError(errno.ENOENT)
        with self.lock:
            self.log.write("%.3f %s\n" % (time.monotonic(), path))
        time.sleep(DELAY)
        # The character devices are /dev/null's number.
        return dict(st_mode=KINDS[number % len(KINDS)], st_nlink=1,
                    st_size=4096, st_rdev=(1 << 8) | 3)

    def readlink(self, path):
        return "/nothing-is-here"

    def readdir(self, path, fh):
        if path == "/" + FOLDER:
            return [".", ".."] + [entry_name(n) for n in range(COUNT)]
        return [".", "..", FOLDER]


# No caching in the kernel: every status question reaches the file system.
FUSE(SlowEntries(sys.argv[2]), sys.argv[1], foreground=True, ro=True,
     attr_timeout=0, entry_timeout=0)
