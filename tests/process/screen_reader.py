#!/usr/bin/python3
"""Starts the window and reads it the way a screen reader does, through AT-SPI.

Run inside an X display and a D-Bus session of its own:
    screen_reader.py MIRELAN DATA_ROOT
Prints every role and name it found, and exits 0 when each expected one is
there with its state, 1 otherwise.
"""
import os
import subprocess
import sys
import time

import pyatspi

# (role, name, state that must be set or None, state that must not be or None)
CHECKED = pyatspi.STATE_CHECKED
EXPECTED = [
    ("push button", "前のページ", None, None),
    ("push button", "次の月", None, None),
    ("text", "1行目 タスク", None, None),
    ("text", "1行目 備考", None, None),
    # The done task below the open one: a tick read as ticked, and the one
    # above it read as not ticked.
    ("check box", "2行目 完了", CHECKED, None),
    ("check box", "1行目 完了", None, CHECKED),
    ("radio button", "Ａ面", CHECKED, None),
    ("table", "カレンダー 2026年12月", None, None),
    ("table column header", "月曜日", None, None),
    ("table cell", "2026年12月14日 月曜日 今日 予定あり", pyatspi.STATE_SELECTED, None),
    ("table cell", "2026年12月13日 日曜日 休日", None, pyatspi.STATE_SELECTED),
]


def heard(node):
    return (node.getRoleName(), node.name or "", node.getState())


def walk(node, found, depth=0, entry=heard):
    if node is None or depth > 12:
        return
    try:
        found.append(entry(node))
        for i in range(node.childCount):
            walk(node.getChildAtIndex(i), found, depth + 1, entry)
    except Exception:  # a node that went away while it was read
        pass


def window_tree(entry=heard):
    """What `entry` makes of every node of the window, top down."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "mirelan":
            found = []
            walk(app, found, 0, entry)
            return found
    return []


def missing(found):
    left = []
    for role, name, present, absent in EXPECTED:
        hits = [s for r, n, s in found if r == role and n == name]
        if not any((present is None or s.contains(present)) and (absent is None or not s.contains(absent))
                   for s in hits):
            left.append((role, name))
    return left


def watch_window(program, root, env, look, seconds=90):
    """Starts the window and calls look() every half second until it returns
    true or the time is up; the window is ended either way."""
    window = subprocess.Popen([program, "--root", root], env=env)
    try:
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            # xvfb-run hands over the display before the server takes
            # clients on a busy machine: a window that could not open it is
            # started again.
            if window.poll() is not None:
                time.sleep(1)
                window = subprocess.Popen([program, "--root", root], env=env)
                continue
            if look():
                return True
            time.sleep(0.5)
        return False
    finally:
        window.terminate()
        window.wait(30)


def main():
    program, root = sys.argv[1], sys.argv[2]
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               MIRELAN_TODAY="2026-12-14")
    found, left = [], EXPECTED

    def look():
        nonlocal found, left
        found = window_tree()
        left = missing(found)
        return not left

    watch_window(program, root, env, look)
    for role, name, _ in found:
        print(f"{role}\t{name}")
    for role, name in left:
        print(f"MISSING {role}\t{name}", file=sys.stderr)
    return 0 if found and not left else 1


if __name__ == "__main__":
    sys.exit(main())
