"""A writable file system in memory that stops answering on request,
standing in for a home on a network mount that goes away and comes back:
`stalling_fs.py MOUNTPOINT CONTROL` serves it until it is killed. While the
file CONTROL exists, every request waits (none is answered, none fails);
once it is removed they are answered again. Run with Debian's own python3, which has
python3-fusepy."""

import errno
import os
import stat
import sys
import threading
import time

from fusepy import FUSE, FuseOSError, Operations

# How often a waiting request looks again.
POLL_SECONDS = 0.02


class Node:
    def __init__(self, mode):
        now = time.time()
        self.attributes = dict(st_mode=mode, st_nlink=1, st_uid=os.getuid(),
                               st_gid=os.getgid(), st_size=0, st_atime=now,
                               st_mtime=now, st_ctime=now)
        self.data = bytearray()
        self.children = {} if stat.S_ISDIR(mode) else None


class StallingFiles(Operations):
    def __init__(self, control):
        self.control = control
        self.lock = threading.Lock()
        self.root = Node(stat.S_IFDIR | 0o755)
        self.root.attributes["st_nlink"] = 2

    def __call__(self, operation, *arguments):
        while os.path.exists(self.control):
            time.sleep(POLL_SECONDS)
        with self.lock:
            return super().__call__(operation, *arguments)

    def _find(self, path):
        node = self.root
        for part in [part for part in path.split("/") if part]:
            if node.children is None or part not in node.children:
                raise FuseOSError(errno.ENOENT)
            node = node.children[part]
        return node

    def _parent(self, path):
        folder, name = os.path.split(path)
        parent = self._find(folder)
        if parent.children is None:
            raise FuseOSError(errno.ENOTDIR)
        return parent, name

    def getattr(self, path, fh=None):
        node = self._find(path)
        return dict(node.attributes, st_size=len(node.data))

    def readdir(self, path, fh):
        return [".", ".."] + list(self._find(path).children)

    def access(self, path, amode):
        self._find(path)
        return 0

    def statfs(self, path):
        return dict(f_bsize=4096, f_frsize=4096, f_blocks=1 << 20,
                    f_bfree=1 << 19, f_bavail=1 << 19, f_files=1 << 16,
                    f_ffree=1 << 15, f_favail=1 << 15, f_namemax=255)

    def _make(self, path, mode):
        parent, name = self._parent(path)
        if name in parent.children:
            raise FuseOSError(errno.EEXIST)
        parent.children[name] = Node(mode)
        return parent.children[name]

    def create(self, path, mode, fi=None):
        self._make(path, stat.S_IFREG | (mode & 0o7777))
        return 0

    def mkdir(self, path, mode):
        self._make(path, stat.S_IFDIR | (mode & 0o7777))

    def open(self, path, flags):
        self._find(path)
        return 0

    def read(self, path, size, offset, fh):
        return bytes(self._find(path).data[offset:offset + size])

    def write(self, path, data, offset, fh):
        node = self._find(path)
        if len(node.data) < offset:
            node.data.extend(b"\0" * (offset - len(node.data)))
        node.data[offset:offset + len(data)] = data
        return len(data)

    def truncate(self, path, length, fh=None):
        node = self._find(path)
        del node.data[length:]
        node.data.extend(b"\0" * (length - len(node.data)))

    def unlink(self, path):
        parent, name = self._parent(path)
        node = self._find(path)
        node.attributes["st_nlink"] -= 1
        del parent.children[name]

    def rmdir(self, path):
        parent, name = self._parent(path)
        if self._find(path).children:
            raise FuseOSError(errno.ENOTEMPTY)
        del parent.children[name]

    def link(self, target, source):
        node = self._find(source)
        parent, name = self._parent(target)
        if name in parent.children:
            raise FuseOSError(errno.EEXIST)
        node.attributes["st_nlink"] += 1
        parent.children[name] = node

    def rename(self, old, new):
        node = self._find(old)
        old_parent, old_name = self._parent(old)
        new_parent, new_name = self._parent(new)
        new_parent.children[new_name] = node
        del old_parent.children[old_name]

    def chmod(self, path, mode):
        node = self._find(path)
        node.attributes["st_mode"] = (node.attributes["st_mode"] & ~0o7777
                                      | (mode & 0o7777))

    def chown(self, path, uid, gid):
        self._find(path)

    def utimens(self, path, times=None):
        node = self._find(path)
        now = time.time()
        node.attributes["st_atime"], node.attributes["st_mtime"] = \
            times or (now, now)


def main():
    mountpoint, control = sys.argv[1:3]
    FUSE(StallingFiles(control), mountpoint, foreground=True)


main()
