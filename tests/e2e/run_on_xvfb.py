"""Runs a test program on a private Xvfb, as a Qt program on X, and exits
with its status.

usage: run_on_xvfb.py <program> [arguments...]"""

import os
import subprocess
import sys
import tempfile

from xsession import XServer


def main():
    # Qt on X makes a runtime folder of the user's in the temporary folder
    # when it is given none, and leaves it there; the program gets one of
    # its own, removed with the server.
    with tempfile.TemporaryDirectory(prefix="quilvex-runtime-") as runtime:
        server = XServer()
        try:
            environment = dict(os.environ, DISPLAY=server.display,
                               QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime)
            environment.pop("WAYLAND_DISPLAY", None)
            status = subprocess.run(sys.argv[1:], env=environment).returncode
        finally:
            server.close()
    sys.exit(status)


main()
