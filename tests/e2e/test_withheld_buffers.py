"""A compositor that never lets go of the buffers that the viewer shows its
frames in (weston behind a proxy that keeps their releases from the viewer)
never stops the window: the opened file shows, every key redraws the
picture exactly, a resize is followed, and Alt+W ends the viewer with 0."""

import os

from scenes import PatternFile
from test_open_and_keys import STEPS
from test_under_weston import shows_decode, shows_every_key
from westonsession import WestonSession
from withholding_compositor import WithholdingCompositor
from xsession import Failure, run_test


class WithholdingSession(WestonSession):
    """weston as the viewer sees it through the withholding proxy; the
    screenshots still come from weston's own window."""

    def _start_compositor(self, user, width, height, scale):
        super()._start_compositor(user, width, height, scale)
        self.withholding = WithholdingCompositor(
            self.environment["WAYLAND_DISPLAY"],
            os.path.join(self.compositor_runtime, "withholding"))
        self.environment["WAYLAND_DISPLAY"] = self.withholding.path

    def close(self):
        super().close()
        if getattr(self, "withholding", None) is not None:
            self.withholding.close()


def test(viewer):
    with PatternFile(3 * 1024 * 1024) as file:
        session = WithholdingSession(viewer)
        try:
            window = session.start_viewer()
            session.open_file(file.path)
            state = (640, 2, True, 0)
            shows_decode(session, window, file.data, state, "the opened file")
            state = shows_every_key(session, window, file, state)
            session.resize(window, 700, 400)
            shows_decode(session, window, file.data, state,
                         "the resized picture")
            session.key("Up")
            state = STEPS[1][1](*state)
            shows_decode(session, window, file.data, state,
                         "the picture after Up at the new size")
            if session.withholding.withheld == 0:
                raise Failure("the compositor had no release to withhold")
            session.close_viewer_with_alt_w()
        finally:
            session.close()


run_test(test)
