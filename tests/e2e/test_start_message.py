"""A display that cannot be reached ends the viewer with status 1 and one
line that names each display tried, X's or Wayland's, and why it failed in
the words of the platform's own reason."""

import os
import shutil
import subprocess
import tempfile

from xsession import Failure, TIMEOUT, run_test

# (environment, what the line must say); "{runtime}" is a private runtime
# folder, ":{free}" an X display that no server holds.
CASES = [
    ({"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": "quilvex-none"},
     ["Wayland display {runtime}/quilvex-none: Failed to create wl_display "
      "(No such file or directory)"]),
    ({"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": "{runtime}/absent"},
     ["Wayland display {runtime}/absent: Failed to create wl_display"]),
    ({"WAYLAND_DISPLAY": "quilvex-none", "DISPLAY": ":{free}"},
     ["Wayland display {runtime}/quilvex-none: Failed to create wl_display",
      "X display :{free}: could not connect to display :{free}"]),
    ({"DISPLAY": ":{free}"},
     ["X display :{free}: could not connect to display :{free}"]),
    ({}, ["X display (DISPLAY not set): could not connect to display"]),
]


def free_display():
    for number in range(990, 900, -1):
        if not os.path.exists("/tmp/.X11-unix/X%d" % number) and \
                not os.path.exists("/tmp/.X%d-lock" % number):
            return str(number)
    raise Failure("no free X display number")


def test(viewer):
    runtime = tempfile.mkdtemp(prefix="quilvex-e2e-runtime-")
    free = free_display()
    line_start = "%s: no display: " % os.path.basename(viewer)
    try:
        for variables, said in CASES:
            environment = {"PATH": os.environ["PATH"], "HOME": runtime,
                           "XDG_RUNTIME_DIR": runtime}
            for name in ("ASAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS",
                         "UBSAN_OPTIONS"):
                if name in os.environ:
                    environment[name] = os.environ[name]
            for name, value in variables.items():
                environment[name] = value.format(runtime=runtime, free=free)
            result = subprocess.run([viewer], env=environment,
                                    capture_output=True, timeout=TIMEOUT)
            errors = result.stderr.decode(errors="replace")
            lines = errors.splitlines()
            expected = [part.format(runtime=runtime, free=free)
                        for part in said]
            if (result.returncode != 1 or len(lines) != 1 or
                    not lines[0].startswith(line_start) or
                    any(part not in lines[0] for part in expected)):
                raise Failure("with %s: status %d, said %r; expected one "
                              "line with %s" % (variables, result.returncode,
                                                errors, expected))
    finally:
        shutil.rmtree(runtime, ignore_errors=True)


run_test(test)
