"""The open-and-keys session under the desktops' own compositors, mutter,
kwin_wayland and sway, as under weston: a file opened in the dialog, every
key with the picture checked exactly after each, Delete back to the help
screen, and Alt+W ending the viewer with status 0. At a display's scale s
the picture is read in device pixels: each pixel of the view is a block of
k × k device pixels, k = max(1, floor(s)), over the whole window, and the
view holds the window's device size divided by k.

usage: test_under_compositors.py <viewer> mutter|kwin_wayland|sway [scale]"""

import sys

from compositors import SESSIONS
from picture import blocks_of, decode, is_help_screen
from scenes import PatternFile
from test_open_and_keys import STEPS
from xsession import Failure, run_test


def block_of(scale):
    """Device pixels per view pixel along each side; a scale a hair below
    a whole number, as a ratio of sizes may give, counts as that number."""
    return max(1, int(scale + 1e-3))


def shows(session, window, expected_view, what):
    """Waits until the window's device pixels, read in blocks, are the view
    that expected_view accepts."""
    block = block_of(session.scale)

    def check(shot):
        x, y, width, height = session.geometry(window, shot)
        view = blocks_of(shot.region(x, y, width, height), width, height,
                         block)
        return view is not None and expected_view(
            view, width // block, height // block)
    session.wait_for_picture(check, what)


def shows_decode(session, window, data, state, what):
    shows(session, window,
          lambda view, width, height: view == decode(data, width, height,
                                                     *state), what)


def shows_help(session, window, what):
    # The text at its logical size, drawn at the device's resolution.
    scale = session.scale / block_of(session.scale)
    shows(session, window,
          lambda view, width, height: is_help_screen(
              view, width, height, scale) is None, what)


def open_and_keys(viewer, session_kind, file, scale):
    session = session_kind(viewer, scale=scale)
    try:
        window = session.start_viewer()
        shows_help(session, window, "the help screen")
        session.open_file(file.path)
        state = (640, 2, True, 0)
        shows_decode(session, window, file.data, state, "the opened file")
        for key, step in STEPS:
            session.key(key)
            state = step(*state)
            shows_decode(session, window, file.data, state,
                         "the picture after " + key)
        session.key("Delete")
        shows_help(session, window, "the help screen after Delete")
        session.close_viewer_with_alt_w()
    finally:
        session.close()


def test(viewer):
    name = sys.argv[2]
    scale = float(sys.argv[3]) if len(sys.argv) > 3 else 1
    if name not in SESSIONS:
        raise Failure("no compositor named " + name)
    with PatternFile(3 * 1024 * 1024) as file:
        open_and_keys(viewer, SESSIONS[name], file, scale)


if __name__ == "__main__":
    run_test(test)
