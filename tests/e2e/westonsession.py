"""A real Wayland compositor for end-to-end tests: weston with its X11
backend on a private Xvfb, so that xdotool's keys and clicks on weston's
window reach the viewer as real Wayland input, and pictures of weston's
output are read from its window on the Xvfb, as a person sees it. (Not
from weston-screenshooter: its pictures take the fourth byte of a buffer
of a format without alpha, which weston's output ignores, for alpha.) The
session answers as XSession does, so that the checks of the tests on X run
here unchanged; a window is the viewer's content, found on the screen by
what it shows, for weston places windows itself.

Every wait polls for a condition until a deadline; nothing sleeps for a fixed
time and hopes."""

import os
import subprocess

from xsession import (Failure, TIMEOUT, XSession, read_window,
                      start_as_user, wait_for)

# The colour of the frame that Qt draws around a window's content.
FRAME = (239, 239, 239)
WHITE = b"\xff\xff\xff"
BACKGROUND = b"\x20\x40\x60"
# The square at the output's bottom-right corner where the pointer rests
# between clicks, in logical pixels. Weston 14 draws the pointer into its
# output, from a moment after it starts; weston 10 never does. The
# square is shown as background in every screenshot, so that a picture
# taken before the pointer was first drawn matches one taken after.
POINTER_REST = 32
# The on-screen keyboard stays away with an input method of no program; no
# panel and a plain background leave the screen to the windows; an idle
# compositor neither blanks nor locks the screen. Keys do not repeat: a
# Wayland client repeats a key itself while it has not yet read the key's
# release, and a viewer starved of the processor for the repeat delay
# (400 ms by default) between a tap's press and its release would take a
# typed "jg0z" for "jjg0z", or press Return twice.
CONFIGURATION = """[core]
idle-time=0

[shell]
panel-position=none
background-color=0xff204060
locking=false

[input-method]
path=

[keyboard]
repeat-rate=0
"""


