"""The desktops' own Wayland compositors for end-to-end tests, beside
weston: mutter (GNOME), kwin_wayland (KDE Plasma) and sway (wlroots), each
with its X11 backend on a private Xvfb, so that xdotool's keys into the
compositor's window reach the viewer as real Wayland input, and pictures
come from that Xvfb's screen. Each session answers as the weston session
does; the viewer's window is found on the screen by its help screen, and
keeps the size it starts with (the compositors draw their frames, if any,
each in its own way).

A compositor that does not start fails the session. Every wait polls for
a condition until a deadline."""

import json
import os
import shutil
import signal
import subprocess

from picture import is_help_screen
from westonsession import WHITE, WestonSession, white_runs
from xsession import (Failure, read_window, start_as_user,
                      wait_for)

OUTPUT = (1024, 768)
# The help screen's size, which the viewer's window asks for. A compositor
# may give the window another size (kwin 6 takes the frame that Qt draws
# out of it), so the window is measured where it is found.
WINDOW_SIZE = (641, 371)
# The smallest help screen that is taken for the window: a title bar may be
# as white and as wide.
NARROWEST = 200
LOWEST = 100
# How far a pixel of the desktop beside the window may change while nothing
# happens there: mutter 48 dithers its background anew when it redraws.
DITHER = 3
# sway runs only as an unprivileged user; its windows float, as on the
# other desktops, instead of being tiled to fill the output.
SWAY_USER = "nobody"
SWAY_CONFIGURATION = """output * bg #204060 solid_color
xwayland disable
for_window [app_id="quilvex"] floating enable
"""


