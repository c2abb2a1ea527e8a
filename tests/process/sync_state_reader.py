#!/usr/bin/python3
"""The window's syncs as a screen reader hears them, through AT-SPI: when the
last one went through, a refused password's reason (and never the password),
and a server that is down, each from a window started on its own.

Run inside an X display and a D-Bus session of its own:
    sync_state_reader.py MIRELAN DATA_ROOT
The CalDAV server is a real Radicale on 127.0.0.1. Exits 0 when each state was
heard, 1 otherwise, printing what was heard.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import pyatspi

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "..", "sync", "client")]
from screen_reader import watch_window  # noqa: E402
from secret_store import PASSWORD, start_radicale  # noqa: E402

WRONG = "Wr0ng-Pw-0417"


def walk(node, found, depth=0):
    if node is None or depth > 12:
        return
    try:
        found.append((node.getRoleName(), node.name or "", node.description or ""))
        for i in range(node.childCount):
            walk(node.getChildAtIndex(i), found, depth + 1)
    except Exception:  # a node that went away while it was read
        pass


def heard(program, root, env, wanted):
    """Starts the window and reads it until `wanted(role, name, description)`
    holds for one node; gives that node, or None, and all that was heard."""
    hit, found = None, []

    def look():
        nonlocal hit, found
        found = []
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "mirelan":
                walk(app, found)
        hit = next((node for node in found if wanted(*node)), None)
        return hit is not None

    watch_window(program, root, env, look)
    return hit, found


def main():
    program, root = sys.argv[1], sys.argv[2]
    top = tempfile.mkdtemp(prefix="mirelan-sync-reader-")
    server_dir = tempfile.mkdtemp(prefix="mirelan-radicale-")
    radicale = None
    failures = []
    try:
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                   XDG_CONFIG_HOME=os.path.join(top, "config"), XDG_STATE_HOME=os.path.join(top, "state"),
                   LANG="C.UTF-8")
        password_file = os.path.join(top, "password")
        with open(password_file, "w") as f:
            f.write(PASSWORD + "\n")
        radicale, url = start_radicale(server_dir)
        setup = subprocess.run([program, "--root", root, "sync", "--setup", url, "--user", "alice",
                                "--password-command", "cat " + password_file],
                               env=env, capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=60)
        if setup.returncode != 0:
            sys.exit("setup failed: " + setup.stderr)

        cases = [
            ("the last good sync on 再表示", None,
             lambda role, name, desc: role == "push button" and name == "再表示" and "最後に同期できたのは" in desc),
            ("a refused password", WRONG,
             lambda role, name, desc: role == "label" and name == "同期できません" and "（401）" in desc),
            ("a server that is down", "stop",
             lambda role, name, desc: role == "label" and name == "同期できません" and "接続を拒否" in desc),
        ]
        for what, change, wanted in cases:
            if change == WRONG:
                with open(password_file, "w") as f:
                    f.write(WRONG + "\n")
            elif change == "stop":
                with open(password_file, "w") as f:
                    f.write(PASSWORD + "\n")
                radicale.terminate()
                radicale.wait(10)
            node, found = heard(program, root, env, wanted)
            if node is None:
                failures.append(what)
                print("NOT HEARD: " + what, file=sys.stderr)
                for role, name, desc in found:
                    print(f"  {role}\t{name}\t{desc!r}", file=sys.stderr)
                continue
            print(f"{what}: {node[1]}: {node[2]!r}")
            for text in (node[1], node[2]):
                if WRONG in text or PASSWORD in text:
                    failures.append(what + ": the password was read out")
    finally:
        if radicale and radicale.poll() is None:
            radicale.terminate()
            radicale.wait(10)
        shutil.rmtree(top, ignore_errors=True)
        shutil.rmtree(server_dir, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
