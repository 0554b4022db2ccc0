"""Runs a test program on a private Xvfb, as a Qt program on X, and exits
with its status.

usage: run_on_xvfb.py <program> [arguments...]"""

import os
import subprocess
import sys

from xsession import XServer


def main():
    server = XServer()
    try:
        environment = dict(os.environ, DISPLAY=server.display,
                           QT_QPA_PLATFORM="xcb")
        environment.pop("WAYLAND_DISPLAY", None)
        status = subprocess.run(sys.argv[1:], env=environment).returncode
    finally:
        server.close()
    sys.exit(status)


main()
