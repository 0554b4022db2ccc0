"""Print Screen keeps the picture: the whole screen goes to ~/screenN.png
with the first number not yet taken, no file is overwritten, and the key
changes nothing in the viewer."""

import os
import subprocess

from scenes import PatternFile, expect_picture, show_file
from xsession import CONVERT, Failure, Screenshot, XSession, run_test, wait_for


def read_png(path):
    data = subprocess.run([CONVERT, path, "-depth", "8", "ppm:-"],
                          capture_output=True, check=True).stdout
    return Screenshot(data)


def test(viewer):
    with PatternFile(2 * 1024 * 1024, seed=5) as file:
        run_session(viewer, file.data, file.path)


def run_session(viewer, data, path):
    session = XSession(viewer)
    try:
        window = show_file(session, path)
        session.key("Up")
        x, y, width, height = session.geometry(window)
        expected = expect_picture(session, window, data,
                                  (640, 2, True, 1280), "the picture")

        def dump(number):
            session.key("Print")
            name = os.path.join(session.home, "screen%d.png" % number)
            wait_for(lambda: os.path.exists(name), name)
            # The file is complete once it reads as a whole picture.
            return wait_for(lambda: _try_read(name), "a whole " + name)

        first = dump(1)
        if first.region(x, y, width, height) != expected:
            raise Failure("screen1.png does not hold the window's picture")
        dump(2)

        marker = os.path.join(session.home, "screen3.png")
        with open(marker, "wb") as out:
            out.write(b"not a picture; must stay")
        dump(4)
        with open(marker, "rb") as kept:
            if kept.read() != b"not a picture; must stay":
                raise Failure("an existing screen dump was overwritten")

        # Neither the parameters nor the picture changed: the next key
        # moves on from where the picture was.
        shot = session.screenshot()
        if shot.region(x, y, width, height) != expected:
            raise Failure("Print Screen changed the picture")
        session.key("Up")
        expect_picture(session, window, data, (640, 2, True, 2560),
                       "the picture one row on")
    finally:
        session.close()


def _try_read(name):
    try:
        return read_png(name)
    except subprocess.CalledProcessError:
        return None


run_test(test)
