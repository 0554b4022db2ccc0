"""Runs a test suite and fails when it leaves behind, in the temporary
folder, what only a test can have made there and no test may keep: an X
server's lock file or socket after the server is gone, or a runtime folder
that Qt made for a program that was given none. What was there before the
suite started is not the suite's, and a live server's files are its own.
Another suite running beside this one removes what its killed servers
leave when it closes their sessions, a moment later: what is still there
after a grace period is left behind.

usage: leaves_nothing.py [--temporary FOLDER] [--grace SECONDS] command
                         [arguments...]
Exits with the command's status, or 1 when it left something behind."""

import argparse
import glob
import os
import re
import subprocess
import sys
import time

LOCK = re.compile(r"\.X(\d+)-lock$")


def traces(temporary):
    """The paths that a suite may leave behind, as they are now."""
    patterns = (".X*-lock", os.path.join(".X11-unix", "X*"), "runtime-*")
    return {path for pattern in patterns
            for path in glob.glob(os.path.join(temporary, pattern))}


def lock_is_live(path):
    """True while the lock file names a process that runs."""
    try:
        with open(path) as lock:
            holder = int(lock.read().strip())
    except (OSError, ValueError):
        return False
    try:
        os.kill(holder, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        pass
    return True


def left_behind(temporary, before):
    left = []
    for path in sorted(traces(temporary) - before):
        name = os.path.basename(path)
        if LOCK.match(name):
            stale = not lock_is_live(path)
        elif name.startswith("X") and os.path.dirname(path).endswith(
                ".X11-unix"):
            stale = not lock_is_live(os.path.join(
                temporary, ".%s-lock" % name))
        else:
            stale = True
        if stale:
            left.append(path)
    return left


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--temporary", default="/tmp")
    parser.add_argument("--grace", type=float, default=10.0)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    arguments = parser.parse_args()
    before = traces(arguments.temporary)
    status = subprocess.run(arguments.command).returncode
    deadline = time.monotonic() + arguments.grace
    left = left_behind(arguments.temporary, before)
    while left and time.monotonic() < deadline:
        time.sleep(0.5)
        left = left_behind(arguments.temporary, before)
    if left:
        print("the suite left behind: %s" % ", ".join(left), file=sys.stderr)
        sys.exit(1)
    sys.exit(status)


main()
