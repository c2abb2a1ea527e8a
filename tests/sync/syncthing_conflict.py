#!/usr/bin/env python3
"""Two Syncthing instances on 127.0.0.1 share one Mirelan data folder; the same
day is changed on both while they are paused, so Syncthing makes a conflict
copy when they are resumed. Then `mirelan list` on either side shows every task
of both, and after the next sync round both folders hold the same merged day
file and no conflict copy.

Usage: syncthing_conflict.py MIRELAN_BINARY
Fails (never hangs) after two minutes in all.
"""

import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

DEADLINE = time.monotonic() + 120
DAY = "todov20261214.txt"
COPY = re.compile(r"^todov20261214\.sync-conflict-\d{8}-\d{6}-[A-Z0-9]{7}\.txt$")
OPEN = b"\x96\xa2"  # the open mark in the files' code page


class Failure(Exception):
    pass


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_until(what, check, step=0.2):
    while time.monotonic() < DEADLINE:
        got = check()
        if got:
            return got
        time.sleep(step)
    raise Failure("timed out waiting until " + what)


def group_of(leader):
    """The processes of the process group `leader` started (Syncthing serves
    from a child of the process started)."""
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[2]) == leader:  # the process group
            pids.append(int(entry))
    return pids


def listens_on(leader, port):
    """Whether a process of the group `leader` started holds the listening
    socket of 127.0.0.1:port: a port chosen free and released can be taken by
    another process before Syncthing binds it."""
    wanted = f"0100007F:{port:04X}"
    try:
        with open("/proc/net/tcp") as f:
            inodes = {fields[9] for fields in (line.split() for line in f.readlines()[1:])
                      if fields[1] == wanted and fields[3] == "0A"}
    except OSError:
        return False
    for pid in group_of(leader):
        try:
            fds = os.listdir(f"/proc/{pid}/fd")
        except OSError:
            continue
        for fd in fds:
            try:
                link = os.readlink(f"/proc/{pid}/fd/{fd}")
            except OSError:
                continue
            if link.startswith("socket:[") and link[8:-1] in inodes:
                return True
    return False


def start_both(a, b, tries=5):
    """Starts both instances; when another process took one of their ports
    first, both start again on other ports."""
    for attempt in range(tries):
        if attempt:
            for d in (a, b):
                d.stop_process()
                d.gui, d.listen = free_port(), free_port()
        a.write_config(b)
        b.write_config(a)
        a.start()
        b.start()
        until = min(DEADLINE, time.monotonic() + 30)
        while time.monotonic() < until:
            owned = all(listens_on(d.proc.pid, d.gui) and listens_on(d.proc.pid, d.listen) for d in (a, b))
            if owned and a.up() and b.up():
                return
            time.sleep(0.2)
    raise Failure("the two instances did not get ports of their own")


