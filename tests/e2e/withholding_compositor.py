"""A Wayland compositor that never lets go of a buffer shown on a
sub-surface: a proxy between the viewer and a real compositor that passes
every message both ways, except the wl_buffer.release events of buffers
that were attached to a sub-surface. The protocol allows a compositor to
keep a buffer as long as it likes; a client that waits for a release
without an end never draws again under this one. Qt's own surfaces are
left alone: they are released as the real compositor does.

It reads the wire as the protocol lays it out: each message is an object
id and a word of its size (high half) and opcode (low half), then its
arguments; file descriptors come beside the bytes."""

import array
import os
import selectors
import socket
import struct
import threading

DISPLAY_ID = 1
GET_REGISTRY = 1
DELETE_ID = 1
BIND = 0
GET_SUBSURFACE = 1
ATTACH = 1
RELEASE = 0
MOST_FDS = 28


class WithholdingCompositor:
    """Listens on a socket of its own, and for each client that connects
    opens a connection to the real compositor's socket."""

    def __init__(self, real_socket, own_socket):
        self.real_socket = real_socket
        self.path = own_socket
        self.withheld = 0
        self._lock = threading.Lock()
        self._listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._listener.bind(own_socket)
        os.chmod(own_socket, 0o777)
        self._listener.listen(8)
        self._stopping = threading.Event()
        self._thread = threading.Thread(target=self._accept, daemon=True)
        self._thread.start()

    def close(self):
        self._stopping.set()
        self._listener.close()
        self._thread.join(timeout=10)
        if os.path.exists(self.path):
            os.remove(self.path)

    def _accept(self):
        while not self._stopping.is_set():
            try:
                client, _ = self._listener.accept()
            except OSError:
                return
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            server.connect(self.real_socket)
            threading.Thread(target=_Connection(self, client, server).run,
                             daemon=True).start()


class _Connection:
    def __init__(self, proxy, client, server):
        self.proxy = proxy
        self.client = client
        self.server = server
        self.registries = set()
        self.subcompositors = set()
        self.subsurfaces = set()
        self.withheld = set()
        self.requests = b""
        self.events = b""

    def run(self):
        selector = selectors.DefaultSelector()
        selector.register(self.client, selectors.EVENT_READ, self._request)
        selector.register(self.server, selectors.EVENT_READ, self._event)
        try:
            while True:
                for key, _ in selector.select():
                    if not key.data():
                        return
        finally:
            self.client.close()
            self.server.close()

    @staticmethod
    def _receive(sock):
        fds = array.array("i")
        data, ancillary, _, _ = sock.recvmsg(
            65536, socket.CMSG_SPACE(MOST_FDS * fds.itemsize))
        for level, kind, payload in ancillary:
            if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
                fds.frombytes(payload[:len(payload) -
                                      len(payload) % fds.itemsize])
        return data, list(fds)

    @staticmethod
    def _send(sock, data, fds):
        if fds:
            socket.send_fds(sock, [data], fds)
        elif data:
            sock.sendall(data)
        for fd in fds:
            os.close(fd)

    def _request(self):
        data, fds = self._receive(self.client)
        if not data:
            return False
        self.requests += data
        for sender, opcode, arguments in _messages(self, "requests"):
            self._track(sender, opcode, arguments)
        # Requests pass unchanged, as they came.
        self._send(self.server, data, fds)
        return True

    def _event(self):
        data, fds = self._receive(self.server)
        if not data:
            return False
        self.events += data
        passed = b""
        for sender, opcode, arguments in _messages(self, "events"):
            if sender == DISPLAY_ID and opcode == DELETE_ID:
                gone = struct.unpack_from("<I", arguments)[0]
                for ids in (self.registries, self.subcompositors,
                            self.subsurfaces, self.withheld):
                    ids.discard(gone)
            if sender in self.withheld and opcode == RELEASE:
                with self.proxy._lock:
                    self.proxy.withheld += 1
                continue
            passed += _message(sender, opcode, arguments)
        # Descriptors travel with the first bytes after them: a release
        # carries none.
        self._send(self.client, passed, fds)
        return True

    def _track(self, sender, opcode, arguments):
        if sender == DISPLAY_ID and opcode == GET_REGISTRY:
            self.registries.add(struct.unpack_from("<I", arguments)[0])
        elif sender in self.registries and opcode == BIND:
            length = struct.unpack_from("<I", arguments, 4)[0]
            interface = arguments[8:8 + length - 1].decode()
            new_id = struct.unpack_from("<I", arguments,
                                        8 + _padded(length) + 4)[0]
            if interface == "wl_subcompositor":
                self.subcompositors.add(new_id)
        elif sender in self.subcompositors and opcode == GET_SUBSURFACE:
            self.subsurfaces.add(struct.unpack_from("<I", arguments, 4)[0])
        elif sender in self.subsurfaces and opcode == ATTACH:
            buffer = struct.unpack_from("<I", arguments)[0]
            if buffer != 0:
                self.withheld.add(buffer)


def _padded(length):
    return (length + 3) & ~3


def _messages(connection, which):
    """The whole messages at the start of the connection's bytes, which are
    taken off; what is left is the start of the next message."""
    data = getattr(connection, which)
    offset = 0
    while len(data) - offset >= 8:
        sender, word = struct.unpack_from("<II", data, offset)
        size = word >> 16
        if size < 8 or len(data) - offset < size:
            break
        yield sender, word & 0xFFFF, data[offset + 8:offset + size]
        offset += size
    setattr(connection, which, data[offset:])


def _message(sender, opcode, arguments):
    return struct.pack("<II", sender, ((8 + len(arguments)) << 16) | opcode) \
        + arguments
