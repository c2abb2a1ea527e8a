#!/usr/bin/env python3
"""The sync of a year of tasks (365 day files, 3 650 to-dos) with Radicale on
127.0.0.1: Mirelan's first sync and its sync with nothing changed, side by
side in the same run with vdirsyncer syncing the same 3 650 to-dos between a
folder of .ics files and a collection of its own on a Radicale of the same
version and settings.

Usage: sync_bench.py MIRELAN_BINARY [RUNS]

The first syncs run twice, at the same time each round, against two servers
started once: Mirelan has the first server and vdirsyncer the second in the
first round, and the other way round in the second, each time into a new
collection. One server process may run a little faster or slower than the
other for a long while; taking each subject to both evens that out. The
figure is each subject's sum of the rounds.
MIRELAN_BENCH_SYNC_CROSSINGS (default 1) repeats the pair of rounds that
many times, for a figure less moved by either server's drift.

RUNS (default 11) no-change syncs of each, interleaved; the median is the
figure. Exits 1 when a subject fails or a target is missed:
no-change sync at most 0.3 s, first sync no slower than vdirsyncer's.
MIRELAN_BENCH_SYNC_DAYS (default 365) takes the first N days of the year
only, for a quick look on a busy machine; the targets are for the whole year.
MIRELAN_BENCH_SYNC_FIRST=apart runs one round, one subject after the other
against one server.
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


def make_home(top):
    """A home of its own for the runs: its config and state folders, the
    password file, no desktop session. The environment and the file."""
    home = os.path.join(top, "home")
    for sub in ("config", "state"):
        os.makedirs(os.path.join(home, sub))
    password_file = os.path.join(home, "password")
    with open(password_file, "w") as f:
        f.write(PASSWORD + "\n")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_STATE_HOME=os.path.join(home, "state"), MIRELAN_TODAY="2026-12-14",
               DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(home, "no-bus"))
    return env, password_file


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


def server_cpu(server):
    """Processor time the server process has used so far, in seconds."""
    with open(f"/proc/{server.proc.pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def vdirsyncer_pair(top, name, vdir, url, password_file, env):
    """vdirsyncer's command for a pair of the folder and the collection at
    URL, with a status of its own, discovered (not timed)."""
    config = os.path.join(top, f"vdirsyncer-{name}.conf")
    with open(config, "w") as f:
        f.write(f"""[general]
