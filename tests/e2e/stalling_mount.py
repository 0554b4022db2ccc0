"""The file system of stalling_fs.py mounted in a folder of its own for
the length of a `with` block, which gives the mount: its folder, and
stall() and answer() to stop and resume its answers."""

import os
import subprocess
import tempfile

from stalled_mount import await_mount

# Debian's own interpreter, which has python3-fusepy.
SYSTEM_PYTHON = "/usr/bin/python3"
STALLING_FS = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                           "stalling_fs.py")


class StallingMount:
    def __init__(self, stalled=False):
        self.stalled = stalled

    def __enter__(self):
        self.place = tempfile.mkdtemp(prefix="quilvex-e2e-stalling-")
        os.chmod(self.place, 0o755)
        self.folder = os.path.join(self.place, "mount")
        os.mkdir(self.folder, 0o700)
        self.control = os.path.join(self.place, "stall")
        self.server = subprocess.Popen([SYSTEM_PYTHON, STALLING_FS,
                                        self.folder, self.control],
                                       stderr=subprocess.PIPE)

        await_mount(self.server, self.folder)
        self._clean_up_after_end()
        if self.stalled:
            self.stall()
        return self

    def _clean_up_after_end(self):
        """A cleaner outside the test's process tree, which a kill of the
        tree does not reach: once the test has ended, however it ended, it
        ends the server and unmounts, which lets go of every program that
        waits in the file system."""
        script = ("while kill -0 %d 2>/dev/null; do sleep 0.2; done; "
                  "kill -9 %d 2>/dev/null; umount -l %s 2>/dev/null; "
                  "rm -rf %s" % (os.getpid(), self.server.pid, self.folder,
                                 self.place))
        subprocess.Popen(["sh", "-c", "(%s) >/dev/null 2>&1 &" % script],
                         start_new_session=True).wait()

    def stall(self):
        """From now on no request is answered."""
        with open(self.control, "w"):
            pass

    def answer(self):
        """The requests that wait are answered, and every one after them."""
        try:
            os.remove(self.control)
        except FileNotFoundError:
            pass

    def names(self):
        """The names in the mount's folder, once it answers."""
        self.answer()
        return sorted(os.listdir(self.folder))

    def __exit__(self, *_):
        self.answer()
        if self.server.poll() is None:
            self.server.kill()
            self.server.wait()
        # The lazy unmount takes the mount away even while something still
        # has it open.
        subprocess.run(["umount", "-l", self.folder], capture_output=True)
        os.rmdir(self.folder)
        os.rmdir(self.place)