class WestonSession(XSession):
    """weston on a private Xvfb, with the viewer started on it."""

    # Milliseconds between typed keys.
    key_delay = 1

    # More of weston's options, for sessions of other kinds.
    extra_arguments = ()

    def __init__(self, viewer, user=None, size=(1024, 768), scale=1):
        width, height = size
        # Weston's window is the output at its scale.
        super().__init__(viewer, user=user,
                         size=(int(width * scale) + 64,
                               int(height * scale) + 64))
        self.scale = scale
        self.compositor = None
        try:
            self._start_compositor(user, width, height, scale)
        except BaseException:
            self.close()
            raise

    def _start_compositor(self, user, width, height, scale):
        # The compositor's socket lies in a folder of its own, so that the
        # viewer's runtime folder holds only what the viewer made there.
        self.compositor_runtime = self._private_folder("compositor")
        self.socket = "quilvex-e2e-%d" % os.getpid()
        configuration = os.path.join(self.folder, "weston.ini")
        with open(configuration, "w") as out:
            out.write(CONFIGURATION)
        os.chmod(configuration, 0o644)
        self.compositor_environment = dict(self.environment,
                                           XDG_RUNTIME_DIR=self.compositor_runtime)
        self.compositor_log = os.path.join(self.compositor_runtime, "log")
        command = ["weston", "--backend=x11-backend.so", "--use-pixman",
                   "--socket=" + self.socket, "--width=%d" % width,
                   "--height=%d" % height, "--scale=%d" % scale,
                   "--config=" + configuration, "--idle-time=0",
                   "--log=" + self.compositor_log]
        command += list(self.extra_arguments)
        if user is None:
            self.compositor = subprocess.Popen(
                command, env=self.compositor_environment,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        else:
            self.compositor = start_as_user(
                user, command, self.compositor_environment,
                os.path.join(self.folder, "compositor-programs"),
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.compositor_window = wait_for(self._compositor_window,
                                          "weston's window")
        self._point_viewer_at_compositor()
        # Keys go to weston's window as to the focused window of a desktop.
        self.x("xdotool", "windowfocus", "--sync", self.compositor_window)
        self.pointer_home()
        wait_for(self._screenshot_or_none, "weston's first picture")

    def _point_viewer_at_compositor(self):
        """The viewer's environment names the compositor's socket instead
        of the X display, which the session's own X clients keep."""
        self.environment.pop("DISPLAY", None)
        self.environment.update(
            WAYLAND_DISPLAY=os.path.join(self.compositor_runtime, self.socket),
            QT_QPA_PLATFORM="wayland")
        # Under AddressSanitizer, allocations are traced to the library that
        # made them even where a library was built without frame pointers,
        # so that the leak suppressions for Qt's Wayland plugin find them.
        self.environment["ASAN_OPTIONS"] = ":".join(
            option for option in (os.environ.get("ASAN_OPTIONS"),
                                  "fast_unwind_on_malloc=0") if option)
        self.x_environment = dict(self.environment, DISPLAY=self.display)

    def _compositor_window(self):
        if self.compositor.poll() is not None:
            raise Failure("weston ended with status %d" %
                          self.compositor.returncode)
        try:
            with open(self.compositor_log) as log:
                for line in log:
                    if "x11 output" in line and "window id" in line:
                        return line.split("window id")[1].split()[0]
        except FileNotFoundError:
            pass
        return None

    def x(self, *arguments):
        """Runs an X client on the Xvfb under weston."""
        result = subprocess.run(list(arguments), env=self.x_environment,
                                capture_output=True, timeout=TIMEOUT)
        if result.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(arguments),
                                             result.stderr.decode()))
        return result.stdout.decode()

    def pointer_home(self):
        """The pointer to the output's bottom-right corner, where it covers
        no window that a test looks at."""
        x, y = self.output_size()
        self.x("xdotool", "mousemove", "--window", self.compositor_window,
               str(x - 1), str(y - 1))

    def output_size(self):
        values = {}
        for line in self.x("xdotool", "getwindowgeometry", "--shell",
                           self.compositor_window).splitlines():
            name, _, value = line.partition("=")
            values[name] = int(value)
        return values["WIDTH"], values["HEIGHT"]

    def _pointer_to(self, x, y):
        """The pointer to the output's pixel. It leaves weston's window and
        comes back first: otherwise weston may miss the first motion, and
        the button that follows goes nowhere."""
        width, height = self.output_size()
        self.x("xdotool", "mousemove", str(width + 32), str(height + 32))
        self.x("xdotool", "mousemove", "--window", self.compositor_window,
               str(x), str(y))

    def click(self, x, y):
        self._pointer_to(x, y)
        self.x("xdotool", "click", "1")
        self.pointer_home()

    # The X session's answers, for weston.

    def start_viewer(self):
        super().start_viewer()
        return self.window

    def _viewer_window(self):
        self._stop_if_viewer_ended()
        return find_help_screen(self.screenshot(), self.scale)

    def windows(self, name):
        raise Failure("weston has no window list for the tests")

    def focus(self, window):
        """Keys reach the window that weston gave them to; a click on it
        would move that, so nothing is done."""

    def key(self, *keys):
        self.x("xdotool", "key", "--clearmodifiers", *keys)

    def close_viewer_with_alt_w(self):
        """Alt+W, then waits for the viewer to end. weston hands the keyboard
        to a new window a moment after the window shows, and a key sent
        before then reaches nobody; so Alt+W is pressed again while the
        viewer is still there, a few times at the most."""
        for _ in range(3):
            self.key("alt+w")
            try:
                self.process.wait(timeout=TIMEOUT / 6)
                break
            except subprocess.TimeoutExpired:
                continue
        self.wait_for_exit()

    def type(self, text):
        """Types the text as a person does, a key at a time: on Wayland the
        dialog completes a path in its field, and no key is lost to a
        completion list that comes and goes."""
        self.x("xdotool", "type", "--delay", str(self.key_delay), text)

    def geometry(self, window, shot=None):
        """The content's place and size, measured on the screenshot (a new
        one by default) from its top-left corner to the frame around it."""
        x, y = window
        shot = shot or self.screenshot()
        width = _run_to_frame(shot, x, y, 1, 0)
        height = _run_to_frame(shot, x, y, 0, 1)
        return x, y, width, height

    def resize(self, window, width, height):
        """Drags the frame's bottom-right corner until the content has the
        size. Weston takes over the pointer only once the viewer has read
        the press, and measures from where the pointer is then: so the
        pointer moves by what the size still lacks, until it has it."""
        x, y, old_width, old_height = self.geometry(window)
        # On the frame, a whole logical pixel out from the content.
        self._pointer_to(x + old_width + self.scale + 1,
                         y + old_height + self.scale + 1)
        self.x("xdotool", "mousedown", "1")
        try:
            for _ in range(20):
                now = self.geometry(window)[2:]
                if now == (width, height):
                    return
                self.x("xdotool", "mousemove_relative", "--",
                       str(width - now[0]), str(height - now[1]))
                try:
                    wait_for(lambda: self.geometry(window)[2:] != now,
                             "the content to follow the pointer", 2.0)
                except Failure:
                    pass
            raise Failure("the content did not take the size %dx%d" %
                          (width, height))
        finally:
            self.x("xdotool", "mouseup", "1")
            self.pointer_home()

    def show_open_dialog(self):
        """Insert; returns the screen from before once the dialog is up and
        has settled. Weston gives a new window the keyboard."""
        before = self.screenshot()
        self.key("Insert")
        self.wait_for_picture(lambda shot: shot.pixels != before.pixels,
                              "the open dialog")
        self.wait_for_still_screen("the open dialog to settle")
        return before

    def open_file(self, path):
        """Insert, the path typed into the dialog and Return; waits until
        the dialog has gone and the screen has settled. A slow viewer may
        still be taking the typed keys when the screen first looks still,
        so the dialog is gone only when the screen beside the viewer's
        window is as before Insert: the dialog is larger than the window."""
        before = self.show_open_dialog()
        self.type(path)
        self.wait_for_still_screen("the typed path")
        self.key("Return")
        self.wait_for_picture(
            lambda shot: self._alike_beside_viewer(before, shot),
            "the open dialog to close")
        self.wait_for_still_screen("the opened file")

    def _alike_beside_viewer(self, before, after):
        """Whether the two screenshots are alike everywhere but on the
        viewer's window and its frame, whose title shows whether it has
        the keyboard."""
        x, y, width, height = self.geometry(self.window, after)
        left = max(x - int(16 * self.scale), 0)
        top = max(y - int(48 * self.scale), 0)
        right = min(x + width + int(16 * self.scale), after.width)
        bottom = min(y + height + int(16 * self.scale), after.height)
        for row in range(after.height):
            if top <= row < bottom:
                alike = (self._alike(before.region(0, row, left, 1),
                                     after.region(0, row, left, 1)) and
                         self._alike(
                             before.region(right, row, after.width - right, 1),
                             after.region(right, row, after.width - right, 1)))
            else:
                alike = self._alike(before.region(0, row, after.width, 1),
                                    after.region(0, row, after.width, 1))
            if not alike:
                return False
        return True

    def _alike(self, before, after):
        """Whether two runs of the screen's pixels are alike: here, the
        same."""
        return before == after

    def cancel_open(self):
        """Insert, then Escape; waits until the screen is as before."""
        before = self.show_open_dialog()
        self.key("Escape")
        self.wait_for_picture(lambda shot: shot.pixels == before.pixels,
                              "the screen as before the dialog")

    def screenshot(self):
        shot = self._screenshot_or_none()
        if shot is None:
            raise Failure("the compositor's output could not be read")
        return shot

    def _screenshot_or_none(self):
        shot = read_window(self.x_environment, self.compositor_window)
        return self._without_resting_pointer(shot) if shot else None

    def _without_resting_pointer(self, shot):
        side = int(POINTER_REST * self.scale)
        pixels = bytearray(shot.pixels)
        for row in range(max(shot.height - side, 0), shot.height):
            start = (row * shot.width + max(shot.width - side, 0)) * 3
            end = (row + 1) * shot.width * 3
            pixels[start:end] = BACKGROUND * ((end - start) // 3)
        shot.pixels = bytes(pixels)
        return shot

    def close(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.compositor is not None and self.compositor.poll() is None:
            self.compositor.terminate()
            try:
                self.compositor.wait(timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                self.compositor.kill()
                self.compositor.wait()
        super().close()


def _run_to_frame(shot, x, y, dx, dy):
    """The pixels from (x, y) on, along the direction, before three of the
    frame's colour in a row."""
    length = 0
    while True:
        px, py = x + length * dx, y + length * dy
        if px + 2 * dx >= shot.width or py + 2 * dy >= shot.height:
            return length
        if all(shot.pixel(px + i * dx, py + i * dy) == FRAME
               for i in range(3)):
            return length
        length += 1


def white_runs(shot, length):
    """The places on the screen, left to right and top to bottom, where a
    run of white pixels of the length starts."""
    run = WHITE * length
    start = 0
    while True:
        found = shot.pixels.find(run, start)
        if found < 0:
            return
        start = found + 1
        if found % 3 == 0:
            yield (found // 3) % shot.width, (found // 3) // shot.width


def find_help_screen(shot, scale=1):
    """The top-left corner of the help screen on the screen, or None: its
    first rows are white across the window's 641 pixels, with the frame
    left of them."""
    for x, y in white_runs(shot, 641 * scale):
        if x > 0 and shot.pixel(x - 1, y) == FRAME:
            return x, y
    return None


def content_outside(before, after, window, size, margin=12):
    """A point of the window's content that is more than the margin away
    from every pixel that changed between the two screenshots, or None."""
    x, y = window
    width, height = size
    changed = set()
    for row in range(y, y + height):
        if before.region(x, row, width, 1) == after.region(x, row, width, 1):
            continue
        for column in range(x, x + width):
            if before.pixel(column, row) != after.pixel(column, row):
                changed.add((column // margin, row // margin))
    for row in range(y + margin, y + height - margin, margin):
        for column in range(x + margin, x + width - margin, margin):
            cell = (column // margin, row // margin)
            if not any((cell[0] + i, cell[1] + j) in changed
                       for i in (-1, 0, 1) for j in (-1, 0, 1)):
                return column, row
    return None
