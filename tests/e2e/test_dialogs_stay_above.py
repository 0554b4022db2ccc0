"""The open dialog and the alerts belong to the viewer's window. On X each
is transient for it, so that a window manager keeps it above the viewer and
moves it along. Under weston a click on the viewer, with the dialog or an
alert up, leaves that above the viewer and with the keyboard: the typed
path still reaches the dialog, Return still reaches the alert, and the
viewer shows its help screen again afterwards. The alert is the stop alert
for a file that the viewer's user may not read.

usage: test_dialogs_stay_above.py <viewer> x|weston"""

import os
import re
import sys

from dialogs import dismiss_alert, other_windows, show_open_dialog
from picture import is_help_screen
from scenes import UnreadableFile
from westonsession import WestonSession, content_outside, find_help_screen
from xsession import Failure, XSession, run_test, wait_for


def transient_for(session, window):
    """The window that the X window is transient for, as a number."""
    answer = session.run("xprop", "-id", window, "WM_TRANSIENT_FOR")
    found = re.search(r"window id # (0x[0-9a-f]+)", answer)
    return int(found.group(1), 16) if found else None


def on_x(viewer, user, path):
    session = XSession(viewer, user=user)
    try:
        window = session.start_viewer()
        dialog = show_open_dialog(session, window)
        if transient_for(session, dialog) != int(window):
            raise Failure("the open dialog is transient for %s, not for the "
                          "viewer's window %s" %
                          (transient_for(session, dialog), window))
        session.type(path)
        session.wait_for_still_screen("the typed path")
        session.key("Return")
        alert = session.wait_for_window("^Error Message$")
        if transient_for(session, alert) != int(window):
            raise Failure("the alert is transient for %s, not for the "
                          "viewer's window %s" %
                          (transient_for(session, alert), window))
        dismiss_alert(session, "Error Message")
        wait_for(lambda: not other_windows(session, window),
                 "no window but the viewer's")
    finally:
        session.close()


def shows_stop_icon(shot):
    """The stop alert's icon, a red disc, is on screen: nothing else that
    these sessions show is red."""
    red = sum(1 for r, g, b in zip(shot.pixels[0::3], shot.pixels[1::3],
                                   shot.pixels[2::3])
              if r > 180 and g < 80 and b < 80)
    return red >= 200


def uncovered_share(viewer_alone, shown, after, window, size):
    """Of the viewer's pixels that the dialog or alert covered in shown, the
    share that after shows as the viewer alone shows them."""
    x, y = window
    width, height = size
    covered = uncovered = 0
    for row in range(y, y + height):
        alone = viewer_alone.region(x, row, width, 1)
        before = shown.region(x, row, width, 1)
        if alone == before:
            continue
        now = after.region(x, row, width, 1)
        for byte in range(0, width * 3, 3):
            if alone[byte:byte + 3] != before[byte:byte + 3]:
                covered += 1
                if now[byte:byte + 3] == alone[byte:byte + 3]:
                    uncovered += 1
    return uncovered / covered if covered else 0.0


def stays_above_after_click(session, window, viewer_alone, covered, what,
                            shown=None):
    """Waits until the dialog or alert has settled over the viewer (until
    the screen is no longer the covered picture, or until it passes the
    shown check), clicks on the viewer beside it, and checks that the
    viewer did not come over it: the pixels that it covered do not show the
    viewer's own picture again. They may change otherwise: weston may give
    the dialog the keyboard only after it has shown, or at the click, and
    its title bar then turns from inactive to active."""
    session.wait_for_picture(
        shown or (lambda shot: shot.pixels != covered.pixels),
        what + " to show")
    session.wait_for_still_screen(what + " to settle")
    shown = session.screenshot()
    point = content_outside(covered, shown, window, (641, 371))
    if point is None:
        raise Failure(what + " covers the whole viewer")
    session.click(*point)
    session.wait_for_still_screen("the click on the viewer")
    if uncovered_share(viewer_alone, shown, session.screenshot(), window,
                       (641, 371)) > 0.5:
        raise Failure("a click on the viewer put it over " + what)


def on_weston(viewer, user, path):
    session = WestonSession(viewer, user=user)
    try:
        window = session.start_viewer()
        help_shown = session.screenshot()
        session.key("Insert")
        stays_above_after_click(session, window, help_shown, help_shown,
                                "the open dialog")
        session.type(path)
        session.wait_for_still_screen("the typed path")
        with_dialog = session.screenshot()
        session.key("Return")
        # A slow viewer may still be taking the typed keys when the screen
        # first looks still, so the alert is told by its icon.
        stays_above_after_click(session, window, help_shown, with_dialog,
                                "the alert", shown=shows_stop_icon)
        session.key("Return")
        x, y = window
        session.wait_for_picture(
            lambda shot: find_help_screen(shot) == window and is_help_screen(
                shot.region(x, y, 641, 371), 641, 371) is None,
            "the help screen after the alert")
    finally:
        session.close()


def test(viewer):
    with UnreadableFile() as (user, path):
        {"x": on_x, "weston": on_weston}[sys.argv[2]](viewer, user, path)


run_test(test)
