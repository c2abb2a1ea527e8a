#!/usr/bin/env python3
"""End to end: `mirelan sync` against a real CalDAV server on 127.0.0.1, with
another device changing the same collection through its own CalDAV client.

Usage: caldav_sync.py MIRELAN_BINARY SERVER GROUP [CASE...]
  SERVER  radicale | xandikos
  GROUP   tables (the sync's results) | faults (the server misbehaving)
          | kills (kill -9 of the sync at random moments)
  CASE    run only the cases with these names

Every case starts from a new collection and new data folders and ends in the
exact set of tasks on both sides. MIRELAN_SYNC_KILLS sets the number of kills
(a few by default; 100 or more for the long run), MIRELAN_SYNC_SEED the random
seed of the kills (printed, to repeat a run). Fails, never skips, when the
server cannot start.
"""

import datetime
import contextlib
import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import time
import shutil
import traceback
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "rig"))

from book import SIDE_B, TODAY, Book, Computer  # noqa: E402
from device import Device  # noqa: E402
from proxy import Answer, Before, Cut, Delay, Huge, Lost, Proxy, Spoil  # noqa: E402
from servers import PASSWORD, SERVERS, USER, ServerError  # noqa: E402

D1, D2, D3 = TODAY, "2026-12-15", "2026-12-16"
CASES = {"tables": [], "faults": [], "kills": []}


def case(group):
    def register(fn):
        CASES[group].append(fn)
        return fn
    return register


class Failed(AssertionError):
    pass


def check(what, got, want):
    if got != want:
        raise Failed(f"{what}:\n   got  {got!r}\n   want {want!r}")


def check_that(what, condition, detail=""):
    if not condition:
        raise Failed(what + (f": {detail}" if detail else ""))


def day(iso):
    return datetime.date.fromisoformat(iso)


class Rig:
    """One server, the proxy in front of it and the other device, for a run."""

    def __init__(self, binary, server_name, top):
        self.binary = binary
        self.top = top
        self.server = SERVERS[server_name](top)
        self.server.start()
        self.proxy = Proxy(self.server.port, None if self.server.checks_password else (USER, PASSWORD))
        self.proxy.start()
        self.device = Device(self.server.base, USER, PASSWORD)
        self.count = 0

    def stop(self):
        self.proxy.stop()
        self.server.stop()


class Case:
    """A new collection and the places for a case's data folders."""

    def __init__(self, rig, name):
        self.rig = rig
        self.device = rig.device
        self.proxy = rig.proxy
        rig.count += 1
        self.top = os.path.join(rig.top, f"{rig.count:03d}-{name}")
        os.makedirs(self.top)
        collection = f"tasks-{rig.count:03d}"
        self.url = self.device.make_collection(rig.server.calendar_home(), collection)  # the device's
        self.mirelan_url = self.url.replace(rig.server.base, rig.proxy.base)             # Mirelan's
        self.books = []
        rig.proxy.clear()

    def book(self, name="here", computer=None):
        b = Book(self.rig.binary, self.top, name, computer)
        self.books.append(b)
        return b

    def server(self):
        return self.device.listing(self.url)

    def create(self, summary, due=None, **kw):
        """A new to-do on the server; `due` a date text, a datetime, None or SIDE_B."""
        if due == SIDE_B:
            due = None
        return self.device.create(self.url, summary, due=day(due) if isinstance(due, str) else due, **kw)

    def change(self, name, **what):
        if isinstance(what.get("due"), str):
            what["due"] = day(what["due"])
        self.device.change(self.url, name, **what)

    def delete(self, summary):
        self.device.delete(self.url, summary)

    def agreed(self, book, want):
        """Both sides hold exactly `want` (sorted (list, text, remark, done))."""
        want = sorted(want)
        check("the day files", book.tasks(), want)
        check("the server", self.server(), want)

    def synced(self, book, what="sync"):
        status, out, err = book.sync()
        check_that(f"{what} succeeds", status == 0, f"status {status}: {out}{err}")
        return out + err

    def setup(self, book, *more):
        status, out, err = book.setup(self.mirelan_url, USER, *more)
        check_that("sync --setup succeeds", status == 0, f"status {status}: {out}{err}")
        return out + err

    def finish(self):
        """What holds after every case: the password in no output and no file
        of the data folder or the account, and every write conditional."""
        for b in self.books:
            for args, status, out, err in b.outputs:
                check_that("the password never in output", PASSWORD not in out + err, f"mirelan {' '.join(args)}")
            for place in (b.root, b.computer.config, b.computer.state):
                for folder, _, files in os.walk(place):
                    for name in files:
                        with open(os.path.join(folder, name), "rb") as f:
                            check_that("the password in no file", PASSWORD.encode() not in f.read(),
                                       os.path.join(folder, name))
        for r in self.proxy.requests:
            if r.method == "PUT":
                check_that("every PUT is conditional",
                           r.header("If-Match") or (r.header("If-None-Match") or "").strip() == "*", r.path)
            if r.method == "DELETE":
                check_that("every DELETE is conditional", bool(r.header("If-Match")), r.path)


def raw_of(c, summary):
    return c.device.find(c.url, summary)


# ---------------------------------------------------------------- tables

@case("tables")
def first_sync_sends_the_files_up(c):
    here = c.book()
    here.write_list(D1, [("買い物", "牛乳", True), ("電話する", "", False)])
    here.write_list(D2, [("会議の準備", "資料3部", False)])
    here.write_list(SIDE_B, [("本を読む", "", False)])
    c.setup(here)
    c.agreed(here, [(D1, "買い物", "牛乳", True), (D1, "電話する", "", False),
                    (D2, "会議の準備", "資料3部", False), (SIDE_B, "本を読む", "", False)])
    check_that("a day's task is due on its date", "DUE;VALUE=DATE:20261215" in raw_of(c, "会議の準備").ics)
    side_b = raw_of(c, "本を読む").vtodo
    check_that("a Side B task has neither DUE nor DTSTART", "DUE" not in side_b and "DTSTART" not in side_b)
    check_that("a done task says when", "COMPLETED" in raw_of(c, "買い物").vtodo)
    check_that("an empty remark sends no DESCRIPTION", "DESCRIPTION" not in raw_of(c, "電話する").vtodo)

    # Nothing changed on either side: at most two requests, nothing rewritten.
    before = here.snapshot()
    c.proxy.clear()
    c.synced(here, "a sync with no change")
    check_that("a sync with no change makes at most two requests", len(c.proxy.requests) <= 2,
               [f"{r.method} {r.path}" for r in c.proxy.requests])
    check("the files after a sync with no change", here.snapshot(), before)


