"""The sessions of the tests on X, under a real Wayland compositor (weston),
at scales 1 and 2, with the same pixel-exact checks: on a scaled output
every frame pixel is a block of scale by scale pixels, and the blocks give
the picture exactly.

usage: test_under_weston.py <viewer> help_screen|open_and_keys|never_writes

- help_screen: the help screen at its size; Alt+W ends the viewer with 0.
- open_and_keys: a file opened in the dialog, every key of the X session
  with the picture checked after each, a resize and Delete. Print Screen
  keeps what a Wayland client may read: the viewer's content alone.
- never_writes: a session of opens, keys, a resize and the dialog leaves
  the viewed files as they were and creates no file anywhere its user may
  write."""

import os
import subprocess
import sys

from picture import blocks_of, decode, is_help_screen
from scenes import PatternFile
from test_never_writes import (USER, WRITABLE_PLACES, files_written_since,
                               fingerprint, session_uid, viewed_files)
from test_open_and_keys import STEPS
from westonsession import WestonSession
from xsession import CONVERT, Failure, Screenshot, run_test, wait_for

SCALES = (1, 2)


def shows(session, window, expected_frame, what):
    """Waits until the window's content, scaled down by the output's scale,
    is the frame that check accepts."""
    def check(shot):
        x, y, width, height = session.geometry(window, shot)
        frame = blocks_of(shot.region(x, y, width, height), width, height,
                          session.scale)
        return frame is not None and expected_frame(
            frame, width // session.scale, height // session.scale)
    session.wait_for_picture(check, what)


def shows_decode(session, window, data, state, what):
    shows(session, window,
          lambda frame, width, height: frame == decode(data, width, height,
                                                       *state), what)


def shows_every_key(session, window, file, state):
    """Presses every key of the X session's row, each picture checked
    exactly; returns the viewing state after the last."""
    for key, step in STEPS:
        session.key(key)
        state = step(*state)
        shows_decode(session, window, file.data, state,
                     "the picture after " + key)
    return state


def shows_help(session, window, what):
    shows(session, window,
          lambda frame, width, height: is_help_screen(frame, width,
                                                      height) is None, what)


def help_screen(viewer, scale):
    session = WestonSession(viewer, scale=scale)
    try:
        window = session.start_viewer()
        size = session.geometry(window)[2:]
        if size != (641 * scale, 371 * scale):
            raise Failure("content of %dx%d at scale %d" % (*size, scale))
        shows_help(session, window, "the help screen at scale %d" % scale)
        session.close_viewer_with_alt_w()
    finally:
        session.close()


def open_and_keys(viewer, scale, file):
    session = WestonSession(viewer, scale=scale)
    try:
        window = session.start_viewer()
        session.open_file(file.path)
        state = (640, 2, True, 0)
        shows_decode(session, window, file.data, state, "the opened file")
        screen_dump_holds_content(session, window)
        state = shows_every_key(session, window, file, state)
        session.resize(window, 700 * scale, 400 * scale)
        shows_decode(session, window, file.data, state, "the resized picture")
        session.key("Delete")
        shows_help(session, window, "the help screen after Delete")
    finally:
        session.close()


def screen_dump_holds_content(session, window):
    """A Wayland client may not read the screen: the dump is the viewer's
    content alone, exactly as shown, in the output's pixels."""
    x, y, width, height = session.geometry(window)
    shown = session.screenshot().region(x, y, width, height)
    session.key("Print")
    name = os.path.join(session.home, "screen1.png")
    dump = wait_for(lambda: os.path.exists(name) and _try_read(name), name)
    if (dump.width, dump.height) != (width, height):
        raise Failure("the screen dump is %dx%d, the content %dx%d" %
                      (dump.width, dump.height, width, height))
    if dump.pixels != shown:
        raise Failure("the screen dump is not the content as shown")
    os.remove(name)


def _try_read(name):
    """The picture in the PNG file, or None while it is not whole."""
    result = subprocess.run([CONVERT, name, "-depth", "8", "ppm:-"],
                            capture_output=True)
    return Screenshot(result.stdout) if result.returncode == 0 else None


def never_writes(viewer, scale):
    folder, files = viewed_files()
    uid = session_uid()
    user = USER if os.geteuid() == 0 else None
    before = {path: fingerprint(path) for path in files}
    start = max(os.stat(path).st_mtime_ns for path in files)
    session = WestonSession(viewer, user=user, scale=scale)
    try:
        window = session.start_viewer()
        session.open_file(files[0])
        shows_decode(session, window, before_data(files[0]),
                     (640, 2, True, 0), "the first file")
        session.key("End", "Up", "Prior", "period", "3", "v", "Home")
        session.resize(window, 600 * scale, 300 * scale)
        session.open_file(files[1])
        session.key("4", "Next", "Delete")
        shows_help(session, window, "the help screen after Delete")
        session.cancel_open()
        session.open_file(files[0])
        session.key("alt+w")
        session.wait_for_exit()
        written = files_written_since(
            WRITABLE_PLACES + [folder, session.home, session.runtime], uid,
            start)
        if written:
            raise Failure("the viewer wrote: %s" % written)
        for path in files:
            if fingerprint(path) != before[path]:
                raise Failure("the viewer changed " + path)
    finally:
        session.close()
        for path in files:
            os.remove(path)
        os.rmdir(folder)


def before_data(path):
    with open(path, "rb") as data:
        return data.read()


def test(viewer):
    which = sys.argv[2]
    for scale in SCALES:
        if which == "help_screen":
            help_screen(viewer, scale)
        elif which == "open_and_keys":
            with PatternFile(3 * 1024 * 1024) as file:
                open_and_keys(viewer, scale, file)
        elif which == "never_writes":
            never_writes(viewer, scale)
        else:
            raise Failure("no session named " + which)


if __name__ == "__main__":
    run_test(test)
