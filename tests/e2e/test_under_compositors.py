"""The open-and-keys session under the desktops' own compositors, mutter,
kwin_wayland and sway, as under weston: a file opened in the dialog, every
key with the picture checked exactly after each, Delete back to the help
screen, and Alt+W ending the viewer with status 0.

usage: test_under_compositors.py <viewer> mutter|kwin_wayland|sway"""

import sys

from compositors import SESSIONS
from scenes import PatternFile
from test_under_weston import shows_decode, shows_every_key, shows_help
from xsession import Failure, run_test


def open_and_keys(viewer, session_kind, file):
    session = session_kind(viewer)
    try:
        window = session.start_viewer()
        shows_help(session, window, "the help screen")
        session.open_file(file.path)
        state = (640, 2, True, 0)
        shows_decode(session, window, file.data, state, "the opened file")
        state = shows_every_key(session, window, file, state)
        session.key("Delete")
        shows_help(session, window, "the help screen after Delete")
        session.close_viewer_with_alt_w()
    finally:
        session.close()


def test(viewer):
    name = sys.argv[2]
    if name not in SESSIONS:
        raise Failure("no compositor named " + name)
    with PatternFile(3 * 1024 * 1024) as file:
        open_and_keys(viewer, SESSIONS[name], file)


if __name__ == "__main__":
    run_test(test)
