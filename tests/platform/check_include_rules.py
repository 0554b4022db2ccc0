#!/usr/bin/env python3
"""Fails when a folder of the layer or of the program includes a header that
it may not, by the rules that platform/README.md draws.

Each source is put in a part by its folder, and each header it includes in a
part by where the header lives (or, for headers outside the tree, by its
spelling); the table below says which parts each part may include.
"""
import os
import re
import sys

KITS = ("app", "interface", "storage", "support", "tracker")
PROGRAM = ("image", "commands", "datafile", "app")

# Parts that live outside the tree, told by the spelling of the include.
OUTSIDE_PARTS = [
    # <QtCore/...>, <QImage>, <Qt>, <qimage.h>, <qpa/...> are Qt's spellings.
    ("Qt",
     re.compile(r"^(Qt[A-Za-z]*/|Q[A-Za-z]+$|Qt$|q[a-z0-9_]+\.h$|qpa/)")),
    ("the display's own libraries", re.compile(r"^(xcb/|X11/|wayland-)")),
    ("GoogleTest", re.compile(r"^(gtest|gmock)/")),
    # The system's own interfaces beside the standard library: Linux's and
    # POSIX's headers.
    ("the system's own headers",
     re.compile(r"^(linux/|asm/|sys/|(fcntl|unistd|poll|pthread|dirent|dlfcn"
                r"|spawn|termios)\.h$)")),
]

# What each part may include besides the standard library. A kit's header
# is what the program sees, so it names only other kits; the kits' sources
# work through the private core, and only the host talks to Qt and the
# display. The program reaches the system only through the kits, so that it
# would build on the real platform with the real kits. The seam drives the host through the host-testing
# interface in private/, so it needs no Qt, no host header and no test
# framework; the seam's Qt side (testing/qt/) implements that interface on
# the host, and so sees the host and Qt, but not the display's libraries.
SYSTEM = "the system's own headers"
ALLOWED = {
    "kit header": {"kit header", SYSTEM},
    "kit source": {"kit header", "private", SYSTEM},
    "private": {"kit header", "private", SYSTEM},
    "host": {"kit header", "private", "host", "Qt",
             "the display's own libraries", SYSTEM},
    "testing": {"kit header", "private", "testing", SYSTEM},
    "seam's Qt side": {"kit header", "private", "testing", "host", "Qt",
                       SYSTEM},
    "program": {"kit header", "program"},
}

# A source and a part that it includes against the rules, on its way out;
# each must still be so, so that the list only shrinks. None is left.
KNOWN_BREAKS = set()

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_ENDINGS = (".h", ".cpp")


def part_of_source(relative):
    folders = relative.split("/")
    if folders[0] == "platform":
        if folders[1] in KITS:
            return "kit header" if relative.endswith(".h") else "kit source"
        if folders[1] == "testing" and folders[2] == "qt":
            return "seam's Qt side"
        if folders[1] in ("private", "host", "testing"):
            return folders[1]
        return None
    if folders[0] in PROGRAM:
        return "program"
    return None


def sources(root):
    for top in ("platform",) + PROGRAM:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if name.endswith(SOURCE_ENDINGS):
                    path = os.path.join(folder, name)
                    yield os.path.relpath(path, root)


def check(root, known_breaks):
    """The includes against the rules, one line each, and how many sources
    were checked."""
    checked = [(path, part_of_source(path)) for path in sources(root)]
    checked = [(path, part) for path, part in checked if part is not None]
    # Every header of the layer and the program has a name of its own, so a
    # name tells where it lives.
    part_of_header = {os.path.basename(path): part
                      for path, part in checked if path.endswith(".h")}

    # A part without sources is a folder that moved: its rule would pass
    # without looking at anything.
    missing = [part for part in ALLOWED
               if not any(p == part for _, p in checked)]
    if missing:
        return ["no sources found for: " + ", ".join(missing)], len(checked)

    breaks = []
    seen_known = set()
    for path, part in checked:
        with open(os.path.join(root, path), encoding="utf-8") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if match is None:
                    continue
                name = match.group(2)
                included = part_of_header.get(os.path.basename(name))
                if included is None:
                    included = next((outside for outside, spelling
                                     in OUTSIDE_PARTS
                                     if spelling.match(name)), None)
                if included is None:
                    continue
                if included in ALLOWED[part]:
                    continue
                if (path, included) in known_breaks:
                    seen_known.add((path, included))
                    continue
                breaks.append(f"{path}:{number}: {part} includes {name} "
                              f"({included})")

    for path, included in sorted(set(known_breaks) - seen_known):
        breaks.append(f"{path}: no longer includes {included}: take it off "
                      "the known breaks")
    return breaks, len(checked)


def main(root):
    breaks, count = check(root, KNOWN_BREAKS)
    if breaks:
        print("\n".join(breaks), file=sys.stderr)
        sys.exit(f"{len(breaks)} include(s) against the layer's rules")
    print(f"{count} sources follow the layer's include rules")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: check_include_rules.py SOURCE_ROOT")
    main(sys.argv[1])
