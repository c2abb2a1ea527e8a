#!/usr/bin/python3
"""Waits until the running window shows a day, read as a screen reader reads it.

Run on the window's own X display and D-Bus session:
    shown_day.py DAY TASK
DAY is the calendar cell's name up to the weekday ("2027年1月4日"), TASK the
text of the first row. Exits 0 once the calendar's selected day and the first
row are those, 1 when they are not within half a minute; prints what it read.
"""
import os
import sys
import time

import pyatspi

# The source tree is left as it was: no compiled copy beside the script.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screen_reader import window_tree  # noqa: E402


def heard_with_text(node):
    text = ""
    if node.getRoleName() == "text":
        box = node.queryText()
        text = box.getText(0, box.characterCount)
    return (node.getRoleName(), node.name or "", node.getState(), text)


def shown():
    found = window_tree(heard_with_text)
    days = [n for r, n, s, _ in found if r == "table cell" and s.contains(pyatspi.STATE_SELECTED)]
    rows = [t for r, n, _, t in found if r == "text" and n == "1行目 タスク"]
    return (days[0] if days else ""), (rows[0] if rows else "")


def main():
    day, task = sys.argv[1], sys.argv[2]
    read = ("", "")
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        read = shown()
        if read[0].startswith(day + " ") and read[1] == task:
            print(f"{read[0]}\t{read[1]}")
            return 0
        time.sleep(0.2)
    print(f"read day '{read[0]}', first row '{read[1]}'", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