@case("tables")
def first_sync_brings_the_server_down(c):
    c.create("歯医者", D1, description="10時")
    c.create("朝会", datetime.datetime(2026, 12, 15, 9, 30))
    c.create("始める", extra=["DTSTART;VALUE=DATE:20261216"])
    c.create("いつか")
    c.create("済み", D1, done=True)
    c.create("取り消し", D1, extra=["STATUS:CANCELLED"])
    here = c.book()
    c.setup(here)
    check("the day files", here.tasks(), sorted([
        (D1, "歯医者", "10時", False), (D2, "朝会", "", False), (D3, "始める", "", False),
        (SIDE_B, "いつか", "", False), (D1, "済み", "", True)]))
    check_that("a cancelled to-do stays on the server", "CANCELLED" in raw_of(c, "取り消し").ics)


@case("tables")
def first_sync_both_ways_keeps_one_of_a_task_on_both(c):
    c.create("共通", D1)
    c.create("向こうだけ", D2, description="電話で")
    here = c.book()
    here.write_list(D1, [("共通", "", False), ("ここだけ", "", False)])
    c.setup(here)
    c.agreed(here, [(D1, "共通", "", False), (D1, "ここだけ", "", False), (D2, "向こうだけ", "電話で", False)])


@case("tables")
def each_change_here_reaches_the_server_as_the_same_item(c):
    here = c.book()
    here.write_list(D1, [("印を付ける", "", False), ("書き直す", "元", False), ("明日へ送る", "", False),
                         ("B面へ", "", False), ("消す", "", False)])
    here.write_list(SIDE_B, [("A面へ", "", False)])
    c.setup(here)
    uids = {t.value("SUMMARY"): t.uid for t in c.device.todos(c.url)}
    # (what the user does, the task as it then is, or None when gone)
    steps = [
        (lambda: here.tick(D1, "印を付ける"), "印を付ける", (D1, "印を付ける", "", True)),
        (lambda: here.edit(D1, "書き直す", "書き直した", "新しい備考"), "書き直す", (D1, "書き直した", "新しい備考", False)),
        (lambda: here.carry(D1, "明日へ送る", D2), "明日へ送る", (D2, "明日へ送る", "", False)),
        (lambda: here.move_to_b(D1, "B面へ"), "B面へ", (SIDE_B, "B面へ", "", False)),
        (lambda: here.move_to_day("A面へ", D3), "A面へ", (D3, "A面へ", "", False)),
        (lambda: here.remove(D1, "消す"), "消す", None),
    ]
    want = {t: t for t in here.tasks()}
    by_name = {t[1]: t for t in here.tasks()}
    for act, name, after in steps:
        act()
        want.pop(by_name[name])
        if after:
            want[after] = after
        c.synced(here, f"the sync after changing {name}")
        c.agreed(here, list(want))
        if after:
            check(f"the server's item of {name} after the change", raw_of(c, after[1]).uid, uids[name])


@case("tables")
def each_change_there_reaches_the_files(c):
    for name, due in [("完了する", D1), ("名前を変える", D1), ("期日を変える", D1), ("期日を外す", D1),
                      ("期日を付ける", None), ("削除する", D1)]:
        c.create(name, due)
    here = c.book()
    c.setup(here)
    steps = [
        (lambda: c.change("完了する", done=True), "完了する", (D1, "完了する", "", True)),
        (lambda: c.change("名前を変える", summary="名前を変えた", description="備考も"), "名前を変える",
         (D1, "名前を変えた", "備考も", False)),
        (lambda: c.change("期日を変える", due=D2), "期日を変える", (D2, "期日を変える", "", False)),
        (lambda: c.change("期日を外す", due=None), "期日を外す", (SIDE_B, "期日を外す", "", False)),
        (lambda: c.change("期日を付ける", due=D3), "期日を付ける", (D3, "期日を付ける", "", False)),
        (lambda: c.delete("削除する"), "削除する", None),
    ]
    want = {t: t for t in here.tasks()}
    by_name = {t[1]: t for t in here.tasks()}
    for act, name, after in steps:
        act()
        want.pop(by_name[name])
        if after:
            want[after] = after
        c.synced(here, f"the sync after the server's change of {name}")
        c.agreed(here, list(want))


@case("tables")
def a_quiet_collection_costs_one_question_and_hides_no_change(c):
    """Once the collection has kept still for a few seconds, a sync with
    nothing changed asks one small question where the server keeps the
    collection's last-modified time; a change on either side after that is
    still found."""
    for name in ("向こうで済ませる", "向こうで消す"):
        c.create(name, D1)
    here = c.book()
    here.write_list(D2, [("ここで済ませる", "", False)])
    # The time is believed once this computer's own writes are seen to move
    # it: the first sync's writes must fall in a later second than the
    # other device's.
    time.sleep(2.5)
    c.setup(here)

    def quiet(after):
        time.sleep(2.5)
        c.synced(here, f"the sync that reads the collection through {after}")
        c.proxy.clear()
        c.synced(here, f"a sync with nothing changed {after}")
        asked = [f"{r.method} {r.path} Depth {r.header('Depth')}" for r in c.proxy.requests]
        if c.rig.server.name == "radicale":
            check_that(f"a sync with nothing changed {after} asks one PROPFIND",
                       len(asked) == 1 and asked[0].startswith("PROPFIND"), asked)
        check_that(f"a sync with nothing changed {after} makes at most two requests", len(asked) <= 2, asked)

    want = set(here.tasks())
    steps = [
        (lambda: c.change("向こうで済ませる", done=True), (D1, "向こうで済ませる", "", False), (D1, "向こうで済ませる", "", True)),
        (lambda: c.delete("向こうで消す"), (D1, "向こうで消す", "", False), None),
        (lambda: c.create("向こうで足す", D3), None, (D3, "向こうで足す", "", False)),
        (lambda: here.tick(D2, "ここで済ませる"), (D2, "ここで済ませる", "", False), (D2, "ここで済ませる", "", True)),
    ]
    quiet("after the first sync")
    for act, before, after in steps:
        act()
        want.discard(before)
        if after:
            want.add(after)
        c.synced(here, "the sync after a quiet spell")
        c.agreed(here, list(want))
        quiet(f"after {(after or before)[1]}")


