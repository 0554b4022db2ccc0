"""The viewer started as `make run` starts it shows the help screen at its
place and closes on Alt+W with exit status 0. On a display scaled by two
the window is twice as large, and the help screen fills it scaled without
smoothing: each frame pixel is a two-by-two block, and the blocks give the
help screen exactly."""

from picture import blocks_of, is_help_screen
from xsession import Failure, XSession, WINDOW_ORIGIN, run_test


def shows_help_screen(viewer, scale):
    # Wide enough for the scaled window at its scaled place.
    session = XSession(viewer, size=(1280 * scale, 1024 * scale))
    session.environment["QT_SCALE_FACTOR"] = str(scale)
    try:
        window = session.start_viewer()
        x, y, width, height = session.geometry(window)
        expected = tuple(value * scale
                         for value in (*WINDOW_ORIGIN, 641, 371))
        if (x, y, width, height) != expected:
            raise Failure("window at %d,%d size %dx%d" % (x, y, width, height))

        def shows_help(shot):
            frame = blocks_of(shot.region(x, y, width, height), width,
                              height, scale)
            return frame is not None and is_help_screen(
                frame, width // scale, height // scale) is None
        session.wait_for_picture(shows_help,
                                 "the help screen scaled by %d" % scale)
        session.focus(window)
        session.key("alt+w")
        session.wait_for_exit()
    finally:
        session.close()


def test(viewer):
    for scale in (1, 2):
        shows_help_screen(viewer, scale)


if __name__ == "__main__":
    run_test(test)
