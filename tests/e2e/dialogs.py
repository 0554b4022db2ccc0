"""Working the viewer's dialogs as a person does: the open dialog takes a
typed path and Return; an alert takes Return for its one button."""

from xsession import wait_for


def other_windows(session, main_window):
    return [w for w in session.windows(".") if w != main_window]


def show_open_dialog(session, main_window):
    """Insert; returns the dialog once it is up and has the keyboard."""
    # Each showing of the dialog is a new native window; one that was just
    # closed may still be listed until it is destroyed.
    wait_for(lambda: not other_windows(session, main_window),
             "no dialog before Insert")
    session.focus(main_window)
    session.key("Insert")
    dialog = wait_for(lambda: other_windows(session, main_window),
                      "the open dialog")[0]
    session.focus(dialog)
    # The dialog lists its folder while it opens; keys wait until it has
    # settled, as a person's would.
    session.wait_for_still_screen("the open dialog to settle")
    return dialog


def close_dialog_with(session, dialog, key):
    session.key(key)
    session.wait_for_picture(lambda shot: dialog not in session.windows("."),
                             "the open dialog to close")


def open_file(session, main_window, path):
    """Insert, then the path typed into the dialog and Return; waits until
    the dialog has gone."""
    dialog = show_open_dialog(session, main_window)
    session.type(path)
    session.wait_for_still_screen("the typed path")
    close_dialog_with(session, dialog, "Return")


def cancel_open(session, main_window):
    """Insert, then Escape in the dialog; waits until the dialog has gone."""
    close_dialog_with(session, show_open_dialog(session, main_window),
                      "Escape")


def dismiss_alert(session, title):
    alert = session.wait_for_window("^%s$" % title)
    session.focus(alert)
    session.key("Return")
    session.wait_for_no_window("^%s$" % title)
