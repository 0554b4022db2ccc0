"""Steps that the end-to-end tests share: a file of pattern bytes, the
viewer showing it, and waiting for the picture that it must show."""

import os
import shutil
import tempfile

from dialogs import open_file
from picture import blocks_of, decode, pattern


class UnreadableFile:
    """A file that the viewer's user may not read, as (user, path): as root
    the viewer runs as nobody and the file is root's; as any other user, a
    file of mode 000 of that user's own does it."""

    def __enter__(self):
        self.user = "nobody" if os.geteuid() == 0 else None
        self.folder = tempfile.mkdtemp(prefix="quilvex-e2e-private-")
        os.chmod(self.folder, 0o755)
        self.path = os.path.join(self.folder, "secret.raw")
        with open(self.path, "wb") as out:
            out.write(b"\x55" * 100000)
        os.chmod(self.path, 0o600 if self.user else 0o000)
        return self.user, self.path

    def __exit__(self, *_):
        os.chmod(self.path, 0o600)
        shutil.rmtree(self.folder)


class PatternFile:
    """A file of pattern bytes in a folder of its own, removed at the end."""

    def __init__(self, size, seed=1):
        self.folder = tempfile.mkdtemp(prefix="quilvex-e2e-data-")
        self.path = os.path.join(self.folder, "picture.raw")
        self.data = pattern(size, seed)
        with open(self.path, "wb") as out:
            out.write(self.data)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        shutil.rmtree(self.folder, ignore_errors=True)


def show_file(session, path):
    """Starts the viewer, opens the file in the dialog and gives the
    viewer's window the keyboard; returns the window."""
    window = session.start_viewer()
    open_file(session, window, path)
    session.focus(window)
    return window


def expect_picture(session, window, data, state, what, block=1):
    """Waits until the window shows the file's decode with the parameters
    (width, bytes per pixel, flip, offset), each view pixel a block x block
    square of the window's device pixels; returns that picture of the
    view."""
    x, y, width, height = session.geometry(window)
    expected = decode(data, width // block, height // block, *state)
    session.wait_for_picture(
        lambda shot: blocks_of(shot.region(x, y, width, height), width,
                               height, block) == expected, what)
    return expected
