"""A small HTTP proxy on 127.0.0.1 in front of a real CalDAV server, which
passes every request on unchanged unless a case sets `fault`: then it can
refuse, answer with a status of its own, wait, answer far too much, spoil one
item of an answer, or cut the connection half way through an answer.

It also asks for the user's password in front of a server that has no login
of its own, and keeps the list of requests it saw, for the cases that count
them or kill the client at the n-th one.
"""

import http.client
import re
import socket
import socketserver
import threading
import time
from http.server import BaseHTTPRequestHandler

from servers import basic_auth

HOP_BY_HOP = {"connection", "keep-alive", "transfer-encoding", "te", "trailer", "upgrade",
              "proxy-authorization", "proxy-authenticate", "content-length"}


class Request:
    def __init__(self, method, path, headers, body, number):
        self.method = method
        self.path = path
        self.headers = headers
        self.body = body
        self.number = number  # 1 for the first request the proxy saw

    def header(self, name):
        return self.headers.get(name)


# What a fault hook returns for a request: None passes it on as it is.
class Answer:
    """Answer with this status and body, never reaching the server."""

    def __init__(self, status, body=b"", headers=None):
        self.status, self.body, self.headers = status, body, headers or {}


class Delay:
    """Wait this long before the answer (headers included), then pass on."""

    def __init__(self, seconds):
        self.seconds = seconds


class Huge:
    """A 207 answer of this many bytes, sent as fast as the client takes it:
    with its length said up front, or in chunks with no length to go by."""

    def __init__(self, size, chunked=False):
        self.size, self.chunked = size, chunked


class Cut:
    """Pass on, then send the headers and only half of the body, and close."""


class Drop:
    """Close the connection without any answer."""


class Lost:
    """Pass on, then close without an answer: the server did the work, the
    client never hears of it."""


class Spoil:
    """Pass on, then replace the calendar data of the item at `href` with text
    that is not iCalendar."""

    BROKEN = "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:spoilt\r\nDUE;VALUE=DATE:2026-99-99\r\nSUMMARY\r\n"

    def __init__(self, href):
        self.href = href


class Before:
    """Run `action` (the other device's change, a kill), then pass on."""

    def __init__(self, action):
        self.action = action


class _Server(socketserver.ThreadingMixIn, socketserver.TCPServer):
    allow_reuse_address = True
    daemon_threads = True


