"""The slow file system of slow_fs.py mounted in a folder of its own for the
length of a `with` block, which gives the folder and reads the log of its
status questions. A guardian in a session of its own starts the server and,
once the test lets go of it or ends in any way (killed too), kills the
server, unmounts and removes the log: nothing is left behind."""

import os
import subprocess
import sys
import tempfile

from xsession import Failure, wait_for

# Debian's own interpreter, which has python3-fusepy.
SYSTEM_PYTHON = "/usr/bin/python3"
SLOW_FS = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                       "slow_fs.py")

# Waits for its standard input to end, then takes the mount away.
GUARDIAN = """
import os, subprocess, sys
folder, log, server = sys.argv[1], sys.argv[2], sys.argv[3:]
fs = subprocess.Popen(server + [folder, log], stdin=subprocess.DEVNULL)
sys.stdin.buffer.read()
fs.kill()
fs.wait()
subprocess.run(["umount", "-l", folder], capture_output=True)
os.rmdir(folder)
os.remove(log)
"""


class SlowMount:
    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="quilvex-e2e-slow-")
        os.chmod(self.folder, 0o755)
        log = tempfile.NamedTemporaryFile(prefix="quilvex-e2e-slow-log-",
                                          delete=False)
        log.close()
        self.log = log.name
        self.guardian = subprocess.Popen(
            [sys.executable, "-c", GUARDIAN, self.folder, self.log,
             SYSTEM_PYTHON, SLOW_FS],
            stdin=subprocess.PIPE, start_new_session=True)

        def mounted():
            if self.guardian.poll() is not None:
                raise Failure("the slow file system did not start")
            return os.path.ismount(self.folder)
        wait_for(mounted, "the slow file system")
        return self

    def questions(self):
        """The status questions so far, as (time, entry path) in order."""
        with open(self.log) as log:
            return [(float(when), path) for when, path in
                    (line.split() for line in log if line.endswith("\n"))]

    def __exit__(self, *_):
        self.guardian.stdin.close()
        self.guardian.wait()