@case("tables")
def both_sides_changing_one_task_keep_both_unless_equal(c):
    here = c.book()
    here.write_list(D1, [("両方で変える", "", False), ("同じに変える", "", False)])
    c.setup(here)
    here.edit(D1, "両方で変える", new_remark="ここで")
    c.change("両方で変える", summary="向こうで変えた")
    here.tick(D1, "同じに変える")
    c.change("同じに変える", done=True)
    c.synced(here)
    c.agreed(here, [(D1, "両方で変える", "ここで", False), (D1, "向こうで変えた", "", False),
                    (D1, "同じに変える", "", True)])
    c.synced(here, "the sync after")
    c.agreed(here, [(D1, "両方で変える", "ここで", False), (D1, "向こうで変えた", "", False),
                    (D1, "同じに変える", "", True)])


@case("tables")
def delete_against_change_keeps_the_changed_one(c):
    here = c.book()
    here.write_list(D1, [("ここで消す", "", False), ("向こうで消す", "", False), ("両方で消す", "", False),
                         ("消す間に変わる", "", False), ("残る", "", False)])
    c.setup(here)
    here.remove(D1, "ここで消す")
    c.change("ここで消す", description="向こうで変えた")
    here.tick(D1, "向こうで消す")
    c.delete("向こうで消す")
    here.remove(D1, "両方で消す")
    c.delete("両方で消す")
    # Removed here and unchanged on the server when the sync reads it: the
    # sync sends its DELETE, and the other device changes the to-do just
    # before the DELETE reaches the server, which refuses it (412).
    here.remove(D1, "消す間に変わる")
    deletes = []

    def race(r):
        if r.method == "DELETE":
            deletes.append(r)
            if r.header("If-Match") and len(deletes) == 1:
                return Before(lambda: c.change("消す間に変わる", description="その間に変えた"))
        return None
    c.proxy.fault = race
    c.synced(here)
    c.proxy.fault = None
    # (Against a server whose listing does not say what went, the task
    # removed on both sides is sent a DELETE too, which finds nothing.)
    check_that("a DELETE was sent with If-Match", bool(deletes) and bool(deletes[0].header("If-Match")),
               [(r.path, r.header("If-Match")) for r in deletes])
    c.synced(here, "the sync after the refused DELETE")
    want = [(D1, "ここで消す", "向こうで変えた", False), (D1, "向こうで消す", "", True),
            (D1, "消す間に変わる", "その間に変えた", False), (D1, "残る", "", False)]
    c.agreed(here, want)
    c.synced(here, "the sync after")
    c.agreed(here, want)


DAY_NAMES = [re.escape(x) for x in ("2026-12-14", "2026/12/14", "20261214", "12月14日", "12/14")]


@case("tables")
def a_full_day_leaves_the_31st_on_the_server_and_says_so(c):
    here = c.book()
    thirty = [(f"仕事{i:02d}", "", False) for i in range(1, 31)]
    here.write_list(D1, thirty)
    c.setup(here)
    c.create("三十一番目", D1)
    out = c.synced(here)
    check_that("the sync names the full day", any(re.search(p, out) for p in DAY_NAMES), out)
    local = [(D1, *t) for t in thirty]
    check("the day files (the day full)", here.tasks(), sorted(local))
    check("the server", c.server(), sorted(local + [(D1, "三十一番目", "", False)]))
    out = c.synced(here, "the next sync")
    check("the server after the next sync (not dropped, not doubled)", c.server(),
          sorted(local + [(D1, "三十一番目", "", False)]))
    # Once there is room the to-do comes down.
    here.remove(D1, "仕事01")
    c.synced(here, "the sync after a task of the full day was removed")
    c.agreed(here, local[1:] + [(D1, "三十一番目", "", False)])


@case("tables")
def long_text_and_emoji_from_the_server_stay_whole_there(c):
    summary = "長い件名" + "あいうえお" * 25 + " 🎉 done"  # 134 characters, one CP932 lacks
    description = "備考が十九文字を越えて長く続く場合でも😀サーバーでは元のまま"
    c.create(summary, D1, description=description)
    c.create("絵文字だけ😀", D2)
    here = c.book()
    c.setup(here)
    shown = here.tasks()
    check("two tasks arrive", len(shown), 2)
    long = [t for t in shown if t[0] == D1][0]
    check_that("the long text is shown cut to 99", len(long[1]) <= 99 and long[1].startswith("長い件名あいうえお"), long)
    check_that("the long remark is shown cut to 19", len(long[2]) <= 19 and long[2].startswith("備考"), long)
    before = {t.uid: (t.value("SUMMARY"), t.value("DESCRIPTION")) for t in c.device.todos(c.url)}
    c.synced(here, "a sync with no change")
    c.synced(here, "a second sync with no change")
    after = {t.uid: (t.value("SUMMARY"), t.value("DESCRIPTION")) for t in c.device.todos(c.url)}
    check("the server's texts after syncs with no change", after, before)
    check_that("no write to the server for a text only shown cut",
               not [r for r in c.proxy.requests if r.method in ("PUT", "DELETE")],
               [f"{r.method} {r.path}" for r in c.proxy.requests if r.method in ("PUT", "DELETE")])
    # A tick here changes the status, not the texts it could not show whole.
    here.tick(D1, long[1])
    c.synced(here, "the sync after a tick")
    ticked = [t for t in c.device.todos(c.url) if t.value("STATUS") == "COMPLETED"]
    check("the ticked to-do's texts", [(t.value("SUMMARY"), t.value("DESCRIPTION")) for t in ticked],
          [(summary, description)])
    check("the emoji's to-do", raw_of(c, "絵文字だけ😀").task, (D2, "絵文字だけ😀", "", False))


OWNED = {"SUMMARY", "DESCRIPTION", "DUE", "STATUS", "COMPLETED", "DTSTAMP", "LAST-MODIFIED", "SEQUENCE"}