class Proxy:
    def __init__(self, upstream_port, require_password=None):
        self.upstream_port = upstream_port
        # (user, password) the proxy checks itself, or None to leave it to the server.
        self.require_password = require_password
        self.fault = None  # a function Request -> None | Answer | Delay | ...
        self.requests = []
        self.lock = threading.Lock()
        self.server = None
        self.port = None
        self.stopping = threading.Event()

    @property
    def base(self):
        return f"http://127.0.0.1:{self.port}"

    def start(self):
        proxy = self

        class Handler(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def handle_one_request(self):
                try:
                    super().handle_one_request()
                except (BrokenPipeError, ConnectionResetError):
                    self.close_connection = True

            def __getattr__(self, name):
                if name.startswith("do_"):
                    return self.relay
                raise AttributeError(name)

            def relay(self):
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length) if length else b""
                with proxy.lock:
                    request = Request(self.command, self.path, self.headers, body, len(proxy.requests) + 1)
                    proxy.requests.append(request)
                if proxy.require_password and self.headers.get("Authorization") != basic_auth(*proxy.require_password):
                    return self.answer(401, b"login needed", {"WWW-Authenticate": 'Basic realm="tasks"'})
                action = proxy.fault(request) if proxy.fault else None
                if isinstance(action, Answer):
                    return self.answer(action.status, action.body, action.headers)
                if isinstance(action, Drop):
                    self.close_connection = True
                    return
                if isinstance(action, Huge):
                    return self.huge(action.size, action.chunked)
                if isinstance(action, Delay):
                    proxy.stopping.wait(action.seconds)
                if isinstance(action, Before):
                    action.action()
                status, headers, data = proxy.forward(request)
                if isinstance(action, Lost):
                    self.close_connection = True
                    self.connection.shutdown(socket.SHUT_RDWR)
                    return
                if isinstance(action, Spoil):
                    data = spoil(data, action.href)
                if isinstance(action, Cut):
                    self.send_response(status)
                    for name, value in headers:
                        self.send_header(name, value)
                    self.send_header("Content-Length", str(len(data)))
                    self.end_headers()
                    self.wfile.write(data[: len(data) // 2])
                    self.wfile.flush()
                    self.close_connection = True
                    self.connection.shutdown(socket.SHUT_RDWR)
                    return
                self.answer(status, data, dict(headers))

            def answer(self, status, body, headers):
                self.send_response(status)
                for name, value in headers.items():
                    self.send_header(name, value)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                if self.command != "HEAD":
                    self.wfile.write(body)

            def huge(self, size, chunked):
                # Well-formed: a client without a bound that read it all would
                # find a collection with nothing in it, the most harmful answer.
                head = b'<?xml version="1.0" encoding="utf-8"?>\n<multistatus xmlns="DAV:"><!-- '
                tail = b" --></multistatus>\n"
                self.send_response(207)
                self.send_header("Content-Type", "application/xml; charset=utf-8")
                if chunked:
                    self.send_header("Transfer-Encoding", "chunked")
                else:
                    self.send_header("Content-Length", str(size))
                self.end_headers()

                def send(piece):
                    if chunked:
                        self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
                    else:
                        self.wfile.write(piece)
                filler = b"x" * (1 << 20)
                left = size - len(head) - len(tail)
                try:
                    send(head)
                    while left > 0 and not proxy.stopping.is_set():
                        send(filler[:left])
                        left -= min(left, len(filler))
                    send(tail)
                    if chunked:
                        self.wfile.write(b"0\r\n\r\n")
                except OSError:
                    pass
                self.close_connection = True

        self.server = _Server(("127.0.0.1", self.port or 0), Handler)
        self.port = self.server.server_address[1]
        self.stopping.clear()
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def forward(self, request):
        connection = http.client.HTTPConnection("127.0.0.1", self.upstream_port, timeout=60)
        headers = {k: v for k, v in request.headers.items() if k.lower() not in HOP_BY_HOP}
        headers["Host"] = f"127.0.0.1:{self.upstream_port}"
        # Plain answers, so that a fault can change what they say.
        headers = {k: v for k, v in headers.items() if k.lower() != "accept-encoding"}
        if self.require_password:
            headers.pop("Authorization", None)
        try:
            connection.request(request.method, request.path, body=request.body or None, headers=headers)
            response = connection.getresponse()
            data = response.read()
            kept = [(k, v) for k, v in response.getheaders() if k.lower() not in HOP_BY_HOP]
            # The server's own address in a Location is the proxy's to the client.
            kept = [(k, v.replace(f"127.0.0.1:{self.upstream_port}", f"127.0.0.1:{self.port}")
                     .replace(f"localhost:{self.upstream_port}", f"127.0.0.1:{self.port}")) for k, v in kept]
            return response.status, kept, data
        finally:
            connection.close()

    def stop(self):
        """Closes the port: the server is down until start() opens it again."""
        self.stopping.set()
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.server = None

    def clear(self):
        self.fault = None
        with self.lock:
            self.requests = []


_RESPONSE = re.compile(rb"<(?:[\w-]+:)?response\b.*?</(?:[\w-]+:)?response>", re.S)
_DATA = re.compile(rb"(<(?:[\w-]+:)?calendar-data\b[^>]*>)(.*?)(</(?:[\w-]+:)?calendar-data>)", re.S)


def spoil(data, href):
    """The answer with the calendar data of `href`'s response replaced."""
    target = href.encode()

    def one(match):
        block = match.group(0)
        if target not in block:
            return block
        return _DATA.sub(lambda m: m.group(1) + Spoil.BROKEN.encode() + m.group(3), block)

    return _RESPONSE.sub(one, data)


def wait_for(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.05)
    return False
