"""The open dialog never holds the viewer while it lists a folder whose
entries' status comes slowly (250 ms each, as from a slow network file
system; a file system of the test's own). While the dialog lists it, Escape
and the dialog's close box close the dialog at once, Insert shows it again at
once, and Alt+W ends the viewer at once. After the dialog has closed, no
entry that had already been asked about is asked about again: nothing goes
on judging the entries. The times measured are printed."""

import os
import time

from close_box import press_close_box
from dialogs import other_windows
from slow_mount import SlowMount
from xsession import Failure, XSession, run_test, wait_for

# A response takes well under a second, a sanitizer's build on a loaded
# machine included; held by the listing, the viewer took half a minute.
RESPONSE_DEADLINE = 5.0
# The questions about the entries that the listing is asking about as the
# dialog closes may still be answered this long after.
QUESTIONS_IN_FLIGHT = 2.0
# So many status questions, once the dialog shows, mean it is listing; and
# so many more after it has closed, that the listing went on meanwhile.
LISTING = 8


def timed(action, condition, what):
    """Runs the action and waits for the condition, and returns the seconds
    between; a condition that does not come within the deadline fails."""
    start = time.monotonic()
    action()
    result = wait_for(condition, what, RESPONSE_DEADLINE)
    took = time.monotonic() - start
    print("%s: %.2f s" % (what, took))
    return result


def show_dialog(session, window, mount, what):
    asked = len(mount.questions())
    session.focus(window)
    dialog = timed(lambda: session.key("Insert"),
                   lambda: other_windows(session, window), what)[0]
    wait_for(lambda: len(mount.questions()) >= asked + LISTING,
             "the dialog to list the slow folder")
    session.focus(dialog)
    return dialog


def listing_goes_on(mount):
    asked = len(mount.questions())
    wait_for(lambda: len(mount.questions()) >= asked + LISTING,
             "the listing to go on")


def asked_again(mount, closed, ending):
    """The entries asked about again after the dialog closed, questions in
    flight aside: those behind the entry that the listing had reached. The
    listing goes on through the folder in its order, each entry once."""
    before = [path for when, path in mount.questions() if when < closed]
    reached = max(before)
    return sorted({path for when, path in mount.questions()
                   if closed + QUESTIONS_IN_FLIGHT < when < ending
                   and path < reached})


def test(viewer):
    # Mounting a file system of one's own takes root here.
    if os.geteuid() != 0:
        print("the slow file system needs root; the test is left out")
        return
    with SlowMount() as mount:
        session = XSession(viewer)
        try:
            # The dialog first opens in the viewer's folder.
            window = session.start_viewer(os.path.join(mount.folder, "slow"))
            dialog = show_dialog(session, window, mount, "Insert")
            timed(lambda: session.key("Escape"),
                  lambda: dialog not in session.windows("."),
                  "Escape while the dialog lists")
            listing_goes_on(mount)
            dialog = show_dialog(session, window, mount, "the second Insert")
            closed = time.monotonic()
            timed(lambda: press_close_box(session.display, dialog),
                  lambda: dialog not in session.windows("."),
                  "the close box while the dialog lists")
            listing_goes_on(mount)
            wait_for(lambda: time.monotonic() > closed + 2 *
                     QUESTIONS_IN_FLIGHT, "questions in flight to end")
            session.focus(window)
            ending = time.monotonic()
            timed(lambda: session.key("alt+w"),
                  lambda: not session.windows("."),
                  "Alt+W after the dialog listed")
            again = asked_again(mount, closed, ending)
            if again:
                raise Failure("after the dialog closed, %d entries were asked "
                              "about again, such as %s"
                              % (len(again), again[0]))
            session.wait_for_exit()
        except Failure as failure:
            raise Failure("%s; the viewer said: %s"
                          % (failure, session.viewer_errors()))
        finally:
            session.close()


run_test(test)
