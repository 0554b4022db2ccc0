"""The window's shortcuts on a keyboard whose active layout is not Latin.
With the Russian layout active, the key that carries W ends the viewer with
status 0, for shortcuts go by the key's Latin meaning; the key marked V
types a Russian letter, which is no command, and the digits and arrows work
as ever, each picture checked exactly. The file is opened under us, since
the path is typed in Latin letters.

On X, with the layouts us,ru and Caps Lock switching between them (the X
server's keymap and state, which Qt reads from it). The keys go through
XTest by their codes: xdotool sends each key in the first layout, locking
that layout for the key and the old one back after. Under sway, whose
keymap reaches its clients over Wayland (its X11 backend takes no layout
switch from the X server, so sway's own keymap is changed): with ru alone,
where no layout is Latin, and with ru before us.

usage: test_keyboard_layouts.py <viewer> x|sway"""

import ctypes
import glob
import os
import subprocess
import sys

from compositors import SwaySession
from scenes import PatternFile, expect_picture, show_file
from test_under_weston import shows_decode, shows_help
from xsession import TIMEOUT, Failure, XSession, run_test

# The X keycodes of the keys, which carry the same letters and digits
# whatever the layout: the US keyboard's V and W, the digit 3, Left, the
# left Alt and Caps Lock.
V_KEY = 55
W_KEY = 25
THREE_KEY = 12
LEFT_KEY = 113
ALT_KEY = 64
CAPS_LOCK_KEY = 66

# "3" and Left after the opened file's (width, bytes per pixel, flip,
# offset); the key marked V changes nothing.
OPENED = (640, 2, True, 0)
AFTER_THREE = (640, 3, True, 0)
AFTER_LEFT = (640, 3, True, 3)


def press_x_keys(display, *chords):
    """Presses each chord of keycodes through XTest, its keys down in
    order and up in reverse, as a person's keyboard does."""
    xlib = ctypes.CDLL("libX11.so.6")
    xtest = ctypes.CDLL("libXtst.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    connection = xlib.XOpenDisplay(display.encode())
    if not connection:
        raise Failure("cannot connect to " + display)
    connection = ctypes.c_void_p(connection)
    try:
        for chord in chords:
            for code in chord:
                xtest.XTestFakeKeyEvent(connection, code, True, 0)
            for code in reversed(chord):
                xtest.XTestFakeKeyEvent(connection, code, False, 0)
            xlib.XSync(connection, 0)
    finally:
        xlib.XCloseDisplay(connection)


def under_x(viewer, file):
    session = XSession(viewer)
    try:
        session.run("setxkbmap", "-layout", "us,ru", "-option",
                    "grp:caps_toggle")
        window = show_file(session, file.path)
        expect_picture(session, window, file.data, OPENED, "the opened file")
        press_x_keys(session.display, [CAPS_LOCK_KEY])
        press_x_keys(session.display, [V_KEY], [THREE_KEY])
        expect_picture(session, window, file.data, AFTER_THREE,
                       "3 after the key marked V, under ru")
        press_x_keys(session.display, [LEFT_KEY])
        expect_picture(session, window, file.data, AFTER_LEFT,
                       "the picture after Left, under ru")
        press_x_keys(session.display, [ALT_KEY, W_KEY])
        session.wait_for_exit()
    finally:
        session.close()


def sway_layout(session, layouts):
    """Gives sway's keyboard the layouts, through its control socket."""
    sockets = glob.glob(os.path.join(session.compositor_runtime,
                                     "sway-ipc.*.sock"))
    if len(sockets) != 1:
        raise Failure("sway's control socket: found %s" % sockets)
    result = subprocess.run(
        ["swaymsg", "-s", sockets[0], "input", "type:keyboard",
         # Quoted: a comma parts sway's commands.
         "xkb_layout", '"%s"' % layouts], capture_output=True,
        timeout=TIMEOUT)
    if result.returncode != 0:
        raise Failure("swaymsg failed: %s%s" % (result.stdout.decode(),
                                                 result.stderr.decode()))


def under_sway(viewer, file, layouts):
    session = SwaySession(viewer)
    try:
        window = session.start_viewer()
        shows_help(session, window, "the help screen")
        session.open_file(file.path)
        shows_decode(session, window, file.data, OPENED, "the opened file")
        sway_layout(session, layouts)
        # The Xvfb's own keymap is us: names give the keys' codes, which
        # sway reads in its layouts.
        session.key("v", "3")
        shows_decode(session, window, file.data, AFTER_THREE,
                     "3 after the key marked V, under " + layouts)
        session.key("Left")
        shows_decode(session, window, file.data, AFTER_LEFT,
                     "the picture after Left, under " + layouts)
        session.close_viewer_with_alt_w()
    finally:
        session.close()


def test(viewer):
    where = sys.argv[2]
    with PatternFile(3 * 1024 * 1024) as file:
        if where == "x":
            under_x(viewer, file)
        elif where == "sway":
            for layouts in ("ru", "ru,us"):
                under_sway(viewer, file, layouts)
        else:
            raise Failure("no session named " + where)


if __name__ == "__main__":
    run_test(test)
