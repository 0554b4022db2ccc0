"""The window's shortcuts on a keyboard whose active layout is not Latin.
With the Russian layout active, the key that carries W in the keyboard's
first Latin layout ends the viewer with status 0, for shortcuts go by the
key's Latin meaning; where no layout is Latin, the key at W's place on a US
keyboard does. Alt with a key that carries another letter there does
nothing; the key marked V types a Russian letter, which is no command; the
digits and arrows work as ever, each picture checked exactly. The file is
opened before the Russian layout is chosen, since its path is typed in
Latin letters.

On X, the layouts us,ru and fr,ru (AZERTY, whose W is at the US Z's place),
with Caps Lock switching between them: the X server's keymap and state,
which Qt reads from it. The keys go through XTest by their codes: xdotool
sends each key in the first layout, locking that layout for the key and
the old one back after. Under sway, whose keymap reaches its clients over
Wayland: ru alone, where no layout is Latin, and ru,fr (sway's X11 backend
takes no layout switch from the X server, so sway's own keymap is changed,
with the active layout first).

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

# The X keycodes of the keys: the ones that carry V, W and Z on a US
# keyboard, the digit 3 (on every layout here), Left, the left Alt and Caps
# Lock.
V_KEY = 55
US_W_KEY = 25
US_Z_KEY = 52
THREE_KEY = 12
LEFT_KEY = 113
ALT_KEY = 64
CAPS_LOCK_KEY = 66
# The same keys by the names that the US keymap of sway's Xvfb gives them.
US_NAMES = {V_KEY: "v", US_W_KEY: "w", US_Z_KEY: "z"}

# Each session's layouts, with the key that carries W in the first Latin
# layout (or at W's place, where none is Latin) and one that does not.
X_LAYOUTS = [("us,ru", US_W_KEY, US_Z_KEY), ("fr,ru", US_Z_KEY, US_W_KEY)]
SWAY_LAYOUTS = [("ru", US_W_KEY, US_Z_KEY), ("ru,fr", US_Z_KEY, US_W_KEY)]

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


def under_x(viewer, file, layouts, w_key, other_key):
    session = XSession(viewer)
    try:
        session.run("setxkbmap", "-layout", layouts, "-option",
                    "grp:caps_toggle")
        window = show_file(session, file.path)
        expect_picture(session, window, file.data, OPENED, "the opened file")
        press_x_keys(session.display, [CAPS_LOCK_KEY])
        press_x_keys(session.display, [V_KEY], [ALT_KEY, other_key],
                     [THREE_KEY])
        expect_picture(session, window, file.data, AFTER_THREE,
                       "3 after V and Alt with another letter, under ru "
                       "of " + layouts)
        press_x_keys(session.display, [LEFT_KEY])
        expect_picture(session, window, file.data, AFTER_LEFT,
                       "the picture after Left, under ru of " + layouts)
        press_x_keys(session.display, [ALT_KEY, w_key])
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


def under_sway(viewer, file, layouts, w_key, other_key):
    session = SwaySession(viewer)
    try:
        window = session.start_viewer()
        shows_help(session, window, "the help screen")
        session.open_file(file.path)
        shows_decode(session, window, file.data, OPENED, "the opened file")
        sway_layout(session, layouts)
        # The keys by their names in the Xvfb's own keymap, which give their
        # codes; sway reads the codes in its layouts.
        session.key(US_NAMES[V_KEY], "alt+" + US_NAMES[other_key], "3")
        shows_decode(session, window, file.data, AFTER_THREE,
                     "3 after V and Alt with another letter, under "
                     + layouts)
        session.key("Left")
        shows_decode(session, window, file.data, AFTER_LEFT,
                     "the picture after Left, under " + layouts)
        session.key("alt+" + US_NAMES[w_key])
        session.wait_for_exit()
    finally:
        session.close()


def test(viewer):
    where = sys.argv[2]
    with PatternFile(3 * 1024 * 1024) as file:
        if where == "x":
            for layouts in X_LAYOUTS:
                under_x(viewer, file, *layouts)
        elif where == "sway":
            for layouts in SWAY_LAYOUTS:
                under_sway(viewer, file, *layouts)
        else:
            raise Failure("no session named " + where)


if __name__ == "__main__":
    run_test(test)
