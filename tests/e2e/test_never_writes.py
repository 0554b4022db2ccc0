"""The viewer writes nothing: a whole session of opens, keys, resizes, the
dialog and Delete, run as a user who could write the files it views, leaves
those files as they were and creates no file anywhere that user may write.
A viewer ended by SIGTERM writes nothing either, nor one started without a
runtime folder."""

import hashlib
import os
import pwd
import signal
import tempfile

from dialogs import cancel_open, open_file
from picture import pattern
from xsession import Failure, XSession, run_test, wait_for

USER = "nobody"
WRITABLE_PLACES = ["/tmp", "/var/tmp", "/dev/shm"]


def fingerprint(path):
    with open(path, "rb") as data:
        digest = hashlib.sha256(data.read()).hexdigest()
    status = os.stat(path)
    return digest, status.st_mtime_ns, status.st_size


def files_written_since(places, uid, since):
    """Every file or folder of the user changed after the moment. The
    scratch folders of end-to-end tests running beside this one are left
    out: their own home folders are made for the same user. So are file
    systems mounted inside a place, which may be gone or stalled (a FUSE
    mount whose server died answers every call with an error), and entries
    that vanish or cannot be asked while the walk passes."""
    found = []
    for place in places:
        device = os.lstat(place).st_dev
        for folder, folders, files in os.walk(place):
            folders[:] = [name for name in folders
                          if not name.startswith("quilvex-e2e-")]
            kept = []
            for name in folders + files:
                path = os.path.join(folder, name)
                try:
                    status = os.lstat(path)
                except OSError:
                    continue
                if name in folders and status.st_dev == device:
                    kept.append(name)
                if status.st_uid == uid and status.st_mtime_ns > since:
                    found.append(path)
            folders[:] = kept
    return found


def session_uid():
    return pwd.getpwnam(USER).pw_uid if os.geteuid() == 0 else os.geteuid()


def session_of_use(viewer, files, start):
    session = XSession(viewer, user=USER if os.geteuid() == 0 else None)
    try:
        window = session.start_viewer()
        open_file(session, window, files[0])
        session.focus(window)
        for key in ["End", "Up", "Prior", "period", "3", "v", "Home"]:
            session.key(key)
        session.resize(window, 900, 600)
        open_file(session, window, files[1])
        session.focus(window)
        session.key("4", "Next", "Delete")
        cancel_open(session, window)
        open_file(session, window, files[0])
        session.focus(window)
        session.key("alt+w")
        session.wait_for_exit()
        written = files_written_since([session.home, session.runtime],
                                      session_uid(), start)
        if written:
            raise Failure("the viewer wrote: %s" % written)
    finally:
        session.close()


def terminated_session(viewer, files):
    session = XSession(viewer)
    try:
        window = session.start_viewer()
        open_file(session, window, files[0])
        session.process.send_signal(signal.SIGTERM)
        status = session.process.wait(timeout=30)
        if status not in (0, -signal.SIGTERM):
            raise Failure("SIGTERM ended the viewer with status %d" % status)
        left = os.listdir(session.home)
        if left:
            raise Failure("files left in the home folder: %s" % left)
    finally:
        session.close()


def sessions_without_runtime_folder(viewer):
    """Qt makes a runtime folder of its own in the temporary folder when
    XDG_RUNTIME_DIR is unset or names a folder that others may enter, and
    the named folder when it is missing; the session's home stands for the
    temporary folder here."""
    for runtime in (None, "missing", "shared"):
        session = XSession(viewer, user=USER if os.geteuid() == 0 else None)
        try:
            session.environment["TMPDIR"] = session.home
            if runtime is None:
                del session.environment["XDG_RUNTIME_DIR"]
            else:
                session.environment["XDG_RUNTIME_DIR"] = os.path.join(
                    session.home, runtime)
            if runtime == "shared":
                os.chmod(session.runtime, 0o755)
                os.rename(session.runtime, os.path.join(session.home,
                                                        runtime))
            window = session.start_viewer()
            cancel_open(session, window)
            session.focus(window)
            session.key("alt+w")
            session.wait_for_exit()
            made = [name for name in os.listdir(session.home)
                    if name != "shared"]
            if made:
                raise Failure("with XDG_RUNTIME_DIR %s the viewer made: %s"
                              % (runtime or "unset", made))
        finally:
            session.close()


def viewed_files():
    """Two files of pattern bytes in a folder of their own, owned by the
    session's user, who could write them; returns the folder and the files."""
    folder = tempfile.mkdtemp(prefix="quilvex-e2e-writes-")
    os.chmod(folder, 0o755)
    files = []
    for number in range(2):
        path = os.path.join(folder, "view%d.raw" % number)
        with open(path, "wb") as out:
            out.write(pattern(1 << 20, seed=number + 3))
        files.append(path)
    if os.geteuid() == 0:
        for path in [folder] + files:
            os.chown(path, session_uid(), pwd.getpwnam(USER).pw_gid)
    return folder, files


def test(viewer):
    folder, files = viewed_files()
    uid = session_uid()
    before = {path: fingerprint(path) for path in files}
    start = max(os.stat(path).st_mtime_ns for path in files)

    try:
        session_of_use(viewer, files, start)
        for path in files:
            if fingerprint(path) != before[path]:
                raise Failure("the viewer changed " + path)
        written = files_written_since(WRITABLE_PLACES + [folder], uid, start)
        if written:
            raise Failure("the viewer wrote: %s" % written)
        terminated_session(viewer, files)
        sessions_without_runtime_folder(viewer)
        for path in files:
            if fingerprint(path) != before[path]:
                raise Failure("the viewer changed " + path)
    finally:
        for path in files:
            os.remove(path)
        os.rmdir(folder)


if __name__ == "__main__":
    run_test(test)
