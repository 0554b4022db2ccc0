"""Nothing that a folder holds makes the open dialog or the viewer wait: a
file whose reads never answer (on a file system that stalls them, as a stuck
network mount does) listed in the dialog, and a named pipe that keeps
taking a listed file's name in the folder of the hidden dialog. The keys,
Escape in the dialog and Alt+W all keep working."""

import os
import tempfile

from dialogs import cancel_open, open_file, show_open_dialog
from picture import is_help_screen
from stalled_mount import StalledMount
from xsession import Failure, XSession, run_test, wait_for

CHURN_ROUNDS = 2000


def help_screen_shows(session, window):
    x, y, width, height = session.geometry(window)
    session.wait_for_picture(
        lambda shot: is_help_screen(shot.region(x, y, width, height),
                                    width, height) is None,
        "the help screen")


def stalled_file_listed(viewer):
    with StalledMount() as mount:
        folder = mount.folder
        session = XSession(viewer)
        try:
            # The dialog first opens in the viewer's folder, and lists the
            # stalled file there.
            window = session.start_viewer(folder)
            dialog = show_open_dialog(session, window)
            session.key("Escape")
            wait_for(lambda: dialog not in session.windows("."),
                     "the open dialog to close on Escape")
            cancel_open(session, window)
            session.focus(window)
            session.key("alt+w")
            session.wait_for_exit()
        finally:
            session.close()


def pipe_under_a_listed_name(viewer):
    folder = tempfile.mkdtemp(prefix="quilvex-e2e-churn-")
    os.chmod(folder, 0o755)
    listed = os.path.join(folder, "listed.raw")
    with open(listed, "wb") as out:
        out.write(b"\x40" * 4096)
    session = XSession(viewer)
    try:
        window = session.start_viewer()
        # The dialog hides in the folder of the file it opened.
        open_file(session, window, listed)
        pipe = os.path.join(folder, "pipe")
        plain = os.path.join(folder, "plain")
        for _ in range(CHURN_ROUNDS):
            os.mkfifo(pipe)
            os.rename(pipe, listed)
            with open(plain, "wb") as out:
                out.write(b"\x40")
            os.rename(plain, listed)
        session.focus(window)
        session.key("Delete")
        help_screen_shows(session, window)
        session.key("alt+w")
        session.wait_for_exit()
    finally:
        session.close()
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        os.rmdir(folder)


def test(viewer):
    # Mounting a file system of one's own takes root here; libfuse's
    # fusermount for other users is not what Debian's fuse3 installs.
    if os.geteuid() == 0:
        stalled_file_listed(viewer)
    else:
        print("the stalled file system needs root; its half is left out")
    pipe_under_a_listed_name(viewer)


run_test(test)
