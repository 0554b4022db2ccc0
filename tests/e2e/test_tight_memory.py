"""Under a limit on its address space (ulimit -v) as tight as a person may
set, the viewer opens its dialog, shows a file and closes as it does
without one: no crash, no wait for ever, nothing on standard error.

usage: test_tight_memory.py <viewer> [sanitized]

A sanitizer's build reserves terabytes of address space for its shadow
memory and cannot run under such a limit; it leaves the test out."""

import os
import sys
import tempfile

from dialogs import cancel_open, open_file
from scenes import PatternFile
from xsession import Failure, XSession, run_test

# Limits at which the viewer once crashed while making the dialog, or
# waited for ever on a thread that it could not start.
LIMITS_MIB = (300, 360)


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


def test(viewer):
    if sys.argv[2:] == ["sanitized"]:
        print("a sanitizer's build cannot run under a limit on its address "
              "space; the test is left out")
        return
    with PatternFile(640 * 2 * 400) as data:
        for limit_mib in LIMITS_MIB:
            session_under(viewer, limit_mib, data.path)


if __name__ == "__main__":
    run_test(test)
