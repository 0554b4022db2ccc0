"""The viewer started as `make run` starts it shows the help screen at its
place and closes on Alt+W with exit status 0."""

from picture import is_help_screen
from xsession import Failure, XSession, WINDOW_ORIGIN, run_test


def test(viewer):
    session = XSession(viewer)
    try:
        window = session.start_viewer()
        x, y, width, height = session.geometry(window)
        if (x, y, width, height) != (*WINDOW_ORIGIN, 641, 371):
            raise Failure("window at %d,%d size %dx%d" % (x, y, width, height))
        session.wait_for_picture(
            lambda shot: is_help_screen(shot.region(x, y, width, height),
                                        width, height) is None,
            "the help screen")
        session.focus(window)
        session.key("alt+w")
        session.wait_for_exit()
    finally:
        session.close()


run_test(test)
