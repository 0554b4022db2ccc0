"""A person can always end the viewer, whatever a file system does: with
the window's thread waiting in a read that never answers, Alt+W ends it
with status 0; SIGTERM ends it even while its dialog waits
for the status of a typed path that never comes, its windows going at once
although the process can only be reaped once the file system answers. The
file system is one of the test's own whose answers never come.

usage: test_never_trapped.py <viewer>"""

import os
import signal
import subprocess

from dialogs import open_file, show_open_dialog
from stalled_mount import StalledMount
from xsession import Failure, XSession, run_test, wait_for

STALLED_NAME = "stalled.raw"
UNLISTED_NAME = "no-status.raw"
# Far more than the second the viewer takes: a bound for a hang, not a
# measure of the time.
ENDING_DEADLINE = 30.0


def alt_w(session, window):
    session.focus(window)
    session.key("alt+w")


def terminate(session, window):
    session.process.send_signal(signal.SIGTERM)


def wait_for_the_end(session, mount, status, what):
    """The viewer's windows go, and once the file system lets go of the
    threads that wait for it, the process ends with the status."""
    wait_for(lambda: not session.windows("."), "no window after " + what,
             ENDING_DEADLINE)
    # A thread that waits in the file system holds the process until then.
    mount.release()
    try:
        session.process.wait(timeout=ENDING_DEADLINE)
    except subprocess.TimeoutExpired:
        raise Failure("the viewer did not end after " + what)
    if session.process.returncode != status:
        raise Failure("the viewer ended with status %d after %s: %s"
                      % (session.process.returncode, what,
                         session.viewer_errors()))


def read_never_answers(viewer, end, status, what):
    with StalledMount() as mount:
        session = XSession(viewer)
        try:
            window = session.start_viewer()
            # The window's thread opens the file and waits in its first read.
            open_file(session, window, os.path.join(mount.folder,
                                                    STALLED_NAME))
            end(session, window)
            wait_for_the_end(session, mount, status,
                             what + " during a read that never answers")
        finally:
            # A viewer that waits in the file system cannot be killed
            # before the file system lets it go.
            mount.release()
            session.close()


def status_never_answers(viewer):
    with StalledMount() as mount:
        session = XSession(viewer)
        try:
            window = session.start_viewer()
            show_open_dialog(session, window)
            session.type(os.path.join(mount.folder, UNLISTED_NAME))
            terminate(session, window)
            wait_for_the_end(session, mount, -signal.SIGTERM,
                             "SIGTERM while the dialog waits for a status")
        finally:
            # A viewer that waits in the file system cannot be killed
            # before the file system lets it go.
            mount.release()
            session.close()


def test(viewer):
    # Mounting a file system of one's own takes root here; libfuse's
    # fusermount for other users is not what Debian's fuse3 installs.
    if os.geteuid() != 0:
        print("the stalled file system needs root; the test is left out")
        return
    read_never_answers(viewer, alt_w, 0, "Alt+W")
    read_never_answers(viewer, terminate, -signal.SIGTERM, "SIGTERM")
    status_never_answers(viewer)


if __name__ == "__main__":
    run_test(test)
