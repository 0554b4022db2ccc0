"""A file that the user may not read: the viewer, run as an unprivileged
user, shows the stop alert "Error Message" and afterwards the help screen
as before."""

import os
import tempfile

from dialogs import dismiss_alert, open_file
from picture import is_help_screen
from xsession import Failure, XSession, run_test


def test(viewer):
    if os.geteuid() != 0:
        # Without root the test cannot make a file that its user may not
        # read but that exists for another; as any user, a file of mode
        # 000 of its own does it.
        user = None
    else:
        user = "nobody"
    folder = tempfile.mkdtemp(prefix="quilvex-e2e-private-")
    os.chmod(folder, 0o755)
    path = os.path.join(folder, "secret.raw")
    with open(path, "wb") as out:
        out.write(b"\x55" * 100000)
    os.chmod(path, 0o600 if user else 0o000)

    session = XSession(viewer, user=user)
    try:
        window = session.start_viewer()
        x, y, width, height = session.geometry(window)
        open_file(session, window, path)
        dismiss_alert(session, "Error Message")
        session.wait_for_picture(
            lambda shot: is_help_screen(shot.region(x, y, width, height),
                                        width, height) is None,
            "the help screen after the alert")
        if session.process.poll() is not None:
            raise Failure("the viewer ended")
    finally:
        session.close()
        os.chmod(path, 0o600)
        os.remove(path)
        os.rmdir(folder)


run_test(test)
