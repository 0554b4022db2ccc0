"""The stalling file system of stalled_fs.py mounted in a folder of its own
for the length of a `with` block, which gives the folder."""

import os
import subprocess
import tempfile

from xsession import Failure, wait_for

# Debian's own interpreter, which has python3-fusepy.
SYSTEM_PYTHON = "/usr/bin/python3"
STALLED_FS = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                          "stalled_fs.py")


def await_mount(server, folder):
    """Waits until the file system that server serves is mounted on
    folder, and fails with what the server said if it ends first."""
    def mounted():
        if server.poll() is not None:
            raise Failure("the stalling file system did not start: "
                          + server.stderr.read().decode())
        return os.path.ismount(folder)
    wait_for(mounted, "the stalling file system")


class StalledMount:
    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="quilvex-e2e-stalled-")
        os.chmod(self.folder, 0o755)
        self.server = subprocess.Popen([SYSTEM_PYTHON, STALLED_FS,
                                        self.folder],
                                       stderr=subprocess.PIPE)

        await_mount(self.server, self.folder)
        return self

    def release(self):
        """Kills the server (it takes no SIGTERM while it holds a request):
        every request that waits for it fails, and the threads that wait
        in them go on."""
        if self.server.poll() is None:
            self.server.kill()
            self.server.wait()

    def __exit__(self, *_):
        # The lazy unmount takes the mount away even while something still
        # has it open.
        self.release()
        subprocess.run(["umount", "-l", self.folder], capture_output=True)
        os.rmdir(self.folder)
