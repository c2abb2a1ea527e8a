#!/usr/bin/env python3
"""Syncs with nothing changed, of two builds of Mirelan side by side: the
same data folder and account, one server, the two builds' runs interleaved
(each round the other goes first), so that whatever else the machine does
slows both alike. For a change of the sync that must not make it slower.

Usage: sync_side_by_side.py BEFORE_BINARY AFTER_BINARY SERVER RUNS
SERVER: radicale (a quiet collection: the sync asks its time alone),
radicale-touch (a day file's time moved before each run, its tasks the same:
the sync reads that file and the server through and finds nothing to do), or
xandikos (no collection time: every sync reads the server through).
MIRELAN_BENCH_SYNC_DAYS (default 365) as for sync_bench.py. The first sync is
the AFTER build's; both builds keep the same state file.
MIRELAN_BENCH_CALLGRIND=N then runs each build N times more under callgrind
and prints the instructions of each run: a figure the machine's load does not
move.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

import re

import sync_bench as bench
from servers import PASSWORD, USER, Radicale, Xandikos, basic_auth

MKCALENDAR = ('<?xml version="1.0" encoding="utf-8"?><C:mkcalendar xmlns:D="DAV:" '
              'xmlns:C="urn:ietf:params:xml:ns:caldav"><D:set><D:prop><C:supported-calendar-component-set>'
              '<C:comp name="VTODO"/></C:supported-calendar-component-set></D:prop></D:set></C:mkcalendar>')


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    before, after = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    kind, runs = sys.argv[3], int(sys.argv[4])
    touch = kind == "radicale-touch"
    top = tempfile.mkdtemp(prefix="mirelan-sync-side-by-side-")
    os.environ["PYTHONHASHSEED"] = "0"
    server = (Xandikos if kind == "xandikos" else Radicale)(os.path.join(top, "server"))
    server.start()
    try:
        env, password_file = bench.make_home(top)
        root = os.path.join(top, "data")
        bench.write_day_files(root)
        url = f"{server.base}{server.calendar_home()}tasks/"
        request = urllib.request.Request(url, method="MKCALENDAR", data=MKCALENDAR.encode(),
                                         headers={"Authorization": basic_auth(USER, PASSWORD),
                                                  "Content-Type": "application/xml; charset=utf-8"})
        urllib.request.urlopen(request, timeout=30).close()
        took, _ = bench.finished(bench.started([after, "--root", root, "sync", "--setup", url, "--user", USER,
                                                "--password-command", "cat " + password_file], env))
        print(f"first sync {took:.1f} s", flush=True)
        # Until the collection's time is believed and settled.
        for _ in range(3):
            bench.finished(bench.started([after, "--root", root, "sync"], env))
            time.sleep(2.5)
        day = os.path.join(root, "TODO", "todov20260615.txt")
        figures = {"before": ([], []), "after": ([], [])}
        for n in range(runs):
            order = [("before", before), ("after", after)]
            for name, binary in order if n % 2 == 0 else reversed(order):
                if touch:
                    os.utime(day)
                took, cpu = bench.finished(bench.started([binary, "--root", root, "sync"], env))
                figures[name][0].append(took)
                figures[name][1].append(cpu)
        counted = {"before": [], "after": []}
        for n in range(int(os.environ.get("MIRELAN_BENCH_CALLGRIND", "0"))):
            for name, binary in (("before", before), ("after", after)):
                if touch:
                    os.utime(day)
                out = os.path.join(top, f"callgrind-{name}-{n}")
                bench.finished(bench.started(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out,
                                              binary, "--root", root, "sync"], env))
                with open(out) as f:
                    counted[name].append(int(re.search(r"^summary: (\d+)", f.read(), re.M).group(1)))
        print(f"{kind}, {runs} runs each, load average {os.getloadavg()[0]:.1f}")
        for name, (walls, cpus) in figures.items():
            print(f"  {name:<6} wall median {statistics.median(walls):.3f} s ({min(walls):.3f}-{max(walls):.3f}), "
                  f"processor median {statistics.median(cpus):.3f} s ({min(cpus):.3f}-{max(cpus):.3f})"
                  + (f", instructions {', '.join(f'{c / 1e6:.1f} M' for c in counted[name])}" if counted[name] else ""))
    finally:
        server.stop()


if __name__ == "__main__":
    main()
