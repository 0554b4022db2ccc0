"""Every limit ends in one line. Under a limit on open files too small for
the viewer it ends at start with status 1 and one line that says so; under
the limit that it needs it opens its dialog and writes a dump. A value of
the environment that would keep it from ever showing a window (a scale
that is no number or beyond any display, an X authority file that is no
file) is ignored with one line, and the window shows.

usage: test_start_limits.py <viewer>"""

import os
import tempfile

from dialogs import cancel_open
from xsession import Failure, XSession, run_refused, run_test, wait_for

# The open files that the viewer needs, as it says.
DESCRIPTORS_NEEDED = 32
# Limits at which GLib once stopped the viewer with a trap at start or at
# Insert, or the dialog never drew.
TOO_FEW_DESCRIPTORS = (8, 11, 16)

SCALE_LINE = "quilvex: ignoring %s=%s: not a scale from 0.1 to 10"
SCALES_LINE = "quilvex: ignoring %s=%s: not a list of scales from 0.1 to 10"
# (variable, value, the line that the viewer says)
IGNORED = [
    ("QT_SCALE_FACTOR", value, SCALE_LINE)
    for value in ("0", "-1", "nan", "inf", "1e9", "1e-9", "two")
] + [
    ("QT_SCREEN_SCALE_FACTORS", value, SCALES_LINE)
    for value in ("0", "-2", "nan", "inf", "1e9", "1;nan", "screen=1e9")
] + [
    ("XAUTHORITY", "/dev/zero", "quilvex: ignoring %s=%s: not a file"),
    ("XAUTHORITY", "{fifo}", "quilvex: ignoring %s=%s: not a file"),
]


def without_sanitizer_summary(lines):
    """The lines without the leak sanitizer's table of the suppressions
    that it used, which a sanitizer's build prints at exit."""
    kept = []
    inside = False
    for index, line in enumerate(lines):
        starts = (line.startswith("-----") and index + 1 < len(lines)
                  and lines[index + 1] == "Suppressions used:")
        if starts or inside:
            inside = not (inside and line.startswith("-----"))
            continue
        kept.append(line)
    return [line for line in kept if line]


# Values that the viewer takes, with nothing to say.
TAKEN = [("QT_SCALE_FACTOR", "1.5"), ("QT_SCREEN_SCALE_FACTORS", "2;"),
         ("QT_SCREEN_SCALE_FACTORS", "screen=0.5")]


def wrapped_viewer(viewer, folder, lines):
    """A script that starts the viewer with the shell's lines first, in its
    place, so that the session's own X clients go without them."""
    path = os.path.join(folder, "quilvex")
    with open(path, "w") as script:
        script.write("#!/bin/sh\n%s\nexec '%s'\n"
                     % ("\n".join(lines), os.path.abspath(viewer)))
    os.chmod(path, 0o755)
    return path


def refused_under(viewer, limit):
    status, lines = run_refused(
        lambda folder: [wrapped_viewer(viewer, folder,
                                       ["ulimit -n %d" % limit])],
        "under %d open files" % limit)
    expected = ["quilvex: not enough open files: the limit is %d, and the "
                "viewer needs %d" % (limit, DESCRIPTORS_NEEDED)]
    if status != 1 or lines != expected:
        raise Failure("under %d open files the viewer ended with status %d "
                      "and wrote %r" % (limit, status, lines))


def session_with(viewer, lines, expected_lines, what, work=None):
    """The window shows, the viewer says the lines and nothing else, does
    the work, and Alt+W ends it with status 0."""
    with tempfile.TemporaryDirectory() as folder:
        session = XSession(wrapped_viewer(viewer, folder, lines))
        try:
            window = session.start_viewer()
            session.wait_for_still_screen("the help screen")
            if work is not None:
                work(session, window)
            session.focus(window)
            session.key("alt+w")
            try:
                session.wait_for_exit()
            except Failure as failure:
                raise Failure("%s: %s" % (what, failure))
            said = without_sanitizer_summary(
                session.viewer_errors().splitlines())
            if said != expected_lines:
                raise Failure("%s: the viewer said %r" % (what, said))
        finally:
            session.close()


def dialog_and_dump(session, window):
    cancel_open(session, window)
    session.focus(window)
    session.key("Print")
    name = os.path.join(session.home, "screen1.png")
    wait_for(lambda: os.path.exists(name), name)


def test(viewer):
    for limit in TOO_FEW_DESCRIPTORS + (DESCRIPTORS_NEEDED - 1,):
        refused_under(viewer, limit)
    session_with(viewer, ["ulimit -n %d" % DESCRIPTORS_NEEDED], [],
                 "under the open files that the viewer needs",
                 dialog_and_dump)
    for variable, value in TAKEN:
        session_with(viewer, ["export %s='%s'" % (variable, value)], [],
                     "with %s=%s" % (variable, value))
    with tempfile.TemporaryDirectory() as fifo_folder:
        fifo = os.path.join(fifo_folder, "authority")
        os.mkfifo(fifo)
        for variable, value, line in IGNORED:
            value = value.format(fifo=fifo)
            session_with(viewer, ["export %s='%s'" % (variable, value)],
                         [line % (variable, value)],
                         "with %s=%s" % (variable, value))


if __name__ == "__main__":
    run_test(test)
