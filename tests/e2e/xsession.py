"""A real X server for end-to-end tests: starts Xvfb and the viewer, sends
keys with xdotool, and reads the screen with ImageMagick's import.

Every wait polls for a condition until a deadline; nothing sleeps for a fixed
time and hopes."""

import os
import pwd
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

IMPORT = "/usr/bin/import"
CONVERT = "/usr/bin/convert"
# Generous: a sanitizer build on a loaded machine starts slowly.
TIMEOUT = 90.0
WINDOW_ORIGIN = (30, 30)
RUN_VIEWER = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                          "..", "..", "scripts", "run-viewer")


class Failure(Exception):
    pass


# The sanitizers' options that name a file the program must read.
SANITIZER_OPTIONS = ("ASAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS",
                     "UBSAN_OPTIONS")
SUPPRESSIONS = re.compile(r"(suppressions=)([^\s:,]+)")


def _reachable_copy(path, folder):
    """A copy of the file in the folder, readable (and, if the file is a
    program, runnable) by every user."""
    copy = os.path.join(folder, os.path.basename(path))
    shutil.copyfile(path, copy)
    os.chmod(copy, 0o755 if os.access(path, os.X_OK) else 0o644)
    return copy


def start_as_user(user, command, environment, folder, **popen_arguments):
    """Starts the command as the unprivileged user and returns its Popen.

    The files that the command runs may lie where that user cannot go (a
    clone inside a home folder of mode 0700), so every program that the
    command names, and every suppressions file that the sanitizers' options
    name, is run from a copy in the folder. The folder is made if it is
    missing and opened to every user (its parents must let the user in);
    the caller removes it afterwards. Without a cwd among the arguments,
    the command starts in the folder, for the caller's own working folder
    may be closed to the user too."""
    os.makedirs(folder, exist_ok=True)
    os.chmod(folder, 0o755)
    command = [_reachable_copy(part, folder)
               if os.path.isfile(part) and os.access(part, os.X_OK) else part
               for part in command]
    environment = dict(environment)
    for name in SANITIZER_OPTIONS:
        if name in environment:
            environment[name] = SUPPRESSIONS.sub(
                lambda found: found.group(1) + _reachable_copy(
                    found.group(2), folder),
                environment[name])
    entry = pwd.getpwnam(user)
    popen_arguments.setdefault("cwd", folder)
    return subprocess.Popen(
        ["setpriv", "--reuid=%d" % entry.pw_uid, "--regid=%d" % entry.pw_gid,
         "--clear-groups", "--"] + command,
        env=environment, **popen_arguments)


def wait_for(condition, what, timeout=TIMEOUT):
    """Calls condition until it returns something true, and returns that."""
    deadline = time.monotonic() + timeout
    interval = 0.01
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(interval)
        interval = min(interval * 2, 0.2)


class Screenshot:
    """The whole screen as RGB bytes."""

    def __init__(self, data):
        if not data.startswith(b"P6"):
            raise Failure("import did not give a PPM image")
        fields = []
        position = 2
        while len(fields) < 3:
            while data[position:position + 1].isspace():
                position += 1
            start = position
            while not data[position:position + 1].isspace():
                position += 1
            fields.append(int(data[start:position]))
        self.width, self.height, _ = fields
        self.pixels = data[position + 1:]

    def region(self, x, y, width, height):
        """The rectangle's RGB bytes, rows top to bottom."""
        rows = []
        for row in range(y, y + height):
            start = (row * self.width + x) * 3
            rows.append(self.pixels[start:start + width * 3])
        return b"".join(rows)

    def pixel(self, x, y):
        start = (y * self.width + x) * 3
        return tuple(self.pixels[start:start + 3])

    def save(self, path):
        with open(path, "wb") as out:
            out.write(b"P6 %d %d 255\n" % (self.width, self.height))
            out.write(self.pixels)


def read_window(environment, window="root"):
    """The window's picture as the X server of the environment holds it (by
    default the root window: the whole screen), or None when it could not
    be read."""
    result = subprocess.run([IMPORT, "-window", window, "-depth", "8",
                             "ppm:-"], env=environment, capture_output=True,
                            timeout=TIMEOUT)
    return Screenshot(result.stdout) if result.returncode == 0 else None


