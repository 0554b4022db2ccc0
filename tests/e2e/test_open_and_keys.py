"""A person's session: open a file in the real dialog by typing its path, see
it decoded exactly, step every key with the picture checked after each,
resize, and go back to the help screen with Delete; on an X server that
reads the viewer's frames from shared memory, and on one without that
extension, where Qt paints them."""

from picture import is_help_screen
from scenes import PatternFile, expect_picture, show_file
from xsession import Failure, XSession, run_test

# Each key with what it does to (width, bytes per pixel, flip, offset).
STEPS = [
    ("End", lambda w, b, f, o: (min(w + 1, 6000), b, f, o)),
    ("Up", lambda w, b, f, o: (w, b, f, o + w * b)),
    ("Prior", lambda w, b, f, o: (w, b, f, o + 200 * w * b)),
    ("period", lambda w, b, f, o: (w, b, f, o + 1)),
    ("Left", lambda w, b, f, o: (w, b, f, o + b)),
    ("3", lambda w, b, f, o: (w, 3, f, o)),
    ("v", lambda w, b, f, o: (w, b, not f, o)),
    ("1", lambda w, b, f, o: (w, 1, f, o)),
    ("4", lambda w, b, f, o: (w, 4, f, o)),
    ("Home", lambda w, b, f, o: (max(w - 1, 1), b, f, o)),
    ("Right", lambda w, b, f, o: (w, b, f, max(o - b, 0))),
    ("Down", lambda w, b, f, o: (w, b, f, max(o - w * b, 0))),
    ("Next", lambda w, b, f, o: (w, b, f, max(o - 200 * w * b, 0))),
]


def test(viewer):
    with PatternFile(3 * 1024 * 1024) as file:
        for server_arguments in ((), ("-extension", "MIT-SHM")):
            run_session(viewer, file.data, file.path, server_arguments)


def run_session(viewer, data, path, server_arguments):
    session = XSession(viewer, server_arguments=server_arguments)
    try:
        window = show_file(session, path)
        state = (640, 2, True, 0)
        expect_picture(session, window, data, state, "the opened file")

        for key, step in STEPS:
            session.key(key)
            state = step(*state)
            expect_picture(session, window, data, state,
                           "the picture after " + key)

        session.resize(window, 800, 500)
        x, y, width, height = session.geometry(window)
        if (width, height) != (800, 500):
            raise Failure("resized to %dx%d" % (width, height))
        expect_picture(session, window, data, state, "the resized picture")

        session.key("Delete")
        session.wait_for_picture(
            lambda shot: is_help_screen(shot.region(x, y, width, height),
                                        width, height) is None,
            "the help screen after Delete")
    finally:
        session.close()


if __name__ == "__main__":
    run_test(test)