def foreign(todo):
    """Everything in the item Mirelan does not own, as text. Categories as a
    set: one CATEGORIES line with a list and one line each say the same."""
    def text(v):
        return v.to_ical() if hasattr(v, "to_ical") else str(v).encode()
    items = [(k, v) for k, vs in todo.vtodo.items() if k not in OWNED
             for v in (vs if isinstance(vs, list) else [vs])]
    categories = sorted(c for k, v in items if k == "CATEGORIES" for c in text(v).split(b","))
    props = sorted((k, text(v)) for k, v in items if k != "CATEGORIES") + [("CATEGORIES", categories)]
    components = sorted(sub.to_ical() for sub in todo.vtodo.subcomponents)
    others = sorted(sub.to_ical() for sub in todo.calendar.subcomponents if sub.name != "VTODO")
    return props, components, others


@case("tables")
def foreign_properties_stay_when_mirelan_changes_the_task(c):
    extra = ["PRIORITY:1", "CATEGORIES:仕事,電話", "X-PHONE-COLOUR:#ff8800", "RELATED-TO:parent-1",
             "BEGIN:VALARM", "ACTION:DISPLAY", "DESCRIPTION:思い出す", "TRIGGER:-PT15M", "END:VALARM"]
    c.create("飾り付き", D1, extra=extra)
    c.create("飾り付き二", D1, extra=extra)
    here = c.book()
    c.setup(here)
    before = {name: foreign(raw_of(c, name)) for name in ("飾り付き", "飾り付き二")}
    check_that("the server holds the alarm", before["飾り付き"][1], before)
    here.tick(D1, "飾り付き")
    here.edit(D1, "飾り付き二", "飾り付き二(改)", "備考")
    c.synced(here)
    here.carry(D1, "飾り付き二(改)", D2)
    c.synced(here, "the sync after the carry")
    c.agreed(here, [(D1, "飾り付き", "", True), (D2, "飾り付き二(改)", "備考", False)])
    check("what Mirelan does not own, after a tick", foreign(raw_of(c, "飾り付き")), before["飾り付き"])
    check("what Mirelan does not own, after an edit and a carry", foreign(raw_of(c, "飾り付き二(改)")),
          before["飾り付き二"])


@case("tables")
def two_data_folders_on_one_account_converge(c):
    computer = Computer(c.top, "computer")
    a = c.book("a", computer)
    b = c.book("b", computer)
    a.write_list(D1, [("Aの仕事", "", False)])
    b.write_list(D1, [("Bの仕事", "", False)])
    b.write_list(SIDE_B, [("Bの本", "", False)])
    c.setup(a)
    c.setup(b)
    c.synced(a)
    everything = [(D1, "Aの仕事", "", False), (D1, "Bの仕事", "", False), (SIDE_B, "Bの本", "", False)]
    c.agreed(a, everything)
    c.agreed(b, everything)
    a.tick(D1, "Bの仕事")
    b.edit(D1, "Aの仕事", "Aの仕事(B で直した)")
    b.move_to_day("Bの本", D2)
    c.synced(a)
    c.synced(b)
    c.synced(a)
    everything = [(D1, "Aの仕事(B で直した)", "", False), (D1, "Bの仕事", "", True), (D2, "Bの本", "", False)]
    c.agreed(a, everything)
    c.agreed(b, everything)


@case("tables")
def two_syncs_at_once_double_nothing(c):
    here = c.book()
    here.write_list(D1, [("最初", "", False)])
    c.setup(here)
    here.add(D1, "ここで足した")
    here.tick(D1, "最初")
    c.create("向こうで足した", D2)
    env = here.env()
    env["MIRELAN_LOCK_WAIT_MS"] = "60000"  # the second waits for the first rather than refuse
    both = []
    running = []  # at the first sync's first request: whether each process still ran

    def hold(r):
        # The first request of the first sync waits until the second sync has
        # started and had time to reach the data folder's lock.
        if not running:
            deadline = time.monotonic() + 30
            while len(both) < 2 and time.monotonic() < deadline:
                time.sleep(0.05)
            time.sleep(1.5)
            running.extend(p.poll() is None for p in both)
        return None
    c.proxy.fault = hold
    for _ in range(2):
        both.append(subprocess.Popen(here.command("sync"), env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                     stdin=subprocess.DEVNULL))
    results = [(p.wait(timeout=120), p.stdout.read().decode(errors="replace")) for p in both]
    c.proxy.fault = None
    for p in both:
        p.stdout.close()
    check("both syncs running while the first talked to the server", running, [True, True])
    check_that("both syncs succeed", all(status == 0 for status, _ in results), results)
    want = [(D1, "最初", "", True), (D1, "ここで足した", "", False), (D2, "向こうで足した", "", False)]
    c.agreed(here, want)
    c.synced(here, "the sync after")
    c.agreed(here, want)


def one_rule_in_two_folders(c, first, tick=None):
    """The same rule made on two computers, each writing its own copies of
    the occurrences; `first` ("a" or "b") syncs first, `tick` the day whose
    copy a ticks before it syncs. One to-do per occurrence, on both sides."""
    books = {name: c.book(name) for name in ("a", "b")}
    for b in books.values():
        b.must("repeat", "add", "daily", "日報", "--until", D3)
        check(f"the rule's copies in {b.root}", b.tasks(), [(d, "日報", "", False) for d in (D1, D2, D3)])
    if tick:
        books["a"].tick(tick, "日報")
    # The set-up is each folder's first sync.
    second = "b" if first == "a" else "a"
    c.setup(books[first])
    c.setup(books[second])
    for name in (first, second):
        c.synced(books[name], f"the sync of {name}")
    want = [(d, "日報", "", d == tick) for d in (D1, D2, D3)]
    c.agreed(books["a"], want)
    c.agreed(books["b"], want)
    # export gives each occurrence the UID the sync gave it, and no rule.
    server_uids = sorted(t.uid for t in c.device.todos(c.url))
    for name, b in books.items():
        path = os.path.join(c.top, name + ".ics")
        b.must("export", "--ics", path)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        check(f"the UIDs of {name}'s export", sorted(re.findall(r"^UID:(.*?)\r?$", text, re.M)), server_uids)
        check_that(f"no RRULE in {name}'s export", "RRULE" not in text)


@case("tables")
def one_rule_in_two_folders_a_first(c):
    one_rule_in_two_folders(c, "a")


@case("tables")
def one_rule_in_two_folders_b_first(c):
    one_rule_in_two_folders(c, "b")


