"""Print Screen keeps the picture: the whole screen goes to ~/screenN.png
with the first number not yet taken, no file is overwritten, and the key
changes nothing in the viewer."""

import os
import subprocess
import tempfile

from dialogs import open_file
from picture import decode, pattern
from xsession import CONVERT, Failure, Screenshot, XSession, run_test, wait_for


def read_png(path):
    data = subprocess.run([CONVERT, path, "-depth", "8", "ppm:-"],
                          capture_output=True, check=True).stdout
    return Screenshot(data)


def test(viewer):
    folder = tempfile.mkdtemp(prefix="quilvex-e2e-dump-")
    path = os.path.join(folder, "picture.raw")
    data = pattern(2 * 1024 * 1024, seed=5)
    with open(path, "wb") as out:
        out.write(data)

    session = XSession(viewer)
    try:
        window = session.start_viewer()
        open_file(session, window, path)
        session.focus(window)
        session.key("Up")
        x, y, width, height = session.geometry(window)
        expected = decode(data, width, height, 640, 2, True, 1280)
        session.wait_for_picture(
            lambda shot: shot.region(x, y, width, height) == expected,
            "the picture")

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
        expected = decode(data, width, height, 640, 2, True, 2560)
        session.wait_for_picture(
            lambda shot: shot.region(x, y, width, height) == expected,
            "the picture one row on")
    finally:
        session.close()
        os.remove(path)
        os.rmdir(folder)


def _try_read(name):
    try:
        return read_png(name)
    except subprocess.CalledProcessError:
        return None


run_test(test)
