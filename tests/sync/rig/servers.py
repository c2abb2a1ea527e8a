"""The CalDAV servers the end-to-end sync tests run against, each started on
127.0.0.1 on a free port in a folder of its own, with a user and a password,
and stopped at the end. Mirelan always reaches a server through the proxy
(proxy.py), which passes everything on unless a case asks it for a fault;
the other device (device.py) talks to the server itself.

A server that does not come up raises: the test fails, it is never skipped.
"""

import base64
import os
import signal
import socket
import subprocess
import time
import urllib.error
import urllib.request

USER = "mika"
PASSWORD = "s3cret-Pa55word"


class ServerError(Exception):
    pass


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def listens_on(pid, port):
    """Whether the process `pid` itself holds the listening socket of
    127.0.0.1:port: a port chosen free and released can be taken by another
    process before the server binds it, and the test must not talk to that one."""
    wanted = f"0100007F:{port:04X}"
    inodes = set()
    try:
        with open("/proc/net/tcp") as f:
            for line in f.readlines()[1:]:
                fields = line.split()
                if fields[1] == wanted and fields[3] == "0A":  # LISTEN
                    inodes.add(fields[9])
        for fd in os.listdir(f"/proc/{pid}/fd"):
            try:
                link = os.readlink(f"/proc/{pid}/fd/{fd}")
            except OSError:
                continue
            if link.startswith("socket:[") and link[8:-1] in inodes:
                return True
    except OSError:
        pass
    return False


def basic_auth(user, password):
    return "Basic " + base64.b64encode(f"{user}:{password}".encode()).decode()


class Server:
    """Common to both: the process, its log, the wait until it answers."""

    name = ""
    # Whether the server checks the password itself; Xandikos has no login of
    # its own, so the proxy in front of it asks for one instead.
    checks_password = True

    def __init__(self, top):
        self.top = os.path.join(top, self.name)
        os.makedirs(self.top)
        self.port = free_port()
        self.proc = None
        self.log_path = os.path.join(self.top, "server.log")

    @property
    def base(self):
        return f"http://127.0.0.1:{self.port}"

    def command(self):
        raise NotImplementedError

    def start(self, timeout=60, tries=5):
        """Starts the server on a free port; one whose port another process
        took first is started again on another."""
        for attempt in range(tries):
            if attempt:
                self.port = free_port()
            if self._start_once(timeout):
                return
        raise ServerError(f"{self.name} lost its port to another process {tries} times:\n" + self.log_text())

    def _start_once(self, timeout):
        """True once the server answers on its port; False when another
        process has that port."""
        self.log = open(self.log_path, "w")
        try:
            self.proc = subprocess.Popen(self.command(), stdout=self.log, stderr=subprocess.STDOUT,
                                         start_new_session=True, cwd=self.top)
        except OSError as e:
            raise ServerError(f"{self.name} cannot be started: {e}")
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                if "already in use" in self.log_text():
                    self.log.close()
                    return False
                raise ServerError(f"{self.name} exited with {self.proc.returncode} at start-up:\n" + self.log_text())
            if self.answers():
                if listens_on(self.proc.pid, self.port):
                    return True
                # Something else answers there: this server cannot have the port.
                self.stop()
                return False
            time.sleep(0.2)
        raise ServerError(f"{self.name} did not answer on port {self.port} within {timeout} s:\n" + self.log_text())

    def answers(self):
        request = urllib.request.Request(self.base + self.principal_path(), method="PROPFIND",
                                         headers={"Depth": "0", "Authorization": basic_auth(USER, PASSWORD)})
        try:
            with urllib.request.urlopen(request, timeout=2):
                return True
        except urllib.error.HTTPError as e:
            return e.code < 500
        except OSError:
            return False

    def principal_path(self):
        raise NotImplementedError

    def calendar_home(self):
        """Where new task collections are made."""
        raise NotImplementedError

    def log_text(self):
        try:
            with open(self.log_path, errors="replace") as f:
                return f.read()[-4000:]
        except OSError:
            return ""

    def stop(self):
        if self.proc and self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()
        if getattr(self, "log", None):
            self.log.close()


class Radicale(Server):
    name = "radicale"

    def command(self):
        users = os.path.join(self.top, "users")
        with open(users, "w") as f:
            f.write(f"{USER}:{PASSWORD}\n")
        config = os.path.join(self.top, "config")
        with open(config, "w") as f:
            f.write(f"""[server]
hosts = 127.0.0.1:{self.port}

[auth]
type = htpasswd
htpasswd_filename = {users}
htpasswd_encryption = plain
delay = 0

[rights]
type = owner_only

[storage]
filesystem_folder = {os.path.join(self.top, "collections")}

[web]
type = none

[logging]
level = warning
mask_passwords = True
""")
        return ["radicale", "--config", config]

    def principal_path(self):
        return f"/{USER}/"

    def calendar_home(self):
        return f"/{USER}/"


class Xandikos(Server):
    name = "xandikos"
    checks_password = False

    def command(self):
        return ["xandikos", "-d", os.path.join(self.top, "root"),
                "-l", "127.0.0.1", "-p", str(self.port), "--autocreate",
                "--current-user-principal", f"/{USER}/"]

    def principal_path(self):
        return f"/{USER}/"

    def calendar_home(self):
        return f"/{USER}/calendars/"


SERVERS = {"radicale": Radicale, "xandikos": Xandikos}
