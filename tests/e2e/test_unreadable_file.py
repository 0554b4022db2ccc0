"""A file that the user may not read: the viewer, run as an unprivileged
user, shows the stop alert "Error Message" and afterwards the help screen
as before. With no window manager to hand the keyboard on, the viewer's
window has it again after every dialog and alert, in any order: the next
Insert, pressed without touching the window, shows the dialog. An alert
takes the keyboard when it appears: Return dismisses it untouched."""

import os

from dialogs import dismiss_alert, open_file, other_windows
from picture import is_help_screen
from scenes import UnreadableFile
from xsession import Failure, XSession, run_test, wait_for


def wait_for_keyboard_back(session, window, after):
    wait_for(lambda: session.keyboard_window() == window,
             "the keyboard back on the viewer's window after " + after)


def insert_without_focusing(session, window):
    """Insert, as a person presses it right after an alert or a dialog;
    Escape then closes the dialog that it shows."""
    session.key("Insert")
    dialog = wait_for(lambda: other_windows(session, window),
                      "the open dialog after Insert")[0]
    wait_for(lambda: session.keyboard_window() == dialog,
             "the keyboard on the open dialog")
    session.wait_for_still_screen("the open dialog to settle")
    session.key("Escape")
    wait_for(lambda: dialog not in session.windows("."),
             "the open dialog to close")


def dismiss_alert_untouched(session, title):
    """Return, as a person presses it once the alert shows, without
    clicking it first."""
    alert = session.wait_for_window("^%s$" % title)
    wait_for(lambda: session.keyboard_window() == alert,
             "the keyboard on the alert " + title)
    session.key("Return")
    session.wait_for_no_window("^%s$" % title)


def test(viewer):
    with UnreadableFile() as (user, path):
        session_with_the_alert(viewer, user, path)


def session_with_the_alert(viewer, user, path):
    session = XSession(viewer, user=user)
    try:
        window = session.start_viewer()
        x, y, width, height = session.geometry(window)
        open_file(session, window, path)
        dismiss_alert(session, "Error Message")
        session.wait_for_picture(
            lambda shot: is_help_screen(shot.region(x, y, width, height),
                                        width, height) is None,
            "the help screen after the alert")
        # The dialog, then the alert.
        wait_for_keyboard_back(session, window, "the dialog and the alert")
        # The dialog alone, cancelled.
        insert_without_focusing(session, window)
        wait_for_keyboard_back(session, window, "the cancelled dialog")
        if user is not None:
            # An alert alone: the screen dump cannot be written into a home
            # folder that its user may not write.
            os.chmod(session.home, 0o500)
            session.key("Print")
            dismiss_alert_untouched(session, "Screen Dump")
            wait_for_keyboard_back(session, window, "the screen dump's alert")
            insert_without_focusing(session, window)
        # The dialog, then the alert, answered without touching either.
        open_file(session, window, path)
        dismiss_alert_untouched(session, "Error Message")
        wait_for_keyboard_back(session, window, "the untouched alert")
        if session.process.poll() is not None:
            raise Failure("the viewer ended")
    finally:
        session.close()


run_test(test)
