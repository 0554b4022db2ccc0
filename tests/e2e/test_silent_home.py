"""A home folder that does not answer never holds the viewer. The home is a
file system of the test's own that stops answering on request and answers
again later, as a network mount that goes away and comes back.

- Print Screen into a home that stops answering: the dump's alert says
  that the folder does not answer, the viewer goes on answering keys (a
  second Print Screen is answered the same way), and Alt+W takes its
  windows away; once the file system answers again the viewer ends with
  status 0 and has left nothing in the home, and the next dump, of
  another viewer, takes the next number.
- A home that does not answer before the viewer starts: the window shows,
  with one line that says so, and Alt+W ends the viewer.

usage: test_silent_home.py <viewer>"""

import os
import subprocess

from stalling_mount import StallingMount
from xsession import Failure, XSession, run_test, wait_for

# Far more than the seconds the viewer takes: bounds for a hang, not
# measures of the time.
ANSWER_DEADLINE = 30.0
ENDING_DEADLINE = 30.0


class HomeSession(XSession):
    """The viewer alone is given the home: the session's own X clients
    would look into it too."""

    def __init__(self, viewer, home):
        super().__init__(viewer)
        script = os.path.join(self.folder, "quilvex")
        with open(script, "w") as out:
            out.write("#!/bin/sh\nHOME='%s' exec '%s'\n"
                      % (home, os.path.abspath(viewer)))
        os.chmod(script, 0o755)
        self.viewer = script


def start_with_home(viewer, home):
    return HomeSession(viewer, home)


def ends_once_answered(session, mount, what):
    """Alt+W takes the viewer's windows away; once the file system answers
    again, the process ends with status 0."""
    session.focus(session.window)
    session.key("alt+w")
    wait_for(lambda: not session.windows("."), "no window after Alt+W " + what,
             ENDING_DEADLINE)
    mount.answer()
    try:
        session.process.wait(timeout=ENDING_DEADLINE)
    except subprocess.TimeoutExpired:
        raise Failure("the viewer did not end after Alt+W " + what)
    if session.process.returncode != 0:
        raise Failure("the viewer ended with status %d after Alt+W %s: %s"
                      % (session.process.returncode, what,
                         session.viewer_errors()))


def silent_folder_alert(session, home):
    """Print Screen; the dump's alert shows and the line names the folder.
    Returns the alert."""
    said = session.viewer_errors().count("\n")
    session.focus(session.window)
    session.key("Print")
    alert = wait_for(lambda: session.windows("^Screen Dump$"),
                     "the screen dump's alert", ANSWER_DEADLINE)[0]
    line = "quilvex: cannot write the screen dump: the folder %s does not " \
        "answer" % home
    lines = session.viewer_errors().splitlines()[said:]
    if lines != [line]:
        raise Failure("Print Screen into a silent home said %r" % lines)
    return alert


def dismiss(session, alert):
    session.focus(alert)
    session.key("Return")
    wait_for(lambda: alert not in session.windows("."),
             "the alert to close", ANSWER_DEADLINE)


def dump(session, home, name):
    """Print Screen, and the dump finished: its number linked and its
    hidden name removed, so that nothing of it is left to be written."""
    path = os.path.join(home, name)
    session.focus(session.window)
    session.key("Print")
    wait_for(lambda: os.path.exists(path) and not any(
        entry.startswith(".screen-dump-") for entry in os.listdir(home)),
        path, ANSWER_DEADLINE)


def home_stops_answering(viewer):
    with StallingMount() as mount:
        session = start_with_home(viewer, mount.folder)
        try:
            session.start_viewer()
            dump(session, mount.folder, "screen1.png")
            mount.stall()
            dismiss(session, silent_folder_alert(session, mount.folder))
            # The first dump still waits in the file system; the second
            # is answered at once, the same way.
            dismiss(session, silent_folder_alert(session, mount.folder))
            ends_once_answered(session, mount, "with a dump unanswered")
        finally:
            mount.answer()
            session.close()
        names = mount.names()
        if names != ["screen1.png"]:
            raise Failure("the home holds %s after the dumps that were not "
                          "answered" % names)

        # No gap: the next dump takes the next number.
        session = start_with_home(viewer, mount.folder)
        try:
            session.start_viewer()
            dump(session, mount.folder, "screen2.png")
            session.focus(session.window)
            session.key("alt+w")
            session.wait_for_exit()
        finally:
            session.close()


def home_silent_at_start(viewer):
    with StallingMount(stalled=True) as mount:
        session = start_with_home(viewer, mount.folder)
        try:
            # The viewer starts in a folder that answers.
            session.start_viewer(session.folder)
            lines = session.viewer_errors().splitlines()
            line = ("quilvex: the home folder %s does not answer: the viewer "
                    "starts without it" % mount.folder)
            if lines != [line]:
                raise Failure("a silent home at start said %r" % lines)
            ends_once_answered(session, mount, "with a silent home")
        finally:
            mount.answer()
            session.close()
        if mount.names():
            raise Failure("the viewer wrote %s into the home"
                          % mount.names())


def test(viewer):
    # Mounting a file system of one's own takes root here; libfuse's
    # fusermount for other users is not what Debian's fuse3 installs.
    if os.geteuid() != 0:
        print("the stalling file system needs root; the test is left out")
        return
    home_stops_answering(viewer)
    home_silent_at_start(viewer)


if __name__ == "__main__":
    run_test(test)
