"""Under a limit on its address space (ulimit -v) as tight as a person may
set, the viewer opens its dialog, shows a file and closes as it does
without one: no crash, no wait for ever, nothing on standard error. Under
a limit too small for it, it ends at once with one line that says so,
never with a library's crash or a reason that is not the real one.

usage: test_tight_memory.py <viewer> [sanitized]

A sanitizer's build reserves terabytes of address space for its shadow
memory and cannot run under such a limit, and an emulator such as qemu-user
accepts the limit but does not hold a program to it: both skip the test."""

import os
import subprocess
import sys
import tempfile

from dialogs import cancel_open, open_file
from scenes import PatternFile
from xsession import (TIMEOUT, Failure, Skip, XSession, run_refused,
                      run_test)

# Limits at which the viewer once crashed while making the dialog, or
# waited for ever on a thread that it could not start.
LIMITS_MIB = (300, 360)
# Limits too small for the viewer, at which it once said that there was no
# display, aborted in a library, failed to start a thread, or started but
# could not make its dialog.
TOO_SMALL_MIB = (85, 100, 130)


# A child limited to PROBE_LIMIT_MIB asks for PROBE_ASKED_MIB more.
PROBE_LIMIT_MIB = 200
PROBE_ASKED_MIB = 500
PROBE = """
import mmap, resource, sys
limit = %d << 20
resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
try:
    mmap.mmap(-1, %d << 20)
except (OSError, MemoryError):
    sys.exit(0)
sys.exit(1)
""" % (PROBE_LIMIT_MIB, PROBE_ASKED_MIB)


def limit_holds():
    """Whether the kernel holds a program to its limit on address space."""
    return subprocess.run([sys.executable, "-c", PROBE],
                          timeout=TIMEOUT).returncode == 0


def limited_viewer(viewer, folder, limit_mib):
    """A script that starts the viewer under the limit, in its place."""
    path = os.path.join(folder, "limited-quilvex")
    with open(path, "w") as script:
        script.write("#!/bin/sh\nulimit -v %d\nexec %s\n"
                     % (limit_mib << 10, os.path.abspath(viewer)))
    os.chmod(path, 0o755)
    return path


def session_under(viewer, limit_mib, data_path):
    with tempfile.TemporaryDirectory() as folder:
        session = XSession(limited_viewer(viewer, folder, limit_mib))
        try:
            window = session.start_viewer()
            session.wait_for_still_screen("the help screen")
            cancel_open(session, window)
            open_file(session, window, data_path)
            session.focus(window)
            session.key("Up", "End", "4")
            session.wait_for_still_screen("the file")
            session.key("alt+w")
            try:
                session.wait_for_exit()
            except Failure as failure:
                raise Failure("under %d MiB: %s" % (limit_mib, failure))
            errors = session.viewer_errors()
            if errors:
                raise Failure("under %d MiB the viewer wrote: %s"
                              % (limit_mib, errors))
        finally:
            session.close()


def refused_under(viewer, limit_mib):
    status, lines = run_refused(
        lambda folder: [limited_viewer(viewer, folder, limit_mib)],
        "under %d MiB" % limit_mib)
    expected = ("quilvex: not enough memory to start: the address space is "
                "limited to %d MiB" % limit_mib)
    if (status != 1 or len(lines) != 1
            or not lines[0].startswith(expected)):
        raise Failure("under %d MiB the viewer ended with status %d and "
                      "wrote %r" % (limit_mib, status, lines))


def test(viewer):
    if sys.argv[2:] == ["sanitized"]:
        raise Skip("a sanitizer's build cannot run under a limit on its "
                   "address space")
    if not limit_holds():
        raise Skip("the kernel does not hold a program to a limit on its "
                   "address space (an emulator such as qemu-user ignores "
                   "ulimit -v): %d MiB past a limit of %d MiB were had"
                   % (PROBE_ASKED_MIB, PROBE_LIMIT_MIB))
    with PatternFile(640 * 2 * 400) as data:
        for limit_mib in LIMITS_MIB:
            session_under(viewer, limit_mib, data.path)
    for limit_mib in TOO_SMALL_MIB:
        refused_under(viewer, limit_mib)


if __name__ == "__main__":
    run_test(test)
