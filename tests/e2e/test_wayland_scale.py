"""The Wayland presenter at a compositor's scale, read in device pixels
from the compositor's output: the probe's window learns the exact scale
that the compositor tells its sub-surface (weston's integer 2, kwin's and
sway's fractional ones), and its pattern frame shows with each pixel an
equal block of device pixels (one at a fractional scale below 2), over
the whole window, never blended.

usage: test_wayland_scale.py <probe> weston|kwin_wayland|sway <scale>"""

import math
import select
import subprocess
import sys
import time

from compositors import SESSIONS
from westonsession import WestonSession
from xsession import Failure, TIMEOUT, run_test

# The size that the probe's window asks for, in logical pixels.
LOGICAL = (321, 187)


def pattern(x, y):
    return bytes(((x * 7 + y * 3) & 0xFF, x & 0xFF, y & 0xFF))


def expected_rows(block, width, height):
    """The window's device pixels as RGB rows: the frame of width and
    height divided by the block, each pixel a block, white beyond."""
    columns, rows = width // block, height // block
    shown = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            inside = x < columns * block and y < rows * block
            row += pattern(x // block, y // block) if inside else b"\xff" * 3
        shown.append(bytes(row))
    return shown


def shows(shot, rows):
    """Whether the screenshot holds the rows, one under the other."""
    start = 0
    while True:
        found = shot.pixels.find(rows[0], start)
        if found < 0:
            return False
        start = found + 1
        if found % 3 != 0:
            continue
        x, y = (found // 3) % shot.width, (found // 3) // shot.width
        if y + len(rows) <= shot.height and all(
                shot.region(x, y + i, len(rows[0]) // 3, 1) == row
                for i, row in enumerate(rows)):
            return True


def where_it_breaks(shot, rows):
    """Where the screen first differs from the rows, read from the place
    where their first two pixels are."""
    found = shot.pixels.find(rows[0][:6])
    while found >= 0 and found % 3 != 0:
        found = shot.pixels.find(rows[0][:6], found + 1)
    if found < 0:
        return "the pattern's first pixels are nowhere"
    x, y = (found // 3) % shot.width, (found // 3) // shot.width
    width = len(rows[0]) // 3
    for row, expected in enumerate(rows):
        if y + row >= shot.height:
            return "the screen ends at row %d" % row
        shown = shot.region(x, y + row, width, 1)
        if shown != expected:
            column = next(i for i in range(width)
                          if shown[i * 3:i * 3 + 3] !=
                          expected[i * 3:i * 3 + 3])
            return ("at %d,%d the first difference is row %d, column %d "
                    "(%s, not %s)" % (x, y, row, column,
                                      tuple(shown[column * 3:column * 3 + 3]),
                                      tuple(expected[column * 3:
                                                     column * 3 + 3])))
    return "the whole pattern is there"


def read_line(process, deadline):
    line = b""
    while not line.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0:
            raise Failure("the probe said nothing in time")
        ready, _, _ = select.select([process.stdout], [], [], left)
        if not ready:
            continue
        byte = process.stdout.read(1)
        if not byte:
            raise Failure("the probe ended: %s" % process.stderr.read()[-2000:])
        line += byte
    return line.decode().strip()


def check(session, probe, scale):
    process = subprocess.Popen(
        [probe, str(LOGICAL[0]), str(LOGICAL[1])], env=session.environment,
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
        bufsize=0)
    try:
        deadline = time.monotonic() + TIMEOUT
        told = read_line(process, deadline).split()
        if read_line(process, deadline) != "shown":
            raise Failure("the probe showed nothing")
        learned, block = float(told[1]), int(told[3])
        width, height = (int(side) for side in told[5].split("x"))
        # The compositor may give the window a size of its own choosing.
        logical = [int(side) for side in told[7].split("x")]
        if abs(learned - scale) > 1e-6:
            raise Failure("the probe learned the scale %g, not %g" %
                          (learned, scale))
        if block != max(1, int(scale)):
            raise Failure("blocks of %d at the scale %g" % (block, scale))
        # Rounded half away from zero, as the fractional scale's protocol
        # says.
        if (width, height) != tuple(math.floor(side * scale + 0.5)
                                    for side in logical):
            raise Failure("a device size of %dx%d" % (width, height))
        rows = expected_rows(block, width, height)
        try:
            session.wait_for_picture(lambda shot: shows(shot, rows),
                                     "the pattern in blocks of %d" % block)
        except Failure as failure:
            raise Failure("%s; %s" % (failure, where_it_breaks(
                session.screenshot(), rows)))
    finally:
        process.stdin.close()
        try:
            process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def test(probe):
    name, scale = sys.argv[2], float(sys.argv[3])
    if name == "weston":
        session = WestonSession(probe, scale=int(scale))
    elif name in SESSIONS:
        session = SESSIONS[name](probe, scale=scale)
    else:
        raise Failure("no compositor named " + name)
    try:
        check(session, probe, scale)
    finally:
        session.close()


if __name__ == "__main__":
    run_test(test)
