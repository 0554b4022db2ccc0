#!/usr/bin/env python3
"""The include-rule check on a small tree with one source in every part: the
tree as the rules draw it passes, and each include that a rule forbids is
caught, so that the check on the real tree cannot pass by looking at
nothing."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_include_rules  # noqa: E402

# One source in each part, with the includes that its part may make.
SOUND_TREE = {
    "platform/interface/View.h": ["<Rect.h>", "<vector>", "<sys/types.h>"],
    "platform/support/Rect.h": [],
    "platform/interface/View.cpp": ["<View.h>", '"WindowState.h"',
                                    '"Host.h"', "<linux/fs.h>",
                                    "<unistd.h>"],
    "platform/private/WindowState.h": ["<Rect.h>", '"Host.h"'],
    "platform/private/Host.h": ["<View.h>"],
    "platform/private/HostTesting.h": ["<View.h>"],
    "platform/private/Instrumentation.h": ["<SupportDefs.h>"],
    "platform/support/SupportDefs.h": ["<cstdint>"],
    "platform/host/windows/QtWindow.h": ["<QWidget>", '"Host.h"'],
    "platform/host/windows/QtWindow.cpp": ['"QtWindow.h"',
                                           "<QtGui/qpainter.h>",
                                           "<xcb/shm.h>",
                                           '"Instrumentation.h"',
                                           '"XShmPresenter.h"'],
    "platform/host/x11/XShmPresenter.h": ["<xcb/xcb.h>", '"FrameBuffer.h"'],
    "platform/private/FrameBuffer.h": ["<SupportDefs.h>"],
    "platform/testing/qt/QtHostTesting.cpp": ['"HostTesting.h"',
                                              "<QApplication>",
                                              '"QtWindow.h"',
                                              '"PlatformTesting.h"'],
    "platform/testing/PlatformTesting.h": ["<Window.h>"],
    "platform/testing/PlatformTesting.cpp": ['"PlatformTesting.h"',
                                             '"HostTesting.h"'],
    "platform/interface/Window.h": ["<View.h>"],
    "image/ViewingParameters.h": ["<SupportDefs.h>"],
    "app/shell/QuilvexView.h": ["<View.h>"],
    "commands/KeyDown.cpp": ['"QuilvexView.h"', '"ViewingParameters.h"',
                             "<cstdio>", "<immintrin.h>"],
}

# A source, an include that its part may not make, and the part named.
FORBIDDEN = [
    ("platform/interface/View.h", '"Host.h"', "(private)"),
    ("platform/interface/View.h", "<QWidget>", "(Qt)"),
    ("platform/interface/View.cpp", '"QtWindow.h"', "(host)"),
    ("platform/interface/View.cpp", "<qwidget.h>", "(Qt)"),
    ("platform/private/Host.h", "<qpa/qplatformnativeinterface.h>", "(Qt)"),
    ("platform/private/Host.h", "<wayland-client.h>",
     "(the display's own libraries)"),
    ("platform/private/WindowState.h", '"QtWindow.h"', "(host)"),
    ("platform/private/WindowState.h", "<X11/Xlib.h>",
     "(the display's own libraries)"),
    ("platform/private/Host.h", '"PlatformTesting.h"', "(testing)"),
    ("platform/host/windows/QtWindow.cpp", '"PlatformTesting.h"',
     "(testing)"),
    ("platform/host/x11/XShmPresenter.h", '"PlatformTesting.h"', "(testing)"),
    ("platform/host/windows/QtWindow.cpp", "<gtest/gtest.h>", "(GoogleTest)"),
    ("platform/testing/qt/QtHostTesting.cpp", "<gtest/gtest.h>",
     "(GoogleTest)"),
    ("platform/testing/qt/QtHostTesting.cpp", "<xcb/xcb.h>",
     "(the display's own libraries)"),
    ("platform/testing/PlatformTesting.cpp", "<QtCore/QObject>", "(Qt)"),
    ("platform/testing/PlatformTesting.cpp", '"QtWindow.h"', "(host)"),
    ("platform/testing/PlatformTesting.cpp", "<gtest/gtest.h>",
     "(GoogleTest)"),
    ("commands/KeyDown.cpp", '"WindowState.h"', "(private)"),
    ("commands/KeyDown.cpp", "<QImage>", "(Qt)"),
    ("app/shell/QuilvexView.h", '"PlatformTesting.h"', "(testing)"),
    ("image/ViewingParameters.h", '"Instrumentation.h"', "(private)"),
    ("image/ViewingParameters.h", "<linux/fs.h>",
     "(the system's own headers)"),
    ("commands/KeyDown.cpp", "<sys/stat.h>", "(the system's own headers)"),
    ("commands/KeyDown.cpp", "<fcntl.h>", "(the system's own headers)"),
    ("app/shell/QuilvexView.h", "<unistd.h>", "(the system's own headers)"),
]


def write_tree(root, extra=None):
    for path, includes in SOUND_TREE.items():
        lines = [f"#include {name}" for name in includes]
        if extra is not None and extra[0] == path:
            lines.append(f"#  include {extra[1]}")
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as source:
            source.write("\n".join(lines) + "\n")


class IncludeRulesTest(unittest.TestCase):
    def test_sound_tree_passes(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root)
            breaks, count = check_include_rules.check(root, set())
            self.assertEqual(breaks, [])
            self.assertEqual(count, len(SOUND_TREE))

    def test_each_forbidden_include_is_caught(self):
        for path, name, part in FORBIDDEN:
            with self.subTest(source=path, include=name), \
                    tempfile.TemporaryDirectory() as root:
                write_tree(root, (path, name))
                breaks, _ = check_include_rules.check(root, set())
                self.assertEqual(len(breaks), 1, breaks)
                self.assertIn(path, breaks[0])
                self.assertIn(part, breaks[0])

    def test_a_known_break_that_is_gone_must_leave_the_list(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root)
            known = {("platform/testing/PlatformTesting.cpp", "Qt")}
            breaks, _ = check_include_rules.check(root, known)
            self.assertEqual(len(breaks), 1, breaks)
            self.assertIn("no longer includes Qt", breaks[0])

    def test_a_part_without_sources_fails(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root)
            for path in ("platform/host/windows/QtWindow.cpp",
                         "platform/host/windows/QtWindow.h",
                         "platform/host/x11/XShmPresenter.h"):
                os.remove(os.path.join(root, path))
            breaks, _ = check_include_rules.check(root, set())
            self.assertEqual(breaks, ["no sources found for: host"])


if __name__ == "__main__":
    unittest.main()