class CompositorSession(WestonSession):
    """A desktop compositor on a private Xvfb, with the viewer started on
    it; the subclasses say how the compositor starts."""

    name = None
    # The socket's name, where the compositor is told one; sway names its
    # own, wayland-N.
    socket_name = None

    def __init__(self, viewer, user=None, scale=1):
        self.size = WINDOW_SIZE
        super().__init__(viewer, user=user, size=OUTPUT, scale=scale)

    def _start_compositor(self, user, width, height, scale):
        self.compositor_runtime = self._private_folder(
            "compositor", self.compositor_user())
        self.compositor_environment = dict(
            self.environment, XDG_RUNTIME_DIR=self.compositor_runtime)
        self.compositor_log = os.path.join(self.folder, "compositor-log")
        log = open(self.compositor_log, "wb")
        command, environment = self.command(width, height)
        environment = dict(self.compositor_environment, **environment)
        if self.compositor_user() is None:
            self.compositor = subprocess.Popen(
                command, env=environment, stdout=log, stderr=log,
                start_new_session=True)
        else:
            self.compositor = start_as_user(
                self.compositor_user(), command, environment,
                os.path.join(self.folder, "compositor-programs"),
                stdout=log, stderr=log, start_new_session=True)
        log.close()
        self.socket = wait_for(self._socket,
                               "%s's Wayland socket" % self.name)
        self.compositor_window = wait_for(self._compositor_window,
                                          "%s's window" % self.name)
        self._point_viewer_at_compositor()
        self.x("xdotool", "windowfocus", "--sync", self.compositor_window)
        self.pointer_home()

    def _private_folder(self, name, user=None):
        if user is None:
            return super()._private_folder(name)
        saved, self.user = self.user, user
        try:
            return super()._private_folder(name)
        finally:
            self.user = saved

    def compositor_user(self):
        return None

    def command(self, width, height):
        """The command line and the environment's additions."""
        raise NotImplementedError

    def _stop_if_compositor_ended(self):
        if self.compositor.poll() is not None:
            with open(self.compositor_log, errors="replace") as log:
                raise Failure("%s ended with status %d: %s" % (
                    self.name, self.compositor.returncode, log.read()[-2000:]))

    def _socket(self):
        """The compositor's socket, once it listens on it."""
        self._stop_if_compositor_ended()
        for entry in sorted(os.listdir(self.compositor_runtime)):
            path = os.path.join(self.compositor_runtime, entry)
            wanted = entry == self.socket_name if self.socket_name else \
                entry.startswith("wayland-") and not entry.endswith(".lock")
            if wanted and _listens(path):
                return entry
        return None

    def _compositor_window(self):
        """The compositor's output: the only window on its Xvfb besides the
        root."""
        self._stop_if_compositor_ended()
        environment = dict(self.environment, DISPLAY=self.display)
        found = subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", ""],
            env=environment, capture_output=True, timeout=30).stdout.split()
        root = subprocess.run(["xwininfo", "-root", "-int"], env=environment,
                              capture_output=True, timeout=30).stdout
        root_id = root.split(b"Window id:")[1].split()[0] if root else None
        found = [window.decode() for window in found if window != root_id]
        return found[0] if len(found) == 1 else None

    def _screenshot_or_none(self):
        """The Xvfb's screen, which holds the compositor's output."""
        return read_window(self.x_environment)

    def _viewer_window(self):
        self._stop_if_viewer_ended()
        self._stop_if_compositor_ended()
        # A compositor may show a new window before it has placed it or
        # given it its size: the window is where two pictures in a row
        # find it.
        found = find_window(self.screenshot(), self.scale)
        sighted, self._sighted = getattr(self, "_sighted", None), found
        if found is None or found != sighted:
            return None
        x, y, width, height = found
        self.size = (width, height)
        return x, y

    def geometry(self, window, shot=None):
        x, y = window
        return x, y, self.size[0], self.size[1]

    def resize(self, window, width, height):
        raise Failure("the desktop sessions keep the window's size")

    def output_size(self):
        return OUTPUT

    def _alike(self, before, after):
        return before == after or all(
            abs(old - new) <= DITHER for old, new in zip(before, after))

    # Typed as a person types: a compositor's X11 backend may take a key
    # pressed a millisecond after the last for a repeat of it.
    key_delay = 40

    def close(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.compositor is not None and self.compositor.poll() is None:
            # dbus-run-session and the compositor's helpers end with it.
            try:
                os.killpg(self.compositor.pid, signal.SIGTERM)
                self.compositor.wait(timeout=30)
            except subprocess.TimeoutExpired:
                os.killpg(self.compositor.pid, signal.SIGKILL)
                self.compositor.wait()
            except ProcessLookupError:
                pass
        self.compositor = None
        super().close()


class MutterSession(CompositorSession):
    name = "mutter"
    socket_name = "quilvex-e2e"

    def command(self, width, height):
        return (["dbus-run-session", "--", "mutter", "--nested", "--wayland",
                 "--no-x11", "--wayland-display", self.socket_name],
                {"MUTTER_DEBUG_DUMMY_MODE_SPECS": "%dx%d" % (width, height)})


class KwinSession(CompositorSession):
    name = "kwin_wayland"
    socket_name = "quilvex-e2e"

    def command(self, width, height):
        # The installed program carries a file capability that a container
        # may refuse to run; a copy carries none.
        copy = os.path.join(self.folder, "kwin_wayland")
        shutil.copyfile(shutil.which("kwin_wayland"), copy)
        os.chmod(copy, 0o755)
        environment = {"QT_QPA_PLATFORM": "", "KWIN_COMPOSE": "Q",
                       "XDG_CONFIG_HOME": self._kwin_configuration(width,
                                                                   height)}
        # kwin 5.27 takes the scale from its command line; its output on the
        # Xvfb is then the logical size at that scale. kwin 6 ignores it on
        # its X11 backend and takes the output's configuration instead.
        scale = ["--scale", "%g" % self.scale] if self.scale != 1 else []
        return (["dbus-run-session", "--", copy, "--x11-display",
                 self.display, "--width", str(width), "--height", str(height),
                 "--socket", self.socket_name] + scale, environment)


    def _kwin_configuration(self, width, height):
        """A configuration folder of kwin's own, which names the scale of
        its X11 backend's output (connector X11-0), whose mode is the
        output's logical size times the scale."""
        folder = os.path.join(self.folder, "kwin-configuration")
        os.makedirs(folder, exist_ok=True)
        output = {"connectorName": "X11-0", "scale": self.scale,
                  "transform": "Normal",
                  "mode": {"width": round(width * self.scale),
                           "height": round(height * self.scale),
                           "refreshRate": 60000}}
        setup = {"lidClosed": False,
                 "outputs": [{"enabled": True, "outputIndex": 0,
                              "position": {"x": 0, "y": 0}, "priority": 0}]}
        with open(os.path.join(folder, "kwinoutputconfig.json"), "w") as out:
            json.dump([{"name": "outputs", "data": [output]},
                       {"name": "setups", "data": [setup]}], out)
        return folder


class SwaySession(CompositorSession):
    name = "sway"

    def compositor_user(self):
        return SWAY_USER if os.geteuid() == 0 else None

    def command(self, width, height):
        configuration = os.path.join(self.folder, "sway.conf")
        with open(configuration, "w") as out:
            out.write(SWAY_CONFIGURATION)
            if self.scale != 1:
                out.write("output * scale %g\n" % self.scale)
        os.chmod(configuration, 0o644)
        return (["sway", "--config", configuration],
                {"WLR_BACKENDS": "x11", "WLR_RENDERER": "pixman",
                 "WLR_X11_OUTPUTS": "1", "WLR_LIBINPUT_NO_DEVICES": "1"})


SESSIONS = {session.name: session
            for session in (MutterSession, KwinSession, SwaySession)}


def _listens(path):
    import socket
    probe = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        probe.connect(path)
        return True
    except OSError:
        return False
    finally:
        probe.close()


def find_window(shot, scale=1):
    """The help screen's place and size on the screen, or None: its first
    row is white from one edge of the window to the other, with nothing
    white beside it or above it, its left column is white down to its last
    row, and it shows the help text (at the display's scale)."""
    skip_to = 0
    for x, y in white_runs(shot, NARROWEST):
        if (y * shot.width + x) < skip_to:
            continue
        if x + NARROWEST > shot.width:
            continue
        if x > 0 and shot.pixel(x - 1, y) == (255, 255, 255):
            continue
        width = NARROWEST
        while x + width < shot.width and \
                shot.pixel(x + width, y) == (255, 255, 255):
            width += 1
        skip_to = y * shot.width + x + width
        if y > 0 and shot.region(x, y - 1, width, 1) == WHITE * width:
            continue
        height = 1
        while y + height < shot.height and \
                shot.pixel(x, y + height) == (255, 255, 255):
            height += 1
        # A window that is still being drawn, or given its size, is white
        # where its text will be: it is the window once it shows the text.
        if height >= LOWEST and is_help_screen(
                shot.region(x, y, width, height), width, height,
                scale) is None:
            return x, y, width, height
    return None
