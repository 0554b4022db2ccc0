"""A window destroyed by another client (xdotool windowclose, as some tools
and window managers do) ends the viewer as its close box does: status 0 and
no error of the X server's on standard error, whether it shows the help
screen, a file, or the open dialog over it."""

import os
import tempfile

from dialogs import open_file, show_open_dialog
from xsession import Failure, XSession, run_test


def destroyed_while(viewer, state, data_path):
    session = XSession(viewer)
    try:
        window = session.start_viewer()
        session.wait_for_still_screen("the help screen")
        if state == "a file shown":
            open_file(session, window, data_path)
            session.wait_for_still_screen("the file")
        elif state == "the open dialog":
            show_open_dialog(session, window)
        session.run("xdotool", "windowclose", window)
        try:
            session.wait_for_exit()
        except Failure as failure:
            raise Failure("%s: %s" % (state, failure))
        # A sanitizer's build reports its suppressions there too.
        errors = session.viewer_errors()
        if "XCB error" in errors:
            raise Failure("%s: the viewer wrote: %s" % (state, errors))
    finally:
        session.close()


def test(viewer):
    with tempfile.TemporaryDirectory() as folder:
        data_path = os.path.join(folder, "data.raw")
        with open(data_path, "wb") as data:
            data.write(bytes(range(256)) * 4096)
        for state in ("the help screen", "a file shown", "the open dialog"):
            destroyed_while(viewer, state, data_path)


if __name__ == "__main__":
    run_test(test)
