"""The Wayland compositor (weston) dies under the viewer at a random moment
of a state that a person may be in: the help screen, a row of keys on an
opened file, the open dialog. Every time the viewer ends with status 1 and
its one line that says the display is gone and names Wayland, however many
of its threads find the connection broken.

usage: test_compositor_dies.py <viewer> [sessions]"""

import concurrent.futures
import multiprocessing
import random
import subprocess
import sys
import threading

from scenes import PatternFile
from westonsession import WestonSession
from xsession import Failure, kill_display, run_test

STATES = ["help screen", "keys", "open dialog"]
WORKERS = 4
ATTEMPTS = 3
# Seconds into the state within which the compositor is killed.
KILLED_WITHIN = 0.25


class Pressing:
    """Presses keys again and again in a thread of its own, until stopped;
    a key to a compositor that has gone just fails."""

    def __init__(self, session):
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self._run, args=(session,))
        self.thread.start()

    def _run(self, session):
        keys = ["Up", "End", "Prior", "Home", "4", "2"]
        step = 0
        while not self.stopping.is_set():
            step += 1
            try:
                session.key(keys[step % len(keys)])
            except (Failure, subprocess.SubprocessError):
                return

    def stop(self):
        self.stopping.set()
        self.thread.join()


def bring_to_state(session, state, path):
    session.start_viewer()
    if state == "keys":
        session.open_file(path)
        return Pressing(session)
    if state == "open dialog":
        session.show_open_dialog()
    return None


def compositor_dies(viewer, state, seed, path):
    """One session; returns what went wrong, or None."""
    chance = random.Random(seed)
    for attempt in range(ATTEMPTS):
        session = WestonSession(viewer, size=(800, 600))
        try:
            try:
                running = bring_to_state(session, state, path)
            except Failure:
                if attempt + 1 == ATTEMPTS:
                    raise
                continue
            return kill_compositor(session, state, running, chance)
        finally:
            session.close()


def kill_compositor(session, state, running, chance):
    return kill_display(session, session.compositor, state, running, chance,
                        KILLED_WITHIN, naming="Wayland")


def test(viewer):
    sessions = int(sys.argv[2]) if len(sys.argv) > 2 else 12
    seed = random.randrange(1 << 30)
    states = [STATES[number % len(STATES)] for number in range(sessions)]
    with PatternFile(1024 * 1024) as file:
        with concurrent.futures.ProcessPoolExecutor(
                WORKERS, mp_context=multiprocessing.get_context("fork")) \
                as pool:
            faults = [fault for fault in pool.map(
                compositor_dies, [viewer] * sessions, states,
                range(seed, seed + sessions), [file.path] * sessions)
                if fault]
    if faults:
        raise Failure("%d of %d sessions (seed %d): %s" %
                      (len(faults), sessions, seed, "; ".join(faults)))


if __name__ == "__main__":
    run_test(test)
