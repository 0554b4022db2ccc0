"""A person can always end the viewer, whatever a file system does. The
file system is one of the test's own whose answers never come. With the
window's thread waiting in a read that never answers, Alt+W, Alt+Q and the
close box end the viewer with status 0, and SIGTERM ends it. With a path typed
into the dialog whose status never comes, the dialog answers Return with a
message and closes on Escape, and SIGTERM ends the viewer. In a folder
whose entry's status never comes the dialog closes on Escape. Each time
the windows go at once, although the process can only be reaped once the
file system lets go of the threads that wait in it.

A sanitizer's runtime opens files by names relative to the working folder
(the vDSO's, as it lists the process's modules), and waits on the file
system itself where that folder is the stalled one: under a sanitizer the
case of the silent folder, which the viewer starts in, is left out.

usage: test_never_trapped.py <viewer> [sanitized]"""

import os
import signal
import subprocess
import sys

from close_box import press_close_box
from dialogs import open_file, show_open_dialog
from stalled_mount import StalledMount
from xsession import Failure, XSession, run_test, wait_for

STALLED_NAME = "stalled.raw"
UNLISTED_NAME = "no-status.raw"
SILENT_FOLDER = "silent"
# Far more than the second the viewer takes: a bound for a hang, not a
# measure of the time.
ENDING_DEADLINE = 30.0


def close_box(session, window):
    press_close_box(session.display, window)


def alt_w(session, window):
    session.focus(window)
    session.key("alt+w")


def alt_q(session, window):
    session.focus(window)
    session.key("alt+q")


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


def typed_path_never_answers(viewer):
    """The dialog goes on answering: Return on the typed path is refused
    with a message, Escape closes the dialog, and Alt+W ends the viewer."""
    with StalledMount() as mount:
        session = XSession(viewer)
        try:
            window = session.start_viewer()
            dialog = show_open_dialog(session, window)
            session.type(os.path.join(mount.folder, UNLISTED_NAME))
            session.key("Return")
            message = wait_for(
                lambda: [w for w in session.windows(".")
                         if w not in (window, dialog)],
                "the message that refuses the silent entry",
                ENDING_DEADLINE)[0]
            session.focus(message)
            session.key("Return")
            wait_for(lambda: message not in session.windows("."),
                     "the message to close", ENDING_DEADLINE)
            session.focus(dialog)
            session.key("Escape")
            wait_for(lambda: dialog not in session.windows("."),
                     "the open dialog to close on Escape", ENDING_DEADLINE)
            alt_w(session, window)
            # Qt's own threads may still ask about the entry.
            wait_for_the_end(session, mount, 0,
                             "Alt+W after the dialog met a silent entry")
        finally:
            mount.release()
            session.close()


def listed_entry_never_answers(viewer):
    """The dialog shows a folder whose one entry's status never comes, and
    goes on answering: Escape closes it, Alt+W ends the viewer."""
    with StalledMount() as mount:
        session = XSession(viewer)
        try:
            # The dialog first opens in the viewer's folder.
            window = session.start_viewer(os.path.join(mount.folder,
                                                       SILENT_FOLDER))
            dialog = show_open_dialog(session, window)
            session.key("Escape")
            wait_for(lambda: dialog not in session.windows("."),
                     "the open dialog to close on Escape", ENDING_DEADLINE)
            alt_w(session, window)
            wait_for_the_end(session, mount, 0,
                             "Alt+W after the dialog listed a silent entry")
        finally:
            mount.release()
            session.close()


def test(viewer):
    # Mounting a file system of one's own takes root here; libfuse's
    # fusermount for other users is not what Debian's fuse3 installs.
    if os.geteuid() != 0:
        print("the stalled file system needs root; the test is left out")
        return
    read_never_answers(viewer, alt_w, 0, "Alt+W")
    read_never_answers(viewer, alt_q, 0, "Alt+Q")
    read_never_answers(viewer, close_box, 0, "the close box")
    read_never_answers(viewer, terminate, -signal.SIGTERM, "SIGTERM")
    status_never_answers(viewer)
    typed_path_never_answers(viewer)
    if sys.argv[2:] == ["sanitized"]:
        print("under a sanitizer the silent folder is left out")
        return
    listed_entry_never_answers(viewer)


if __name__ == "__main__":
    run_test(test)
