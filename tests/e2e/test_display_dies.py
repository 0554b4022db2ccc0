"""The X server dies under the viewer at a random moment of each state that
a person may be in: starting, the help screen, a resize, the open dialog,
the stop alert. Every time the viewer ends with status 1 and one line that
says the display is gone, never by a signal and never leaving a core, and
the server's lock file is gone once the session is closed.

usage: test_display_dies.py <viewer> [sessions]"""

import concurrent.futures
import multiprocessing
import os
import random
import resource
import sys
import tempfile
import threading

from dialogs import open_file, show_open_dialog
from xsession import Failure, XSession, kill_display, lock_path, run_test

USER = "nobody" if os.geteuid() == 0 else None
STATES = ["start", "help screen", "resize", "open dialog", "alert"]
# Sessions side by side: each waits mostly for the server and the viewer.
# Each runs in a process of its own, for a server picks its display number
# by its process's id.
WORKERS = 4
# A small screen makes the screenshots that the dialog's steps wait on cheap.
SCREEN = (800, 600)
ATTEMPTS = 3
# Seconds into the state within which the server is killed.
KILLED_WITHIN = {"start": 0.1, "help screen": 0.25, "resize": 0.25,
                 "open dialog": 0.25, "alert": 0.25}


class Starting:
    """Starts the viewer in a thread of its own, which ends once the window
    shows or the viewer has ended."""

    def __init__(self, session):
        self.thread = threading.Thread(target=self._run, args=(session,))
        self.thread.start()

    def _run(self, session):
        try:
            session.start_viewer(os.getcwd())
        except Failure:
            pass

    def stop(self):
        self.thread.join()


class Resizing:
    """Resizes the window again and again in a thread of its own, until
    stopped; a resize to a server that has gone just fails."""

    def __init__(self, session, window):
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self._run,
                                       args=(session, window))
        self.thread.start()

    def _run(self, session, window):
        step = 0
        while not self.stopping.is_set():
            step += 1
            session.run("xdotool", "windowsize", window,
                        str(200 + step * 37 % 500), str(150 + step * 53 % 400),
                        check=False)

    def stop(self):
        self.stopping.set()
        self.thread.join()


def bring_to_state(session, state, unreadable):
    """Starts the viewer and brings it into the state; returns what has to
    be stopped once the server is gone."""
    if state == "start":
        return Starting(session)
    window = session.start_viewer(os.getcwd())
    if state == "resize":
        return Resizing(session, window)
    if state == "open dialog":
        show_open_dialog(session, window)
    elif state == "alert":
        open_file(session, window, unreadable)
        session.wait_for_window("^Error Message$")
    return None


def display_dies(viewer, state, seed, unreadable):
    """One session: the server is killed at a random moment of the state;
    returns what went wrong, or None."""
    chance = random.Random(seed)
    # Reaching the state is not what is tested: a session whose dialog lost
    # its typed path on a loaded machine is started again.
    for attempt in range(ATTEMPTS):
        session = XSession(viewer, user=USER, size=SCREEN)
        try:
            try:
                running = bring_to_state(session, state, unreadable)
            except Failure:
                if attempt + 1 == ATTEMPTS:
                    raise
                continue
            fault = kill_server(session, state, running, chance)
        finally:
            session.close()
        return fault or traces_left(session.server, state)


def kill_server(session, state, running, chance):
    # Within the state's first moments: while a start is still making its
    # window, or a resize is being drawn.
    return kill_display(session, session.server.process, state, running,
                        chance, KILLED_WITHIN[state])


def traces_left(server, state):
    """What the killed server left once its session is closed: its lock
    file, unless another server holds the number by now."""
    if server.holds_lock(server.display):
        return "%s: the killed server's lock file %s is left" % (
            state, lock_path(server.display))
    return None


def test(viewer):
    sessions = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    # A crash leaves a core in the folder that the viewer runs in.
    resource.setrlimit(resource.RLIMIT_CORE,
                       (resource.RLIM_INFINITY, resource.RLIM_INFINITY))
    cores = tempfile.mkdtemp(prefix="quilvex-e2e-cores-")
    os.chmod(cores, 0o777)
    # The viewer runs in the folder of the cores.
    os.chdir(cores)
    unreadable = os.path.join(cores, "secret.raw")
    with open(unreadable, "wb") as out:
        out.write(b"\x55" * 1000)
    # Run as another user, a file of root's is out of its reach; as any
    # user, a file of mode 000 of its own is.
    os.chmod(unreadable, 0o600 if USER else 0o000)

    # New moments each run; the seed in a failure gives them again.
    seed = random.randrange(1 << 30)
    states = [STATES[number % len(STATES)] for number in range(sessions)]
    try:
        with concurrent.futures.ProcessPoolExecutor(
                WORKERS, mp_context=multiprocessing.get_context("fork")) \
                as pool:
            faults = [fault for fault in pool.map(
                display_dies, [viewer] * sessions, states,
                range(seed, seed + sessions), [unreadable] * sessions)
                if fault]
        left = [name for name in os.listdir(cores) if name != "secret.raw"]
        if faults or left:
            raise Failure("%d of %d sessions (seed %d): %s; left behind: %s"
                          % (len(faults), sessions, seed, "; ".join(faults),
                             left))
    finally:
        os.chmod(unreadable, 0o600)
        os.chdir("/")
        for name in os.listdir(cores):
            os.remove(os.path.join(cores, name))
        os.rmdir(cores)


run_test(test)