class XServer:
    """A private Xvfb of the size, with the extra arguments, until closed."""

    def __init__(self, size=(1280, 1024), arguments=()):
        self.display = self._start(size, arguments)

    def _start(self, size, arguments):
        # Each server takes a display number of its own through Xvfb's lock
        # file; a number that another server holds makes Xvfb exit, and the
        # next one is tried. (Xvfb's own -displayfd choice races when tests
        # start servers side by side.)
        numbers = random.Random(os.getpid()).sample(range(100, 1000), 40)
        for number in numbers:
            display = ":%d" % number
            self.process = subprocess.Popen(
                # -ac lets the unprivileged viewer of a test connect too;
                # -noreset keeps the server from resetting, and refusing
                # connections meanwhile, when its last client leaves; -r
                # keeps a key whose release xdotool sends late, on a loaded
                # machine, from repeating.
                ["Xvfb", display, "-screen", "0", "%dx%dx24" % size,
                 "-nolisten", "tcp", "-ac", "-noreset", "-r", *arguments],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if self._answers(display):
                return display
        raise Failure("Xvfb did not start")

    def _answers(self, display):
        """True once our server answers on the display; false when it has
        exited, for then the number belongs to another server."""
        environment = dict(os.environ, DISPLAY=display)

        def state():
            if self.process.poll() is not None:
                return "gone"
            probe = subprocess.run(["xdotool", "getdisplaygeometry"],
                                   env=environment, capture_output=True,
                                   timeout=TIMEOUT)
            if probe.returncode != 0:
                return None
            # The answer may have come from another server while ours was
            # still deciding that the number is taken: the number is ours
            # only when its lock file names our server.
            if self.process.poll() is not None:
                return "gone"
            return "up" if self.holds_lock(display) else "gone"
        if wait_for(state, "Xvfb on " + display) == "up":
            return True
        if self.process.poll() is None:
            self.process.terminate()
        self.process.wait()
        return False

    def holds_lock(self, display):
        """True while the display's lock file names this server."""
        try:
            with open(lock_path(display)) as lock:
                return int(lock.read().strip()) == self.process.pid
        except (OSError, ValueError):
            return False

    def close(self):
        self.process.terminate()
        self.process.wait()
        self._remove_traces()

    def _remove_traces(self):
        """A server that ends on a signal it cannot catch leaves its lock
        file and its socket behind. They are removed while the lock file
        still names the server: once the server is gone, another may have
        taken the number."""
        if not self.holds_lock(self.display):
            return
        for path in (socket_path(self.display), lock_path(self.display)):
            try:
                os.remove(path)
            except FileNotFoundError:
                pass


def run_refused(command_in, what):
    """The viewer, started by the command that command_in(folder) gives,
    on a private X server with the folder as its home, run to its end: its
    exit status and the lines that it wrote to its standard error. For a
    viewer that must refuse to start."""
    server = XServer()
    try:
        with tempfile.TemporaryDirectory() as folder:
            environment = dict(os.environ, DISPLAY=server.display,
                               HOME=folder, XDG_RUNTIME_DIR=folder)
            environment.pop("WAYLAND_DISPLAY", None)
            try:
                result = subprocess.run(
                    command_in(folder), env=environment, capture_output=True,
                    timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                raise Failure("%s the viewer did not end" % what)
    finally:
        server.close()
    return result.returncode, result.stderr.decode(errors="replace").splitlines()


def lock_path(display):
    """The file by which a server holds its display number."""
    return "/tmp/.X%s-lock" % display[1:]


def socket_path(display):
    """The socket where a server listens for its local clients."""
    return "/tmp/.X11-unix/X%s" % display[1:]


class XSession:
    """Xvfb with the viewer started on it, as `make run` starts it."""

    def __init__(self, viewer, user=None, size=(1280, 1024),
                 server_arguments=()):
        # The viewer starts in a folder of its own, where a path from here
        # must still name it.
        self.viewer = os.path.abspath(viewer)
        self.user = user
        self.folder = tempfile.mkdtemp(prefix="quilvex-e2e-")
        os.chmod(self.folder, 0o755)
        self.home = self._private_folder("home")
        self.runtime = self._private_folder("runtime")
        self.server = XServer(size, server_arguments)
        self.display = self.server.display
        self.environment = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                     "QT_QPA_PLATFORMTHEME", "SESSION_MANAGER"):
            self.environment.pop(name, None)
        self.environment.update(DISPLAY=self.display, HOME=self.home,
                                XDG_RUNTIME_DIR=self.runtime)
        self.process = None
        self.window = None

    def _private_folder(self, name):
        path = os.path.join(self.folder, name)
        os.mkdir(path, 0o700)
        if self.user is not None:
            entry = pwd.getpwnam(self.user)
            os.chown(path, entry.pw_uid, entry.pw_gid)
        return path

    def run(self, *arguments, check=True):
        """Runs an X client on the display and returns what it printed."""
        result = subprocess.run(list(arguments), env=self.environment,
                                capture_output=True, timeout=TIMEOUT)
        if check and result.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(arguments),
                                             result.stderr.decode()))
        return result.stdout.decode()

    def start_viewer(self, folder=None):
        """Starts the viewer in the folder (the user's home by default),
        where its open dialog first opens."""
        command = [RUN_VIEWER, self.viewer]
        # A file, not a pipe: a viewer that writes much to a pipe nobody
        # reads yet would block.
        self.errors = open(os.path.join(self.folder, "viewer-errors"), "w+b")
        if self.user is None:
            self.process = subprocess.Popen(command, env=self.environment,
                                            cwd=folder or self.home,
                                            stdout=subprocess.DEVNULL,
                                            stderr=self.errors)
        else:
            self.process = start_as_user(
                self.user, command, self.environment,
                os.path.join(self.folder, "programs"),
                cwd=folder or self.home,
                stdout=subprocess.DEVNULL, stderr=self.errors)
        self.window = wait_for(self._viewer_window, "the viewer's window")
        return self.window

    def _viewer_window(self):
        self._stop_if_viewer_ended()
        found = self.windows("^Quilvex$")
        return found[0] if found else None

    def _stop_if_viewer_ended(self):
        if self.process.poll() is not None:
            raise Failure("the viewer ended with status %d before its window "
                          "showed: %s" % (self.process.returncode,
                                          self.viewer_errors()))

    def windows(self, name):
        result = self.run("xdotool", "search", "--onlyvisible", "--name",
                          name, check=False)
        return result.split()

    def wait_for_window(self, name):
        found = wait_for(lambda: self.windows(name),
                         "a window named " + name)
        return found[0]

    def wait_for_no_window(self, name):
        wait_for(lambda: not self.windows(name), "no window named " + name)

    def focus(self, window):
        self.run("xdotool", "windowfocus", "--sync", window)

    def keyboard_window(self):
        """The window that has the keyboard focus."""
        return self.run("xdotool", "getwindowfocus", check=False).strip()

    def key(self, *keys):
        """Keys go to the focused window, as a person's keyboard does."""
        self.run("xdotool", "key", "--clearmodifiers", *keys)

    def type(self, text):
        self.run("xdotool", "type", "--delay", "1", text)

    def geometry(self, window):
        values = {}
        for line in self.run("xdotool", "getwindowgeometry", "--shell",
                             window).splitlines():
            name, _, value = line.partition("=")
            values[name] = int(value)
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]

    def resize(self, window, width, height):
        self.run("xdotool", "windowsize", "--sync", window, str(width),
                 str(height))

    def screenshot(self):
        shot = read_window(self.environment)
        if shot is None:
            raise Failure("the X screen could not be read")
        return shot

    def wait_for_still_screen(self, what):
        """Waits until two screenshots in a row are alike: what the keys and
        windows so far asked for has been drawn."""
        last = [None]

        def still():
            shot = self.screenshot().pixels
            alike = shot == last[0]
            last[0] = shot
            return alike
        wait_for(still, what)

    def wait_for_picture(self, check, what, timeout=TIMEOUT):
        """Waits until check(screenshot) holds; on a time-out, saves the
        last screenshot beside the test's output and says where."""
        last = [None]

        def attempt():
            last[0] = self.screenshot()
            return check(last[0])
        try:
            return wait_for(attempt, what, timeout)
        except Failure:
            path = os.path.join(tempfile.gettempdir(),
                                "quilvex-e2e-failure-%d.ppm" % os.getpid())
            last[0].save(path)
            raise Failure("timed out waiting for %s (screen saved to %s)"
                          % (what, path))

    def wait_for_exit(self):
        """Waits for the viewer to end; a status other than 0 fails with
        what the viewer wrote on standard error."""
        try:
            self.process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("the viewer did not exit")
        if self.process.returncode != 0:
            raise Failure("the viewer exited with status %d: %s"
                          % (self.process.returncode, self.viewer_errors()))

    def viewer_errors(self):
        """The end of what the viewer wrote on standard error."""
        self.errors.seek(0)
        return self.errors.read().decode(errors="replace")[-4000:]

    def close(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.server.close()
        shutil.rmtree(self.folder, ignore_errors=True)


def kill_display(session, display, state, running, chance, within,
                 naming=None):
    """Kills the display's server (the X server or the compositor) within
    the moment given, by SIGKILL or SIGTERM at random, and returns what the
    viewer did wrong, or None: it must end with status 1 and one line that
    says it has no display (and names the display's kind, if given)."""
    threading.Event().wait(chance.uniform(0, within))
    if chance.random() < 0.5:
        display.kill()
    else:
        display.terminate()
    display.wait()
    if running is not None:
        running.stop()
    try:
        status = session.process.wait(timeout=60)
    except subprocess.TimeoutExpired:
        return "%s: the viewer did not end" % state
    errors = session.viewer_errors().strip()
    line = "%s: no display: " % os.path.basename(session.viewer)
    if status != 1 or "\n" in errors or not errors.startswith(line) or \
            (naming is not None and naming not in errors):
        return "%s: status %d, said: %s" % (state, status, errors)
    return None


# The status of a test that cannot run here, which ctest shows as skipped.
SKIP_STATUS = 77


class Skip(Exception):
    """This machine cannot run the test; the message says why."""


def run_test(test):
    """Runs test(viewer) and turns a failure into a message and exit 1, a
    skip into its reason and SKIP_STATUS."""
    viewer = sys.argv[1]
    try:
        test(viewer)
    except Skip as reason:
        print("skipped:", reason)
        sys.exit(SKIP_STATUS)
    except Failure as failure:
        print("FAILED:", failure, file=sys.stderr)
        sys.exit(1)
    print("passed")