class Instance:
    def __init__(self, top, name):
        self.name = name
        self.home = os.path.join(top, name, "home")
        self.data = os.path.join(top, name, "mirelan")
        self.gui = free_port()
        self.listen = free_port()
        self.key = "mirelan-test-key-" + name
        os.makedirs(os.path.join(self.data, "TODO"))
        # The folder marker Syncthing looks for, and what it should not pass
        # on: each computer's own lock file and a replace's temporary files.
        os.makedirs(os.path.join(self.data, ".stfolder"))
        with open(os.path.join(self.data, ".stignore"), "w") as f:
            f.write("lockfile.txt\n*.mirelan-*\n")
        out = subprocess.run(
            ["syncthing", "generate", "--home=" + self.home, "--no-default-folder", "--skip-port-probing"],
            capture_output=True, text=True, timeout=max(1, DEADLINE - time.monotonic()))
        found = re.search(r"Device ID:\s*(\S+)", out.stdout + out.stderr)
        if not found:
            raise Failure("no device id from syncthing generate: " + out.stdout + out.stderr)
        self.id = found.group(1)
        self.log = open(os.path.join(top, name, "syncthing.log"), "w")
        self.proc = None

    def write_config(self, other):
        devices = "".join(
            f'<device id="{d.id}" name="{d.name}" compression="metadata">'
            f"<address>tcp://127.0.0.1:{d.listen}</address><paused>false</paused></device>"
            for d in (self, other))
        config = f"""<configuration version="36">
  <folder id="mirelan" label="Mirelan" path="{self.data}" type="sendreceive" rescanIntervalS="3600"
          fsWatcherEnabled="false" ignorePerms="false" autoNormalize="true">
    <device id="{self.id}"></device>
    <device id="{other.id}"></device>
    <maxConflicts>10</maxConflicts>
  </folder>
  {devices}
  <gui enabled="true" tls="false"><address>127.0.0.1:{self.gui}</address><apikey>{self.key}</apikey></gui>
  <options>
    <listenAddress>tcp://127.0.0.1:{self.listen}</listenAddress>
    <globalAnnounceEnabled>false</globalAnnounceEnabled>
    <localAnnounceEnabled>false</localAnnounceEnabled>
    <relaysEnabled>false</relaysEnabled>
    <natEnabled>false</natEnabled>
    <startBrowser>false</startBrowser>
    <urAccepted>-1</urAccepted>
    <autoUpgradeIntervalH>0</autoUpgradeIntervalH>
    <crashReportingEnabled>false</crashReportingEnabled>
    <reconnectionIntervalS>1</reconnectionIntervalS>
    <setLowPriority>false</setLowPriority>
  </options>
</configuration>
"""
        with open(os.path.join(self.home, "config.xml"), "w") as f:
            f.write(config)

    def start(self):
        env = dict(os.environ, STNOUPGRADE="1", STNODEFAULTFOLDER="1", HOME=self.home)
        self.proc = subprocess.Popen(
            ["syncthing", "serve", "--home=" + self.home, "--no-browser", "--no-restart", "--logflags=0"],
            stdout=self.log, stderr=subprocess.STDOUT, env=env, start_new_session=True)

    def stop_process(self):
        if self.proc and self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()

    def stop(self):
        self.stop_process()
        self.log.close()

    def rest(self, method, path, body=None):
        request = urllib.request.Request(
            f"http://127.0.0.1:{self.gui}{path}", method=method, headers={"X-API-Key": self.key},
            data=None if body is None else json.dumps(body).encode())
        with urllib.request.urlopen(request, timeout=10) as response:
            text = response.read()
        return json.loads(text) if text.strip() else None

    def up(self):
        try:
            return self.rest("GET", "/rest/system/ping") == {"ping": "pong"}
        except OSError:
            return False

    def connected(self, other):
        connections = self.rest("GET", "/rest/system/connections")["connections"]
        return connections.get(other.id, {}).get("connected", False)

    def scan(self):
        self.rest("POST", "/rest/db/scan?folder=mirelan")

    def in_sync_with(self, other):
        """Everything this side has, the other side has too (and nothing is queued)."""
        completion = self.rest("GET", f"/rest/db/completion?folder=mirelan&device={other.id}")
        status = self.rest("GET", "/rest/db/status?folder=mirelan")
        return completion.get("completion") == 100 and completion.get("needItems", 0) == 0 and \
            status.get("needFiles", 0) == 0 and status.get("state") == "idle"

    def files(self):
        folder = os.path.join(self.data, "TODO")
        return {n: open(os.path.join(folder, n), "rb").read() for n in sorted(os.listdir(folder))
                if not n.startswith(".") and ".mirelan-" not in n and ".syncthing." not in n}

    def mirelan(self, binary, *args):
        out = subprocess.run([binary, "--root", self.data, *args], capture_output=True,
                             timeout=max(1, DEADLINE - time.monotonic()),
                             env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        if out.returncode != 0:
            raise Failure(f"mirelan {' '.join(args)} on {self.name} failed: {out.stderr.decode()}")
        return out.stdout.decode()


def settled(a, b):
    a.scan()
    b.scan()
    return a.in_sync_with(b) and b.in_sync_with(a) and a.files() == b.files()


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    binary = os.path.abspath(sys.argv[1])
    if shutil.which("syncthing") is None:
        print("syncthing is not installed (Debian package syncthing)", file=sys.stderr)
        return 1
    top = tempfile.mkdtemp(prefix="mirelan-syncthing-")
    a = b = None
    try:
        a = Instance(top, "a")
        b = Instance(top, "b")
        start_both(a, b)
        wait_until("the instances are connected", lambda: a.connected(b) and b.connected(a))

        # One task written on A reaches B.
        a.mirelan(binary, "add", "2026-12-14", "shared")
        wait_until("the first day file reaches B", lambda: settled(a, b) and DAY in b.files(), step=0.5)

        # Paused, the same day is changed on both computers.
        for x, y in ((a, b), (b, a)):
            x.rest("POST", f"/rest/system/pause?device={y.id}")
        wait_until("the pairing is paused", lambda: not a.connected(b) and not b.connected(a))
        a.mirelan(binary, "add", "2026-12-14", "from-a")
        a.mirelan(binary, "done", "2026-12-14", "1")
        time.sleep(1.1)  # a later change time on B: B's version wins, A's becomes the copy
        b.mirelan(binary, "add", "2026-12-14", "from-b")
        a.scan()
        b.scan()

        for x, y in ((a, b), (b, a)):
            x.rest("POST", f"/rest/system/resume?device={y.id}")
        wait_until("a conflict copy appears on both sides",
                   lambda: settled(a, b) and any(COPY.match(n) for n in a.files()), step=0.5)
        copy = [n for n in a.files() if COPY.match(n)]

        # Either side lists every task of both.
        # B's version kept the real name; A's tick and task come from the copy.
        expected = "2 [ ] from-b\n3 [ ] from-a\n1 [x] shared\n"  # numbered by place in the merged file
        listed = b.mirelan(binary, "list", "2026-12-14")
        if listed != expected:
            raise Failure(f"mirelan list on B showed\n{listed}instead of\n{expected}")
        # The merge is in B's file, and the copy is gone there.
        if any(COPY.match(n) for n in b.files()):
            raise Failure(f"B still holds the conflict copy after the merge: {sorted(b.files())}")

        # The next sync round passes the merged file and the copy's removal on.
        wait_until("both folders agree again", lambda: settled(a, b) and not any(COPY.match(n) for n in a.files()),
                   step=0.5)
        listed = a.mirelan(binary, "list", "2026-12-14")
        if listed != expected:
            raise Failure(f"mirelan list on A showed\n{listed}instead of\n{expected}")
        want = {DAY: b"".join(b"20261214" + mark + text + b"\t\n" for mark, text in (
            (b"\x8a\xae", b"shared"), (OPEN, b"from-b"), (OPEN, b"from-a")))}
        if a.files() != want or b.files() != want:
            raise Failure(f"the folders hold\nA: {a.files()}\nB: {b.files()}\ninstead of {want}")
        print(f"conflict copy {copy[0]} merged and gone on both sides "
              f"in {120 - (DEADLINE - time.monotonic()):.1f} s")
        return 0
    except (Failure, OSError) as failure:
        # An instance that stopped answering is named with how it ended and
        # the end of its own log, so that a red run says whose fault it was.
        print("FAILED:", failure, file=sys.stderr)
        for x in (a, b):
            if x:
                x.log.flush()
                print(f"--- {x.name}: files {sorted(x.files())}", file=sys.stderr)
                state = "running" if x.proc and x.proc.poll() is None else f"ended with {x.proc.poll() if x.proc else None}"
                print(f"--- {x.name}: syncthing {state}; the end of its log:", file=sys.stderr)
                with open(x.log.name, errors="replace") as log:
                    print("".join(log.readlines()[-20:]), file=sys.stderr)
        return 1
    finally:
        for x in (a, b):
            if x:
                x.stop()
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
