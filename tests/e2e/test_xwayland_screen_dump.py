"""Print Screen under Xwayland, an X server whose windows weston shows and
whose screen cannot be read (a picture of it is all black): the dump holds
the viewer's window, exactly as shown, as on Wayland, and never a black
picture that the screen did not show."""

import os
import re
import subprocess

from compositors import find_window
from test_under_weston import _try_read
from westonsession import WestonSession
from xsession import TIMEOUT, Failure, run_test, wait_for


class XwaylandSession(WestonSession):
    """weston with Xwayland, and the viewer started on Xwayland."""

    extra_arguments = ("--xwayland",)

    def _start_compositor(self, user, width, height, scale):
        super()._start_compositor(user, width, height, scale)
        display = wait_for(self._xwayland_display, "Xwayland's display")
        self.environment.pop("WAYLAND_DISPLAY", None)
        self.environment.update(DISPLAY=display, QT_QPA_PLATFORM="xcb")

    def _xwayland_display(self):
        with open(self.compositor_log) as log:
            found = re.search(r"xserver listening on display (:\d+)",
                              log.read())
        return found.group(1) if found else None

    def _viewer_window(self):
        self._stop_if_viewer_ended()
        found = find_window(self.screenshot())
        if found is None:
            return None
        self.size = found[2:]
        return found[:2]


def test(viewer):
    session = XwaylandSession(viewer)
    try:
        window = session.start_viewer()
        session.wait_for_still_screen("the viewer's window to settle")
        x, y = window
        width, height = session.size
        shown = session.screenshot().region(x, y, width, height)
        name = os.path.join(session.home, "screen1.png")
        # Xwayland hands a new window the keyboard a moment after it shows:
        # Print Screen is pressed again while no dump has come.
        for _ in range(6):
            session.key("Print")
            try:
                wait_for(lambda: os.path.exists(name), name, TIMEOUT / 6)
                break
            except Failure:
                continue
        dump = wait_for(lambda: os.path.exists(name) and _try_read(name), name)
        if (dump.width, dump.height) != (width, height):
            raise Failure("the screen dump is %dx%d, the window %dx%d" %
                          (dump.width, dump.height, width, height))
        if dump.pixels != shown:
            raise Failure("the screen dump is not the window as shown")
        session.close_viewer_with_alt_w()
    finally:
        session.close()


if __name__ == "__main__":
    run_test(test)
