"""The suite's check for leftovers, run on commands that leave each kind of
trace in a temporary folder of the test's own, and on some that leave
nothing that is the suite's, or nothing once the grace period is over."""

import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                     "leaves_nothing.py")


def ended_process():
    """The id of a process that has ended."""
    process = subprocess.Popen(["true"])
    process.wait()
    return process.pid


# (what the case is, files there before, the command's shell script, and
# either the status that the check must pass on, or the leftovers that it
# must name). "{dead}" is the id of an ended process, "{live}" this test's.
CASES = [
    ("nothing made", {}, "true", 0),
    ("the suite's own status", {}, "exit 3", 3),
    ("a killed server's lock and socket", {},
     "echo '      {dead}' > .X123-lock; : > .X11-unix/X123",
     [".X11-unix/X123", ".X123-lock"]),
    ("a socket without its lock", {}, ": > .X11-unix/X124",
     [".X11-unix/X124"]),
    ("a running server's lock and socket", {},
     "echo '      {live}' > .X125-lock; : > .X11-unix/X125", 0),
    ("Qt's runtime folder", {}, "mkdir -m 700 runtime-root",
     ["runtime-root"]),
    ("a failing suite that left a lock", {},
     "echo '      {dead}' > .X126-lock; exit 2", [".X126-lock"]),
    ("what was there before", {".X127-lock": "      {dead}\n",
                               ".X11-unix/X127": "",
                               "runtime-root/": None},
     "true", 0),
    ("a lock that its suite removes a moment later", {},
     "echo '      {dead}' > .X128-lock; (sleep 0.2; rm .X128-lock) &", 0),
]
# Long enough for the case above on a loaded machine.
GRACE_SECONDS = "3"


def run_case(temporary, before, script):
    values = {"dead": ended_process(), "live": os.getpid()}
    os.mkdir(os.path.join(temporary, ".X11-unix"))
    for name, text in before.items():
        path = os.path.join(temporary, name)
        if name.endswith("/"):
            os.mkdir(path)
        else:
            with open(path, "w") as out:
                out.write(text.format(**values))
    return subprocess.run(
        [sys.executable, CHECK, "--temporary", temporary, "--grace",
         GRACE_SECONDS, "sh", "-c", script.format(**values)],
        cwd=temporary, capture_output=True, text=True)


def main():
    faults = []
    for what, before, script, outcome in CASES:
        with tempfile.TemporaryDirectory(prefix="quilvex-leftovers-") \
                as temporary:
            result = run_case(temporary, before, script)
            if isinstance(outcome, int):
                if result.returncode != outcome or result.stderr:
                    faults.append("%s: status %d, said %r" % (
                        what, result.returncode, result.stderr))
                continue
            named = [os.path.join(temporary, name) for name in outcome]
            expected = "the suite left behind: %s\n" % ", ".join(named)
            if result.returncode != 1 or result.stderr != expected:
                faults.append("%s: status %d, said %r" % (
                    what, result.returncode, result.stderr))
    if faults:
        print("FAILED:", "; ".join(faults), file=sys.stderr)
        sys.exit(1)
    print("passed")


main()
