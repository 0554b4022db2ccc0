"""On a display scaled by two the help screen fills the window scaled without
smoothing: each frame pixel is a two-by-two block, and the blocks give the
help screen exactly."""

from picture import is_help_screen
from xsession import Failure, XSession, run_test

SCALE = 2


def downscaled(region, width, height):
    """The frame under a picture scaled by SCALE, or None when a block is not
    of one colour."""
    rows = []
    for y in range(0, height, SCALE):
        row = bytearray()
        for x in range(0, width, SCALE):
            pixel = region[(y * width + x) * 3:(y * width + x) * 3 + 3]
            for dy in range(SCALE):
                start = ((y + dy) * width + x) * 3
                if region[start:start + SCALE * 3] != pixel * SCALE:
                    return None
            row += pixel
        rows.append(bytes(row))
    return b"".join(rows)


def test(viewer):
    # Wide enough for the scaled window at its scaled place.
    session = XSession(viewer, size=(1600, 1200))
    session.environment["QT_SCALE_FACTOR"] = str(SCALE)
    try:
        window = session.start_viewer()
        x, y, width, height = session.geometry(window)
        if (width, height) != (641 * SCALE, 371 * SCALE):
            raise Failure("window of %dx%d" % (width, height))

        def shows_help(shot):
            frame = downscaled(shot.region(x, y, width, height), width, height)
            return frame is not None and is_help_screen(
                frame, width // SCALE, height // SCALE) is None
        session.wait_for_picture(shows_help, "the scaled help screen")
        session.focus(window)
        session.key("alt+w")
        session.wait_for_exit()
    finally:
        session.close()


run_test(test)