status_path = "{top}/vdirsyncer-status-{name}/"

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
url = "{url}"
username = "{USER}"
password.fetch = ["command", "cat", "{password_file}"]
""")
    command = ["vdirsyncer", "-c", config]
    subprocess.run(command + ["discover"], env=env, check=True, capture_output=True, timeout=600)
    return command


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    binary = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) == 3 else 11
    top = tempfile.mkdtemp(prefix="mirelan-sync-bench-")
    together = os.environ.get("MIRELAN_BENCH_SYNC_FIRST", "together") != "apart"
    # Both servers hash alike: Python picks a new seed for each process
    # otherwise, which moves where its dictionaries spend their time.
    os.environ["PYTHONHASHSEED"] = "0"
    servers = [Radicale(os.path.join(top, "a"))]
    if together:
        servers.append(Radicale(os.path.join(top, "b")))
    try:
        for each in servers:
            each.start()
        env, password_file = make_home(top)
        # vdirsyncer: the same to-dos as .ics files; each round pairs the
        # folder with a new collection.
        vdir = os.path.join(top, "vdir")
        write_ics_folder(vdir)

        # Each round: (Mirelan's server, vdirsyncer's server).
        crossings = max(1, int(os.environ.get("MIRELAN_BENCH_SYNC_CROSSINGS", "1")))
        rounds = ([(servers[0], servers[1]), (servers[1], servers[0])] * crossings if together
                  else [(servers[0], servers[0])])
        firsts = []  # (Mirelan s, vdirsyncer s, Mirelan's server s, vdirsyncer's server s) per round
        cpu = {"mirelan first": 0.0, "vdirsyncer first": 0.0}
        pairs = []
        for n, (m_server, v_server) in enumerate(rounds, 1):
            # Mirelan: a data folder of a year, its account on this computer.
            root = os.path.join(top, f"data-{n}")
            write_day_files(root)
            mirelan_url = make_collection(m_server, f"mirelan-{n}")
            vdir_url = make_collection(v_server, f"vdirsyncer-{n}")
            vdirsyncer = vdirsyncer_pair(top, str(n), vdir, vdir_url, password_file, env)
            pairs.append((root, mirelan_url, vdirsyncer, vdir_url))
            mirelan_setup = [binary, "--root", root, "sync", "--setup", mirelan_url, "--user", USER,
                             "--password-command", "cat " + password_file]
            before = server_cpu(m_server), server_cpu(v_server)
            if together:
                # Each is waited for on a thread of its own, so each time ends
                # when its own run does, whichever ends first.
                started_now = started(mirelan_setup, env), started(vdirsyncer + ["sync"], env)
                with concurrent.futures.ThreadPoolExecutor(2) as pool:
                    (m_took, m_cpu), (v_took, v_cpu) = pool.map(finished, started_now)
                m_server_cpu = server_cpu(m_server) - before[0]
                v_server_cpu = server_cpu(v_server) - before[1]
            else:
                m_took = timed(mirelan_setup, env)
                m_cpu = CPU[-1]
                m_server_cpu = server_cpu(m_server) - before[0]
                v_took = timed(vdirsyncer + ["sync"], env)
                v_cpu = CPU[-1]
                v_server_cpu = server_cpu(v_server) - before[1] - m_server_cpu
            cpu["mirelan first"] += m_cpu
            cpu["vdirsyncer first"] += v_cpu
            firsts.append((m_took, v_took, m_server_cpu, v_server_cpu))

        total = len(list(tasks()))
        for root, mirelan_url, vdirsyncer, vdir_url in pairs:
            got = count_items(mirelan_url), count_items(vdir_url)
            if got != (total, total):
                raise RuntimeError(f"to-dos on the server after the first syncs (Mirelan, vdirsyncer): {got}, "
                                   f"not {total} each")

        root, _, vdirsyncer, _ = pairs[0]
        mirelan_again, vdir_again = [], []
        cpu["mirelan again"], cpu["vdirsyncer again"] = [], []
        for _ in range(runs):
            mirelan_again.append(timed([binary, "--root", root, "sync"], env))
            cpu["mirelan again"].append(CPU[-1])
            vdir_again.append(timed(vdirsyncer + ["sync"], env))
            cpu["vdirsyncer again"].append(CPU[-1])

        mirelan_first = sum(f[0] for f in firsts)
        vdir_first = sum(f[1] for f in firsts)

        def row(name, first, again):
            return (f"{name:<12} {first:8.2f} s   {statistics.median(again):8.3f} s "
                    f"(min {min(again):.3f}, max {max(again):.3f})   processor time: first "
                    f"{cpu[name + ' first']:.2f} s, no-change median {statistics.median(cpu[name + ' again']):.3f} s")
        print(f"{total} to-dos in {total // PER_DAY} days, Radicale {server_version()} on 127.0.0.1, "
              f"first syncs {f'at the same time, a server each, {len(rounds)} rounds with the servers swapped each time' if together else 'one after the other'}, "
              f"{runs} no-change runs each, load average {os.getloadavg()[0]:.1f}")
        for n, (m_took, v_took, m_server_cpu, v_server_cpu) in enumerate(firsts, 1):
            print(f"round {n}: mirelan {m_took:.2f} s (its server's processor time {m_server_cpu:.2f} s), "
                  f"vdirsyncer {v_took:.2f} s ({v_server_cpu:.2f} s), ratio {m_took / v_took:.3f}")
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