@case("tables")
def one_rule_in_two_folders_one_ticked_syncs_first(c):
    one_rule_in_two_folders(c, "a", tick=D2)


@case("tables")
def one_rule_in_two_folders_one_ticked_syncs_second(c):
    one_rule_in_two_folders(c, "b", tick=D2)


@case("tables")
def one_rule_in_two_folders_synced_at_once(c):
    """Both folders send their copies at the same moment, one of them ticked:
    the one whose create the server refuses pairs its copy with the other's."""
    books = [c.book(name) for name in ("a", "b")]
    for b in books:
        b.must("repeat", "add", "daily", "日報", "--until", D3)
    books[0].tick(D2, "日報")
    # The set-up is each folder's first sync.
    both = [subprocess.Popen(b.command("sync", "--setup", c.mirelan_url, "--user", USER, "--password-command",
                                       "cat " + b.computer.password_file),
                             env=b.env(), stdout=subprocess.PIPE, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
             for b in books]
    results = [(p.wait(timeout=120), p.stdout.read().decode(errors="replace")) for p in both]
    for p in both:
        p.stdout.close()
    check_that("both syncs succeed", all(status == 0 for status, _ in results), results)
    for b in books * 2:
        c.synced(b, "the syncs after")
    want = [(d, "日報", "", d == D2) for d in (D1, D2, D3)]
    for b in books:
        c.agreed(b, want)


def days_ago(n, today=TODAY):
    return (day(today) - datetime.timedelta(days=n)).isoformat()


def puts(c):
    """The paths of the PUTs the proxy has passed on since it was cleared."""
    return [r.path for r in c.proxy.requests if r.method == "PUT"]


@case("tables")
def the_history_sends_what_it_reaches_and_takes_all(c):
    """A history of 90 days: every open task, Side B, today and later, and
    the done tasks back to 90 days ago go up; a to-do of the server comes
    down whatever its day; a longer history later sends the rest, once; a
    task that ages out stays on the server."""
    here = c.book()
    # (list, text, done, sent under 90 days)
    table = [
        (days_ago(730), "二年前の未完", False, True),
        (days_ago(730), "二年前の完了", True, False),
        (days_ago(91), "91日前の完了", True, False),
        (days_ago(91), "91日前の未完", False, True),
        (days_ago(90), "90日前の完了", True, True),
        (D1, "今日の完了", True, True),
        ("2027-01-05", "先の完了", True, True),
        (SIDE_B, "B面の完了", True, True),
        (SIDE_B, "B面の未完", False, True),
    ]
    by_list = {}
    for lst, text, done, _ in table:
        by_list.setdefault(lst, []).append((text, "", done))
    for lst, tasks in by_list.items():
        here.write_list(lst, tasks)
    c.create("向こうの二年前", days_ago(730))
    c.create("向こうの二年前の完了", days_ago(729), done=True)
    from_server = [(days_ago(730), "向こうの二年前", "", False), (days_ago(729), "向こうの二年前の完了", "", True)]
    c.setup(here, "--history", "90")
    sent = [(lst, text, "", done) for lst, text, done, up in table if up]
    check("the server after a first sync with 90 days' history", c.server(), sorted(sent + from_server))
    check("the files", here.tasks(), sorted([(lst, text, "", done) for lst, text, done, _ in table] + from_server))

    # A later day: today's done task is now 100 days old, and its list
    # changes; it stays on the server, and the new task goes up.
    here.today = "2027-03-24"
    here.add("2027-03-24", "後の日の仕事")
    here.add(D1, "同じ日に足した完了", done=True)
    c.synced(here, "the sync 100 days later")
    sent.append(("2027-03-24", "後の日の仕事", "", False))
    check("the server after the done task aged out", c.server(), sorted(sent + from_server))

    # All of the history: what was left out goes up at the next sync, once.
    status, out, err = here.run("sync", "--history", "all")
    check_that("sync --history all succeeds", status == 0, out + err)
    check("the server before the next sync", c.server(), sorted(sent + from_server))
    c.proxy.clear()
    c.synced(here, "the sync after --history all")
    left_out = [(lst, text, "", done) for lst, text, done, up in table if not up] + [(D1, "同じ日に足した完了", "", True)]
    check("what the longer history sent", len(puts(c)), len(left_out))
    c.agreed(here, sent + from_server + left_out)
    c.proxy.clear()
    c.synced(here, "the sync after that")
    check("PUTs of the sync after that", puts(c), [])


@case("tables")
def the_history_is_checked_and_kept(c):
    here = c.book()
    for bad in ("-1", "1.5", "ninety", "100000", ""):
        status, out, err = here.setup(c.mirelan_url, USER, "--history", bad)
        check_that(f"--history {bad!r} is refused with status 2", status == 2, out + err)
        check_that(f"--history {bad!r} names the option", "--history" in err, err)
    check_that("a refused --history sets nothing up", not os.listdir(here.computer.config), os.listdir(here.computer.config))
    status, out, err = here.run("sync", "--history", "30")
    check_that("--history without an account is refused", status == 2 and "--setup" in err, out + err)
    c.setup(here)
    status, out, err = here.run("sync", "--history", "30", "--forget")
    check_that("--history with --forget is refused", status == 2, out + err)
    status, out, err = here.run("sync", "--history", "0")
    check_that("--history 0 is taken", status == 0 and "0" in out, out + err)


@case("tables")
def progress_on_a_terminal_and_none_in_a_pipe(c):
    """A first sync with enough to send shows one line that it updates in
    place on a terminal, and only its summary when the output is a pipe."""
    import pty
    import select
    for kind in ("terminal", "pipe"):
        here = c.book(kind)
        for d in range(1, 21):
            here.write_list(f"2026-12-{d + 10:02d}", [(f"{kind}{d}の{n}", "", False) for n in range(10)])
        args = here.command("sync", "--setup", c.mirelan_url, "--user", USER, "--password-command",
                            "cat " + here.computer.password_file)
        if kind == "terminal":
            main, child = pty.openpty()
            proc = subprocess.Popen(args, env=here.env(), stdin=subprocess.DEVNULL, stdout=child, stderr=child)
            os.close(child)
            output = b""
            while True:
                ready, _, _ = select.select([main], [], [], 120)
                if not ready:
                    break
                try:
                    chunk = os.read(main, 65536)
                except OSError:  # the terminal's other end closed
                    break
                if not chunk:
                    break
                output += chunk
            proc.wait(timeout=120)
            os.close(main)
        else:
            proc = subprocess.run(args, env=here.env(), stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
            output = proc.stdout + proc.stderr
        text = output.decode("utf-8", "replace")
        check_that(f"the first sync on a {kind} succeeds", proc.returncode == 0, text)
        lines = re.findall(r"\rsync: sent (\d+) of (\d+), received \d+ of \d+", text)
        if kind == "terminal":
            check_that("the progress line is updated in place", len(set(lines)) >= 2, repr(text[:600]))
            check_that("the progress line ends with every item sent", lines[-1] == ("200", "200"), lines[-3:])
            check_that("the line is cleared before the summary", "\r\x1b[K" in text and
                       text.rstrip().endswith("conflicts kept 0"), repr(text[-200:]))
        else:
            check_that("no progress in a pipe", "\r" not in text and "sync:" not in text, repr(text[:300]))


@case("tables")
def the_window_holding_the_folder_gives_status_3(c):
    here = c.book()
    here.write_list(D1, [("最初", "", False)])
    c.setup(here)
    here.add(D1, "ここで足した")
    # Without a runtime folder the window has no socket to be asked at.
    with open_window(here, runtime=None):
        status, out, err = here.sync()
        check("the status of a sync while the window is open", status, 3)
        check_that("the window's status says so in one line", len((out + err).strip().splitlines()) == 1, out + err)


@case("tables")
def the_window_holding_the_folder_syncs_when_asked(c):
    """`mirelan sync` beside the open window asks the window's own sync to
    run and prints its line."""
    here = c.book()
    here.write_list(D1, [("最初", "", False)])
    c.setup(here)
    here.add(D1, "ここで足した")
    # Short, as a socket's path must be: the case's own folder is too deep.
    runtime = tempfile.mkdtemp(prefix="mirelan-run-")
    try:
        with open_window(here, runtime) as env:
            proc = subprocess.run(here.command("sync"), capture_output=True, env=env, timeout=120, stdin=subprocess.DEVNULL)
            out, err = proc.stdout.decode(), proc.stderr.decode()
            check_that("a sync the window ran succeeds", proc.returncode == 0, f"status {proc.returncode}: {out}{err}")
            # The window's own first sync may have sent the task already.
            check_that("it prints the sync's line", re.fullmatch(r"sent [01], received 0, conflicts kept 0\n", out + err), out + err)
            check("the server", c.server(), [(D1, "ここで足した", "", False), (D1, "最初", "", False)])
    finally:
        shutil.rmtree(runtime, ignore_errors=True)


@contextlib.contextmanager
def open_window(book, runtime):
    """The real window offscreen over the book's folder, holding its lock;
    yields the environment of the commands beside it."""
    env = book.env()
    env["QT_QPA_PLATFORM"] = "offscreen"
    env.pop("XDG_RUNTIME_DIR", None)
    if runtime:
        env["XDG_RUNTIME_DIR"] = runtime
    window = subprocess.Popen([book.binary, "--root", book.root], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    try:
        # Until the window holds the lock, a sync started now would keep the
        # window from opening; /proc/locks says when it holds it, untouched.
        deadline = time.monotonic() + 60
        lock = os.path.join(book.root, "lockfile.txt")
        while not os.path.exists(lock) and window.poll() is None and time.monotonic() < deadline:
            time.sleep(0.05)
        inode = os.stat(lock).st_ino if os.path.exists(lock) else -1

        def held():
            with open("/proc/locks") as f:
                return any(f" {window.pid} " in line and line.split()[5].endswith(f":{inode}") for line in f)
        while not held() and window.poll() is None and time.monotonic() < deadline:
            time.sleep(0.2)
        check_that("the window holds the data folder", held(), f"window status {window.poll()}")
        if runtime:
            folder = os.path.join(runtime, "mirelan")
            while not (os.path.isdir(folder) and os.listdir(folder)) and time.monotonic() < deadline:
                time.sleep(0.05)
        yield env
    finally:
        window.terminate()
        window.wait(timeout=30)


# ---------------------------------------------------------------- faults

def agreed_then_pending(c):
    """A collection and a data folder in agreement, then a change on each side
    not yet synced. Returns the book and the set the next good sync gives."""
    here = c.book()
    here.write_list(D1, [("そのまま", "", False), ("ここで印", "", False)])
    c.create("向こうから", D2)
    c.setup(here)
    here.tick(D1, "ここで印")
    here.add(D1, "ここで足した")
    c.create("向こうで足した", D1)
    return here, [(D1, "そのまま", "", False), (D1, "ここで印", "", True), (D1, "ここで足した", "", False),
                  (D2, "向こうから", "", False), (D1, "向こうで足した", "", False)]


def fails_cleanly(c, here, what, timeout=120):
    """The sync fails with one line naming the server, and nothing moved."""
    files, server = here.snapshot(), c.server()
    started = time.monotonic()
    status, out, err = here.sync(timeout=timeout)
    took = time.monotonic() - started
    check(f"the status when {what}", status, 1)
    text = (out + err).strip()
    check_that(f"the message when {what} names the server", f"127.0.0.1:{c.proxy.port}" in text, text)
    check_that(f"the message when {what} is one line", len(text.splitlines()) == 1, text)
    check("the files after the failed sync", here.snapshot(), files)
    check("the server after the failed sync", c.server(), server)
    return text, took


def listing_request(r):
    return r.method == "PROPFIND" and r.header("Depth") == "1" or \
        r.method == "REPORT" and b"sync-collection" in r.body


@case("faults")
def server_down(c):
    here, want = agreed_then_pending(c)
    c.proxy.stop()
    try:
        fails_cleanly(c, here, "the server is down")
    finally:
        c.proxy.start()
    c.synced(here, "the sync once the server is back")
    c.agreed(here, want)


@case("faults")
def wrong_password(c):
    here, want = agreed_then_pending(c)
    here.computer.set_password("not-the-password")
    text, _ = fails_cleanly(c, here, "the password is wrong")
    check_that("the wrong password is not shown either", "not-the-password" not in text, text)
    here.computer.set_password(PASSWORD)
    c.synced(here, "the sync with the right password")
    c.agreed(here, want)


@case("faults")
def server_error_on_every_request(c):
    here, want = agreed_then_pending(c)
    c.proxy.fault = lambda r: Answer(500, b"internal error")
    fails_cleanly(c, here, "the server answers 500")
    c.proxy.clear()
    c.synced(here, "the sync once the server is well")
    c.agreed(here, want)


@case("faults")
def server_error_on_a_write(c):
    here, want = agreed_then_pending(c)
    c.proxy.fault = lambda r: Answer(500, b"disk full") if r.method == "PUT" else None
    status, out, err = here.sync()
    check("the status when a write fails", status, 1)
    check_that("the message names the server", f"127.0.0.1:{c.proxy.port}" in out + err, out + err)
    c.proxy.clear()
    c.synced(here, "the sync once the server is well")
    c.agreed(here, want)


@case("faults")
def precondition_failed_on_a_put(c):
    """The other device changes a to-do just before Mirelan's write of it
    reaches the server: the server's 412 is real, and both forms are kept."""
    here = c.book()
    here.write_list(D1, [("取り合い", "", False), ("そのまま", "", False)])
    c.setup(here)
    here.tick(D1, "取り合い")
    raced = []

    def race(r):
        if r.method == "PUT" and r.header("If-Match") and not raced:
            raced.append(r)
            return Before(lambda: c.change("取り合い", summary="取り合い(向こう)"))
        return None
    c.proxy.fault = race
    status, out, err = here.sync()
    check_that("the write was tried with If-Match", bool(raced))
    check_that("a 412 is no failure of the sync", status == 0, f"status {status}: {out}{err}")
    c.proxy.fault = None
    c.synced(here, "the sync after")
    c.agreed(here, [(D1, "取り合い", "", True), (D1, "取り合い(向こう)", "", False), (D1, "そのまま", "", False)])


@case("faults")
def slow_answer_within_bounds(c):
    here, want = agreed_then_pending(c)
    c.proxy.fault = lambda r: Delay(3) if listing_request(r) else None
    c.synced(here, "a sync with a slow answer")
    c.agreed(here, want)


@case("faults")
def answer_that_never_comes(c):
    here, want = agreed_then_pending(c)
    c.proxy.fault = lambda r: Delay(600) if listing_request(r) else None
    _, took = fails_cleanly(c, here, "the server never answers", timeout=90)
    check_that("a server that never answers is given up within a minute", took < 60, f"{took:.0f} s")
    c.proxy.clear()
    c.proxy.stopping.set()  # lets the held answer go
    time.sleep(0.3)
    c.proxy.stopping.clear()
    c.synced(here, "the sync once the server answers")
    c.agreed(here, want)


@case("faults")
def huge_answer(c):
    here, want = agreed_then_pending(c)
    for chunked in (False, True):
        c.proxy.fault = lambda r: Huge(200 << 20, chunked) if listing_request(r) else None
        fails_cleanly(c, here, "the answer is huge" + (", in chunks" if chunked else ""))
    c.proxy.clear()
    c.synced(here, "the sync after")
    c.agreed(here, want)


@case("faults")
def malformed_item_is_skipped_and_named(c):
    here, want = agreed_then_pending(c)
    href = urllib.parse.urlparse(c.create("壊される", D2)).path
    name = href.rstrip("/").rsplit("/", 1)[-1]
    c.proxy.fault = lambda r: Spoil(href) if r.method == "REPORT" else None
    status, out, err = here.sync()
    check_that("a malformed item does not stop the sync", status == 0, f"status {status}: {out}{err}")
    check("the day files", here.tasks(), sorted(want))
    check_that("the malformed item is named", name in out + err or href in out + err, out + err)
    check("the server", c.server(), sorted(want + [(D2, "壊される", "", False)]))
    c.proxy.clear()
    c.synced(here, "the sync once the item is whole")
    c.agreed(here, want + [(D2, "壊される", "", False)])


@case("faults")
def connection_cut_mid_answer(c):
    here, want = agreed_then_pending(c)
    c.proxy.fault = lambda r: Cut() if r.method in ("REPORT", "PROPFIND") else None
    fails_cleanly(c, here, "the connection is cut mid-answer")
    c.proxy.clear()
    c.synced(here, "the sync after")
    c.agreed(here, want)


@case("faults")
def failures_among_many_new_items(c):
    """New tasks go up several at a time. A write the server took but whose
    answer was lost (the network layer sends it again and finds it taken), or
    one refused in a later batch (the sync fails, naming the server): the
    next sync leaves every task on both sides exactly once."""
    here = c.book()
    here.write_list(D1, [("最初", "", False)])
    c.setup(here)
    want = [(D1, "最初", "", False)]
    for round_, (nth, fault, fails) in enumerate([(6, Lost(), False), (40, Answer(500, b"disk full"), True)]):
        for d in range(15, 25):
            lst = f"2026-12-{d:02d}"
            tasks = [(f"{round_}回目{d}日の{n}", "", False) for n in range(5)]
            here.write_list(lst, here.read_list(lst) + tasks if os.path.exists(here.path(lst)) else tasks)
            want += [(lst, t, r, done) for t, r, done in tasks]
        puts = []

        def fault_at(r, nth=nth, fault=fault, puts=puts):
            if r.method != "PUT":
                return None
            puts.append(r)
            return fault if len(puts) == nth else None
        c.proxy.fault = fault_at
        status, out, err = here.sync()
        check_that(f"PUT {nth} of 50 was reached", len(puts) >= nth, f"{len(puts)} PUTs")
        if fails:
            check(f"the status when PUT {nth} of 50 fails", status, 1)
            check_that("the message names the server", f"127.0.0.1:{c.proxy.port}" in out + err, out + err)
        c.proxy.fault = None
        c.synced(here, f"the sync after PUT {nth} failed")
        c.agreed(here, want)


# ---------------------------------------------------------------- kills

def kill_at_request(c, proc, nth):
    """The proxy's fault that kills `proc` when the nth request from now reaches it."""
    seen = len(c.proxy.requests)

    def kill_at(r):
        if r.number - seen == nth:
            proc.send_signal(signal.SIGKILL)
            proc.wait()
        return None
    return kill_at


@case("kills")
def kill_at_random_moments(c):
    kills = int(os.environ.get("MIRELAN_SYNC_KILLS", "4"))
    seed = int(os.environ.get("MIRELAN_SYNC_SEED", str(random.randrange(1 << 30))))
    print(f"   {kills} kills, MIRELAN_SYNC_SEED={seed}", flush=True)
    rnd = random.Random(seed)
    here = c.book()
    here.write_list(D1, [("最初", "", False)])
    c.create("向こうの最初", SIDE_B)
    c.setup(here)
    want = {(D1, "最初", "", False), (SIDE_B, "向こうの最初", "", False)}
    # How long a whole sync with a few changes takes, for the random moments.
    started = time.monotonic()
    c.synced(here)
    whole = max(time.monotonic() - started, 0.2)
    days = [f"2026-12-{d:02d}" for d in range(14, 32)] + [SIDE_B]
    prev = None
    landed = 0  # kills that found the sync still running
    for i in range(kills):
        # A change on each side: a new task, and a tick of the other side's last one.
        lst_here, lst_there = rnd.choice(days), rnd.choice(days)
        here.add(lst_here, f"ここ{i}")
        want.add((lst_here, f"ここ{i}", "", False))
        c.create(f"向こう{i}", lst_there)
        want.add((lst_there, f"向こう{i}", "", False))
        if prev:
            (ph, pt) = prev
            here.tick(pt[0], pt[1])
            want.discard(pt)
            want.add((pt[0], pt[1], "", True))
            c.change(ph[1], done=True)
            want.discard(ph)
            want.add((ph[0], ph[1], "", True))
        prev = ((lst_here, f"ここ{i}", "", False), (lst_there, f"向こう{i}", "", False))

        proc = subprocess.Popen(here.command("sync"), env=here.env(), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        if rnd.random() < 0.5:
            moment = f"after {whole * rnd.random():.2f} s"
            time.sleep(float(moment.split()[1]))
            proc.send_signal(signal.SIGKILL)
        else:
            nth = rnd.randint(1, 4)  # a sync with changes on both sides makes four or more
            moment = f"at request {nth}"
            c.proxy.fault = kill_at_request(c, proc, nth)
            try:
                proc.wait(timeout=120)
            except subprocess.TimeoutExpired:
                proc.kill()
        landed += proc.wait() == -signal.SIGKILL
        c.proxy.fault = None
        try:
            c.synced(here, f"the sync after kill {i + 1} ({moment})")
            c.agreed(here, list(want))
        except Failed as e:
            raise Failed(f"kill {i + 1} of {kills} ({moment}, MIRELAN_SYNC_SEED={seed}): {e}")
        if (i + 1) % 10 == 0:
            print(f"   {i + 1} kills, {landed} landed, every task in place", flush=True)
    print(f"   {landed} of {kills} kills landed while the sync ran", flush=True)
    check_that("most kills land while the sync runs", landed * 2 >= kills, f"{landed} of {kills}")


@case("kills")
def kill_during_a_first_sync_of_many(c):
    """A first sync that sends its new items several requests at a time is
    killed at a random request; the sync after it ends with the exact set on
    both sides, nothing doubled."""
    kills = max(2, int(os.environ.get("MIRELAN_SYNC_KILLS", "4")) // 2)
    seed = int(os.environ.get("MIRELAN_SYNC_SEED", str(random.randrange(1 << 30))))
    print(f"   {kills} kills of a first sync, MIRELAN_SYNC_SEED={seed}", flush=True)
    rnd = random.Random(seed)
    for i in range(kills):
        here = c.book(f"first{i}")
        want = []
        for d in range(15):
            lst = days_ago(-d)
            tasks = [(f"最初の同期{i}-{d}-{n}", "", n % 3 == 0) for n in range(10)]
            here.write_list(lst, tasks)
            want += [(lst, *t) for t in tasks]
        url = c.device.make_collection(c.rig.server.calendar_home(), f"first-{c.rig.count:03d}-{i}")
        nth = rnd.randint(3, 60)
        proc = subprocess.Popen(here.command("sync", "--setup", url.replace(c.rig.server.base, c.proxy.base), "--user",
                                             USER, "--password-command", "cat " + here.computer.password_file),
                                env=here.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                stdin=subprocess.DEVNULL)
        c.proxy.fault = kill_at_request(c, proc, nth)
        try:
            proc.wait(timeout=300)
        finally:
            c.proxy.fault = None
        check_that(f"kill {i + 1} landed at request {nth} (MIRELAN_SYNC_SEED={seed})", proc.returncode == -signal.SIGKILL,
                   f"status {proc.returncode}")
        # The account was kept before the first request: a plain sync goes on.
        c.synced(here, f"the sync after kill {i + 1} at request {nth}")
        try:
            check("the day files", here.tasks(), sorted(want))
            check("the server", c.device.listing(url), sorted(want))
        except Failed as e:
            raise Failed(f"kill {i + 1} at request {nth} (MIRELAN_SYNC_SEED={seed}): {e}")


def main():
    if len(sys.argv) < 4 or sys.argv[2] not in SERVERS or sys.argv[3] not in CASES:
        sys.exit(__doc__)
    binary, server_name, group, only = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4:]
    top = tempfile.mkdtemp(prefix=f"mirelan-sync-{server_name}-")
    failures = 0
    try:
        try:
            rig = Rig(binary, server_name, top)
        except ServerError as e:
            print(f"FAIL: {e}")
            return 1
        try:
            for fn in CASES[group]:
                if only and fn.__name__ not in only:
                    continue
                started = time.monotonic()
                c = None
                try:
                    c = Case(rig, fn.__name__)
                    fn(c)
                    c.finish()
                    print(f"ok    {server_name} {fn.__name__} ({time.monotonic() - started:.1f} s)", flush=True)
                except Exception as e:
                    failures += 1
                    detail = str(e) if isinstance(e, Failed) else traceback.format_exc()
                    print(f"FAIL  {server_name} {fn.__name__}: {detail}", flush=True)
                    for b in c.books if c else []:
                        for args, status, out, err in b.outputs[-3:]:
                            print(f"      mirelan {' '.join(args)} -> {status} {(out + err).strip()[:400]}")
        finally:
            rig.stop()
    finally:
        if failures == 0 and not os.environ.get("MIRELAN_SYNC_KEEP"):
            shutil.rmtree(top, ignore_errors=True)
        else:
            print(f"(files kept in {top})")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
