"""Weston's processor time per key, for the viewer's frames on its
sub-surface: the real viewer under weston (its X11 backend and pixman, on
a private Xvfb), a file opened through the dialog, the window dragged to
the view's size, then Up keys typed into weston's window; the figures are
weston's and the viewer's processor time (from /proc) between the screen
standing still before the keys and after them, divided by the keys. Given
several viewers, it runs them in turn, round after round, so that a change
of the machine's load falls on each alike. A viewer named floor:PROGRAM is
the floor client (weston_floor_client of the build), a toplevel of the
view's size declared opaque that commits one whole frame written anew per
key.

usage: weston_cpu_per_key.py WIDTHxHEIGHT ROUNDS VIEWER [VIEWER...]"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "tests", "e2e"))

from westonsession import WestonSession, find_help_screen  # noqa: E402

KEYS = 200
TICKS = os.sysconf("SC_CLK_TCK")


def processor_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    # utime and stime, the 14th and 15th fields of the whole line.
    return (int(fields[11]) + int(fields[12])) / TICKS


def move_to_corner(session, window):
    """Drags the window with Super and the button, weston's own move, to
    the output's top left, so that the output has room for the view's
    size; returns the content's new place."""
    x, y = window
    session._pointer_to(x + 60, y + 60)
    session.x("xdotool", "keydown", "super", "mousedown", "1")
    try:
        for _ in range(10):
            session.x("xdotool", "mousemove_relative", "--",
                      str((40 - x) // 10), str((60 - y) // 10))
    finally:
        session.x("xdotool", "mouseup", "1", "keyup", "super")
        session.pointer_home()
    session.wait_for_still_screen("the moved window")
    return find_help_screen(session.screenshot())


def timed_keys(session, client):
    """Weston's and the client's processor time per key, in ms."""
    session.wait_for_still_screen("the client's first picture")
    weston_before = processor_seconds(session.compositor.pid)
    client_before = processor_seconds(client)
    session.x("xdotool", "key", "--delay", "10", *(["Up"] * KEYS))
    session.wait_for_still_screen("the last key's picture")
    weston = processor_seconds(session.compositor.pid) - weston_before
    shown = processor_seconds(client) - client_before
    return weston * 1000 / KEYS, shown * 1000 / KEYS


def floor_run(program, width, height):
    session = WestonSession(program, size=(width + 200, height + 200))
    try:
        session.process = subprocess.Popen(
            [program, str(width), str(height)], env=session.environment,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return timed_keys(session, session.process.pid)
    finally:
        session.close()


def one_run(viewer, width, height, path):
    if viewer.startswith("floor:"):
        return floor_run(viewer[len("floor:"):], width, height)
    # Room for the view and the window's frame.
    session = WestonSession(viewer, size=(width + 200, height + 200))
    try:
        window = move_to_corner(session, session.start_viewer())
        session.window = window
        session.open_file(path)
        session.resize(window, width, height)
        # The runner ends by becoming the viewer.
        return timed_keys(session, session.process.pid)
    finally:
        session.close()


def main():
    width, height = (int(side) for side in sys.argv[1].split("x"))
    rounds = int(sys.argv[2])
    viewers = sys.argv[3:]
    with tempfile.NamedTemporaryFile(suffix=".raw") as data:
        data.write(os.urandom(32 << 20))
        data.flush()
        for round_number in range(rounds):
            for viewer in viewers:
                weston, shown = one_run(viewer, width, height, data.name)
                print("weston_cpu_per_key/%dx%d round %d %s: weston %.2f ms, "
                      "viewer %.2f ms" % (width, height, round_number, viewer,
                                          weston, shown), flush=True)


if __name__ == "__main__":
    main()
