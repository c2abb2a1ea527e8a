#!/usr/bin/env python3
"""The sync of a year of tasks (365 day files, 3 650 to-dos) with Radicale on
127.0.0.1: Mirelan's first sync and its sync with nothing changed, side by
side in the same run with vdirsyncer syncing the same 3 650 to-dos between a
folder of .ics files and another collection of the same server.

Usage: sync_bench.py MIRELAN_BINARY [RUNS]
RUNS (default 11) no-change syncs of each, interleaved; the median is the
figure. Exits 1 when a subject fails or a target is missed:
no-change sync at most 0.3 s, first sync no slower than vdirsyncer's.
MIRELAN_BENCH_SYNC_DAYS (default 365) takes the first N days of the year
only, for a quick look on a busy machine; the targets are for the whole year.
MIRELAN_BENCH_SYNC_SERVERS=swapped gives Mirelan the second server and
vdirsyncer the first, to see whether the places favour either.
"""

import concurrent.futures
import datetime
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "sync", "rig"))

from servers import PASSWORD, USER, Radicale, basic_auth  # noqa: E402

YEAR = 2026
PER_DAY = 10
DAYS = int(os.environ.get("MIRELAN_BENCH_SYNC_DAYS", "365"))
TARGET_NO_CHANGE = 0.3


def tasks():
    """(date, n, text, remark, done) for every task of the year."""
    day = datetime.date(YEAR, 1, 1)
    last = day + datetime.timedelta(days=DAYS - 1)
    while day <= last and day.year == YEAR:
        for n in range(PER_DAY):
            text = f"{day.month}月{day.day}日の仕事{n + 1} 資料をまとめて送る"
            remark = "至急" if n % 3 == 0 else ""
            yield day, n, text, remark, n % 4 == 0
        day += datetime.timedelta(days=1)


def write_day_files(root):
    folder = os.path.join(root, "TODO")
    os.makedirs(folder)
    by_day = {}
    for day, _, text, remark, done in tasks():
        by_day.setdefault(day, []).append(f"{day:%Y%m%d}{'完' if done else '未'}{text}\t{remark}\n")
    for day, lines in by_day.items():
        with open(os.path.join(folder, f"todov{day:%Y%m%d}.txt"), "wb") as f:
            f.write("".join(lines).encode("cp932"))


def write_ics_folder(folder):
    """The same to-dos as the day files, each in the form Mirelan sends it
    (its properties in its order, a random UUID as UID), so that the server
    does the same work for each subject's items: Radicale parses, hashes and
    caches every item it takes, and rereads every one at each later PUT."""
    os.makedirs(folder)
    stamp = "20261214T000000Z"
    for day, n, text, remark, done in tasks():
        uid = str(uuid.uuid4())
        lines = ["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Mirelan//Mirelan task book//EN", "BEGIN:VTODO",
                 "UID:" + uid, "CREATED:" + stamp, "DTSTAMP:" + stamp, "LAST-MODIFIED:" + stamp, "SEQUENCE:0",
                 "SUMMARY:" + text]
        if remark:
            lines.append("DESCRIPTION:" + remark)
        lines.append(f"DUE;VALUE=DATE:{day:%Y%m%d}")
        lines += ["STATUS:COMPLETED", "COMPLETED:" + stamp] if done else ["STATUS:NEEDS-ACTION"]
        lines += ["END:VTODO", "END:VCALENDAR"]
        with open(os.path.join(folder, uid + ".ics"), "w", newline="") as f:
            f.write("\r\n".join(lines) + "\r\n")


def make_collection(server, name):
    body = ('<?xml version="1.0" encoding="utf-8"?><C:mkcalendar xmlns:D="DAV:" '
            'xmlns:C="urn:ietf:params:xml:ns:caldav"><D:set><D:prop><C:supported-calendar-component-set>'
            '<C:comp name="VTODO"/></C:supported-calendar-component-set></D:prop></D:set></C:mkcalendar>')
    url = f"{server.base}/{USER}/{name}/"
    request = urllib.request.Request(url, method="MKCALENDAR", data=body.encode(),
                                     headers={"Authorization": basic_auth(USER, PASSWORD)})
    urllib.request.urlopen(request, timeout=30).close()
    return url


def count_items(url):
    request = urllib.request.Request(url, method="PROPFIND", data=b'<?xml version="1.0"?><propfind xmlns="DAV:">'
                                     b"<prop><getetag/></prop></propfind>",
                                     headers={"Authorization": basic_auth(USER, PASSWORD), "Depth": "1"})
    with urllib.request.urlopen(request, timeout=120) as response:
        return len(re.findall(rb"\.ics</(?:\w+:)?href>", response.read()))


CPU = []  # processor time (user + system) of each timed run, in step with the wall times


def timed(command, env):
    """Wall time of one run; its processor time goes to CPU, a figure a busy
    machine changes far less than the wall time."""
    took, cpu = finished(started(command, env))
    CPU.append(cpu)
    return took


def started(command, env):
    """A run started in the background, for first syncs timed side by side."""
    # Its output goes to a file: a pipe nobody reads until the other run has
    # ended would fill up and stop it.
    output = tempfile.TemporaryFile()
    return (subprocess.Popen(command, env=env, stdout=output, stderr=subprocess.STDOUT,
                             stdin=subprocess.DEVNULL), time.perf_counter(), command, output)


