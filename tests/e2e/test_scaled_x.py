"""A person's session on an X display scaled as desktops scale it: by the
Xft.dpi resource (120 and 144 dots per inch, 125 % and 150 %), by Qt's
QT_SCREEN_SCALE_FACTORS=1.75, and by QT_SCALE_FACTOR=2 and 2.5. The window
is its logical size times the scale in the screen's pixels; each pixel of
the picture is a block of them as wide as the whole part of the scale (one
at 125 % to 175 %, two at 200 % and 250 %), equal over the whole window;
the help screen's text is as large on the screen as at 1x, drawn at the
screen's resolution, not stretched; a file opened through the dialog and a
row of keys show exactly; Print Screen keeps the screen's pixels; Alt+W
ends the viewer with status 0."""

import math
import os
import subprocess

from dialogs import open_file
from picture import blocks_of, ink_rows, is_help_screen, repeated_lines
from scenes import PatternFile, expect_picture
from test_open_and_keys import STEPS
from xsession import (CONVERT, Failure, Screenshot, WINDOW_ORIGIN, XSession,
                      run_test, wait_for)

NO_SHARED_MEMORY = ("-extension", "MIT-SHM")

# (what, Xft.dpi or None, Qt's environment, scale, block, the X server's
# arguments): on servers that read the frames from shared memory, and on
# ones without that extension, where Qt paints the frames.
SETUPS = [
    ("1x", None, {}, 1.0, 1, ()),
    ("Xft.dpi: 120", 120, {}, 1.25, 1, ()),
    ("Xft.dpi: 144", 144, {}, 1.5, 1, ()),
    ("QT_SCREEN_SCALE_FACTORS=1.75", None,
     {"QT_SCREEN_SCALE_FACTORS": "1.75"}, 1.75, 1, ()),
    ("QT_SCALE_FACTOR=2", None, {"QT_SCALE_FACTOR": "2"}, 2.0, 2, ()),
    # 1603 x 928 device pixels: 801 x 464 blocks and a column of white.
    ("QT_SCALE_FACTOR=2.5", None, {"QT_SCALE_FACTOR": "2.5"}, 2.5, 2, ()),
    ("Xft.dpi: 144 painted by Qt", 144, {}, 1.5, 1, NO_SHARED_MEMORY),
    ("QT_SCALE_FACTOR=2 painted by Qt", None, {"QT_SCALE_FACTOR": "2"}, 2.0,
     2, NO_SHARED_MEMORY),
]


def line_extents(frame, width, height, text_scale):
    """Each help line's first and last row of ink, by the line that its
    baseline places it in."""
    extents = []
    rows = ink_rows(frame, width, height)
    for line in range(16):
        baseline = math.floor((30 + 20 * line) * text_scale + 0.5)
        inked = [y for y in rows
                 if baseline - 12 * text_scale <= y <= baseline + 4 * text_scale]
        extents.append((inked[0], inked[-1]) if inked else None)
    return extents


def run_session(viewer, file, setup, reference):
    what, dpi, qt_environment, scale, block, server_arguments = setup
    text_scale = scale / block
    # Room for the window and the dialog at 2.5 times their size.
    session = XSession(viewer, size=(1800, 1200),
                       server_arguments=server_arguments)
    session.environment.update(qt_environment)
    try:
        if dpi is not None:
            resources = os.path.join(session.folder, "resources")
            with open(resources, "w") as out:
                out.write("Xft.dpi: %d\n" % dpi)
            session.run("xrdb", "-nocpp", "-merge", resources)
        window = session.start_viewer()
        geometry = session.geometry(window)
        expected = tuple(math.floor(value * scale + 0.5)
                         for value in (*WINDOW_ORIGIN, 641, 371))
        if geometry != expected:
            raise Failure("%s: window at %d,%d size %dx%d" % (what, *geometry))
        x, y, width, height = geometry
        view_width, view_height = width // block, height // block

        def help_frame(shot):
            frame = blocks_of(shot.region(x, y, width, height), width, height,
                              block)
            if frame is None or is_help_screen(
                    frame, view_width, view_height, text_scale) is not None:
                return None
            return frame
        frame = session.wait_for_picture(
            help_frame, "%s: the help screen in even blocks" % what)
        # Not 1x text stretched unevenly: hardly a row or column of ink
        # repeats the one before.
        rows, columns = repeated_lines(frame, view_width, view_height)
        if rows > 0.1 or columns > 0.05:
            raise Failure("%s: the help text repeats %d %% of its rows and "
                          "%d %% of its columns" % (what, rows * 100,
                                                    columns * 100))
        extents = line_extents(frame, view_width, view_height, text_scale)
        if reference is not None:
            for line, (found, single) in enumerate(zip(extents, reference)):
                # A row of pixels spans [y, y + 1): its top edge scales, and
                # the bottom row's lower edge.
                wanted = (single[0] * text_scale,
                          (single[1] + 1) * text_scale - 1)
                if found is None or any(abs(a - b) > 2
                                        for a, b in zip(found, wanted)):
                    raise Failure("%s: help line %d inked over rows %s, "
                                  "not about %s" % (what, line, found, wanted))

        open_file(session, window, file.path)
        session.focus(window)
        state = (640, 2, True, 0)
        expect_picture(session, window, file.data, state,
                       "%s: the opened file" % what, block)
        for key, step in STEPS:
            session.key(key)
            state = step(*state)
            expect_picture(session, window, file.data, state,
                           "%s: the picture after %s" % (what, key), block)

        # The dump holds the screen's own pixels, the window's blocks and
        # all.
        shown = session.screenshot()
        session.key("Print")
        name = os.path.join(session.home, "screen1.png")
        dump = wait_for(lambda: _try_read(name), "%s: %s" % (what, name))
        if (dump.width, dump.height) != (shown.width, shown.height):
            raise Failure("%s: a dump of %dx%d of a %dx%d screen" % (
                what, dump.width, dump.height, shown.width, shown.height))
        if dump.region(x, y, width, height) != shown.region(x, y, width,
                                                           height):
            raise Failure("%s: the dump is not the window as shown" % what)

        session.key("alt+w")
        session.wait_for_exit()
        return extents
    finally:
        session.close()


def _try_read(name):
    """The dump once it reads as a whole picture."""
    if not os.path.exists(name):
        return None
    result = subprocess.run([CONVERT, name, "-depth", "8", "ppm:-"],
                            capture_output=True)
    return Screenshot(result.stdout) if result.returncode == 0 else None


def test(viewer):
    with PatternFile(3 * 1024 * 1024, seed=7) as file:
        reference = None
        for setup in SETUPS:
            extents = run_session(viewer, file, setup, reference)
            if reference is None:
                reference = extents


if __name__ == "__main__":
    run_test(test)
