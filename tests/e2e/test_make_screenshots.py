"""The script that makes the README's pictures still finds its way through
the viewer: run on the built viewer, it makes both pictures as PNGs of at
least 600 x 350 pixels, as the ones in the repository are.

usage: test_make_screenshots.py <viewer>"""

import os
import subprocess
import tempfile

from xsession import Failure, TIMEOUT, run_test

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
PICTURES = ("window.png", "help-screen.png")
SMALLEST = (600, 350)


def png_size(path):
    """The width and height that the PNG's header gives."""
    with open(path, "rb") as picture:
        header = picture.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n" or header[12:16] != b"IHDR":
        raise Failure("%s is not a PNG" % path)
    return (int.from_bytes(header[16:20], "big"),
            int.from_bytes(header[20:24], "big"))


def check_pictures(folder):
    for name in PICTURES:
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            raise Failure("no picture " + path)
        width, height = png_size(path)
        if width < SMALLEST[0] or height < SMALLEST[1]:
            raise Failure("%s is %dx%d" % (path, width, height))


def test(viewer):
    check_pictures(os.path.join(ROOT, "doc"))
    with tempfile.TemporaryDirectory(prefix="quilvex-e2e-shots-") as folder:
        made = subprocess.run(
            [os.path.join(ROOT, "scripts", "make-screenshots"), viewer,
             folder], capture_output=True, text=True, timeout=4 * TIMEOUT)
        if made.returncode != 0:
            raise Failure("make-screenshots failed: " + made.stderr)
        check_pictures(folder)


run_test(test)