def finished(run):
    """Wall and processor time of a run started by `started`."""
    proc, began, command, log = run
    _, status, usage = os.wait4(proc.pid, 0)
    log.seek(0)
    output = log.read()
    log.close()
    took = time.perf_counter() - began
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise RuntimeError(f"{' '.join(command[:4])}... gave {proc.returncode}: "
                           f"{output.decode(errors='replace').strip()[:500]}")
    return took, usage.ru_utime + usage.ru_stime


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    binary = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) == 3 else 11
    top = tempfile.mkdtemp(prefix="mirelan-sync-bench-")
    together = os.environ.get("MIRELAN_BENCH_SYNC_FIRST", "together") != "apart"
    swapped = os.environ.get("MIRELAN_BENCH_SYNC_SERVERS", "") == "swapped"
    server = Radicale(os.path.join(top, "a"))
    servers = [server]
    try:
        server.start()
        vdir_server = server
        if together:
            vdir_server = Radicale(os.path.join(top, "b"))
            servers.append(vdir_server)
            vdir_server.start()
            # The server started first, with the first folder, goes to
            # Mirelan unless swapped: a second run swapped shows whether
            # either place favours its subject.
            if swapped:
                server, vdir_server = vdir_server, server
        # Mirelan: a data folder of a year, its account on this computer.
        root = os.path.join(top, "data")
        write_day_files(root)
        home = os.path.join(top, "home")
        for sub in ("config", "state"):
            os.makedirs(os.path.join(home, sub))
        password_file = os.path.join(home, "password")
        with open(password_file, "w") as f:
            f.write(PASSWORD + "\n")
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_STATE_HOME=os.path.join(home, "state"), MIRELAN_TODAY="2026-12-14",
                   DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(home, "no-bus"))
        mirelan_url = make_collection(server, "mirelan")
        # vdirsyncer: the same to-dos as .ics files, paired with a collection of its own.
        vdir = os.path.join(top, "vdir")
        write_ics_folder(vdir)
        vdir_url = make_collection(vdir_server, "vdirsyncer")
        config = os.path.join(top, "vdirsyncer.conf")
        with open(config, "w") as f:
            f.write(f"""[general]
status_path = "{top}/vdirsyncer-status/"

[pair bench]
a = "bench_folder"
b = "bench_server"
collections = null
conflict_resolution = "a wins"

[storage bench_folder]
type = "filesystem"
path = "{vdir}/"
fileext = ".ics"

[storage bench_server]
type = "caldav"
url = "{vdir_url}"
username = "{USER}"
password.fetch = ["command", "cat", "{password_file}"]
""")
        vdirsyncer = ["vdirsyncer", "-c", config]
        subprocess.run(vdirsyncer + ["discover"], env=env, check=True, capture_output=True, timeout=600)

        cpu = {}
        mirelan_setup = [binary, "--root", root, "sync", "--setup", mirelan_url, "--user", USER,
                         "--password-command", "cat " + password_file]
        if together:
            # Each is waited for on a thread of its own, so each time ends
            # when its own run does, whichever ends first.
            runs_first = started(mirelan_setup, env), started(vdirsyncer + ["sync"], env)
            with concurrent.futures.ThreadPoolExecutor(2) as pool:
                ends = list(pool.map(finished, runs_first))
            (mirelan_first, cpu["mirelan first"]), (vdir_first, cpu["vdirsyncer first"]) = ends
        else:
            mirelan_first = timed(mirelan_setup, env)
            cpu["mirelan first"] = CPU[-1]
            vdir_first = timed(vdirsyncer + ["sync"], env)
            cpu["vdirsyncer first"] = CPU[-1]
        total = len(list(tasks()))
        got = count_items(mirelan_url), count_items(vdir_url)
        if got != (total, total):
            raise RuntimeError(f"to-dos on the server after the first syncs (Mirelan, vdirsyncer): {got}, not {total} each")

        mirelan_again, vdir_again = [], []
        cpu["mirelan again"], cpu["vdirsyncer again"] = [], []
        for _ in range(runs):
            mirelan_again.append(timed([binary, "--root", root, "sync"], env))
            cpu["mirelan again"].append(CPU[-1])
            vdir_again.append(timed(vdirsyncer + ["sync"], env))
            cpu["vdirsyncer again"].append(CPU[-1])

        def row(name, first, again):
            return (f"{name:<12} {first:8.2f} s   {statistics.median(again):8.3f} s "
                    f"(min {min(again):.3f}, max {max(again):.3f})   processor time: first "
                    f"{cpu[name + ' first']:.2f} s, no-change median {statistics.median(cpu[name + ' again']):.3f} s")
        print(f"{total} to-dos in {total // PER_DAY} days, Radicale {server_version()} on 127.0.0.1, "
              f"first syncs {'at the same time, a server each' if together else 'one after the other'}"
              f"{' (servers swapped)' if together and swapped else ''}, "
              f"{runs} no-change runs each, load average {os.getloadavg()[0]:.1f}")
        print(f"{'':<12} {'first sync':>10}   {'no-change sync (median)':>24}")
        print(row("mirelan", mirelan_first, mirelan_again))
        print(row("vdirsyncer", vdir_first, vdir_again))
        no_change = statistics.median(mirelan_again)
        verdicts = [("no-change sync <= 0.3 s", no_change <= TARGET_NO_CHANGE),
                    ("first sync no slower than vdirsyncer's", mirelan_first <= vdir_first)]
        for what, held in verdicts:
            print(f"target {what}: {'met' if held else 'MISSED'}")
        return 0 if all(held for _, held in verdicts) else 1
    except (RuntimeError, subprocess.CalledProcessError, OSError) as e:
        print(f"sync bench failed: {e}")
        return 1
    finally:
        for each in servers:
            each.stop()
        shutil.rmtree(top, ignore_errors=True)


def server_version():
    proc = subprocess.run(["radicale", "--version"], capture_output=True, text=True)
    return proc.stdout.strip()


if __name__ == "__main__":
    sys.exit(main())
