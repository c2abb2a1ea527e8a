#!/usr/bin/env python3
"""The sync of a year of tasks (365 day files, 3 650 to-dos) with Radicale on
127.0.0.1: Mirelan's first sync with its default history (90 days), its
first sync with --history all, and vdirsyncer's first sync of the same
3 650 to-dos with its start_date set to the same 90 days, side by side in the
same run, each against a Radicale of its own (same version and settings);
then Mirelan's sync with nothing changed against vdirsyncer's.

Usage: sync_bench.py MIRELAN_BINARY [RUNS]

Each round starts the three first syncs at the same time, each into a new
collection on its own server; the rounds take each subject to each server in
turn (one server process may run a little faster or slower than another for
a long while). MIRELAN_BENCH_SYNC_CROSSINGS (default 1) repeats the three
rounds that many times. Each round's times are printed with the server's
processor time; the figures are the median and spread of the rounds.

RUNS (default 11) no-change syncs of each, interleaved; the median is the
figure. Exits 1 when a subject fails or a target is missed: the first sync
with the default history at most 60 s in every round and at most a fifth of
vdirsyncer's in the same round; with --history all, the client's own share
(its time less its server's processor time) at most vdirsyncer's; the
no-change sync at most 0.3 s.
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
HISTORY_DAYS = 90
TODAY = datetime.date(2026, 12, 14)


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
               XDG_STATE_HOME=os.path.join(home, "state"), MIRELAN_TODAY=TODAY.isoformat(),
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


def within_history(day, done):
    """Whether Mirelan's default history sends the task: every open one,
    every one of today or later, the done ones of the last 90 days."""
    return not done or day >= TODAY - datetime.timedelta(days=HISTORY_DAYS)


def vdirsyncer_pair(top, name, vdir, url, password_file, env, dated=True):
    """vdirsyncer's command for a pair of the folder and the collection at
    URL, with a status of its own, discovered (not timed). `dated`: the
    server side reaches back the same 90 days as Mirelan's default history
    (its start_date), and on ten years ahead."""
    config = os.path.join(top, f"vdirsyncer-{name}{'' if dated else '-undated'}.conf")
    dates = (f'start_date = "datetime({TODAY.year}, {TODAY.month}, {TODAY.day}) - timedelta(days={HISTORY_DAYS})"\n'
             f'end_date = "datetime({TODAY.year + 10}, {TODAY.month}, {TODAY.day})"\n') if dated else ""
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
{dates}""")
    command = ["vdirsyncer", "-c", config]
    subprocess.run(command + ["discover"], env=env, check=True, capture_output=True, timeout=600)
    return command


# The subjects of a first sync, in the order of their servers in a round.
SUBJECTS = ("mirelan", "mirelan all", "vdirsyncer")


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    binary = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) == 3 else 11
    top = tempfile.mkdtemp(prefix="mirelan-sync-bench-")
    together = os.environ.get("MIRELAN_BENCH_SYNC_FIRST", "together") != "apart"
    # The servers hash alike: Python picks a new seed for each process
    # otherwise, which moves where its dictionaries spend their time.
    os.environ["PYTHONHASHSEED"] = "0"
    servers = [Radicale(os.path.join(top, name)) for name in (("a", "b", "c") if together else ("a",))]
    try:
        for each in servers:
            each.start()
        env, password_file = make_home(top)
        # vdirsyncer: the same to-dos as .ics files; each round pairs the
        # folder with a new collection.
        vdir = os.path.join(top, "vdir")
        write_ics_folder(vdir)

        # Each round takes every subject to another server: a server process
        # may run a little faster or slower than another for a long while.
        crossings = max(1, int(os.environ.get("MIRELAN_BENCH_SYNC_CROSSINGS", "1")))
        n_servers = len(servers)
        rounds = [[servers[(i + r) % n_servers] for i in range(len(SUBJECTS))]
                  for r in range(n_servers)] * crossings
        firsts = []  # per round: {subject: (wall s, processor s, its server's processor s)}
        pairs = []
        for n, placed in enumerate(rounds, 1):
            commands, urls = {}, {}
            for subject, server in zip(SUBJECTS, placed):
                urls[subject] = make_collection(server, f"{subject.replace(' ', '-')}-{n}")
                if subject == "vdirsyncer":
                    commands[subject] = vdirsyncer_pair(top, str(n), vdir, urls[subject], password_file, env) + ["sync"]
                    continue
                root = os.path.join(top, f"data-{n}-{subject.replace(' ', '-')}")
                write_day_files(root)
                commands[subject] = [binary, "--root", root, "sync", "--setup", urls[subject], "--user", USER,
                                     "--password-command", "cat " + password_file] + \
                    (["--history", "all"] if subject == "mirelan all" else [])
            pairs.append((commands, urls, n))
            result = {}
            if together:
                before = [server_cpu(s) for s in placed]
                # Each is waited for on a thread of its own, so each time ends
                # when its own run does, whichever ends first.
                started_now = [started(commands[subject], env) for subject in SUBJECTS]
                with concurrent.futures.ThreadPoolExecutor(len(SUBJECTS)) as pool:
                    done = list(pool.map(finished, started_now))
                for k, subject in enumerate(SUBJECTS):
                    result[subject] = (done[k][0], done[k][1], server_cpu(placed[k]) - before[k])
            else:
                for subject, server in zip(SUBJECTS, placed):
                    before = server_cpu(server)
                    took = timed(commands[subject], env)
                    result[subject] = (took, CPU[-1], server_cpu(server) - before)
            firsts.append(result)
            print(f"round {n}: " + ", ".join(f"{subject} {w:.2f} s (processor {c:.2f} s, its server's {sc:.2f} s)"
                                             for subject, (w, c, sc) in result.items()), flush=True)

        total = len(list(tasks()))
        reached = sum(1 for day, _, _, _, done in tasks() if within_history(day, done))
        want = {"mirelan": reached, "mirelan all": total, "vdirsyncer": total}
        for commands, urls, n in pairs:
            for subject, url in urls.items():
                got = count_items(url)
                if got != want[subject]:
                    raise RuntimeError(f"round {n}: {got} to-dos on the server after {subject}'s first sync, "
                                       f"not {want[subject]}")

        # No change: Mirelan's folder of the first round with its default
        # history, against vdirsyncer on the first round's pair without the
        # dates (with them, the to-dos outside the server's range would read
        # as deleted there and be deleted from the folder).
        commands, urls, _ = pairs[0]
        mirelan_root = commands["mirelan"][2]
        vdir_again_command = vdirsyncer_pair(top, "1", vdir, urls["vdirsyncer"], password_file, env, dated=False)
        again = {"mirelan": [], "vdirsyncer": []}
        again_cpu = {"mirelan": [], "vdirsyncer": []}
        for _ in range(runs):
            again["mirelan"].append(timed([binary, "--root", mirelan_root, "sync"], env))
            again_cpu["mirelan"].append(CPU[-1])
            again["vdirsyncer"].append(timed(vdir_again_command + ["sync"], env))
            again_cpu["vdirsyncer"].append(CPU[-1])

        def spread(values):
            return f"{statistics.median(values):.2f} s (min {min(values):.2f}, max {max(values):.2f})"

        print(f"{total} to-dos in {total // PER_DAY} days ({reached} within {HISTORY_DAYS} days' history), "
              f"Radicale {server_version()} on 127.0.0.1, first syncs "
              f"{f'at the same time, a server each, {len(rounds)} rounds, each subject on each server in turn' if together else 'one after the other'}, "
              f"{runs} no-change runs each, load average {os.getloadavg()[0]:.1f}")
        print(f"{'first sync':<14} {'wall, median (min, max)':>32} {'processor':>10} {'server processor':>17} "
              f"{'wall less server':>17}")
        own = {}
        for subject in SUBJECTS:
            walls = [r[subject][0] for r in firsts]
            own[subject] = [r[subject][0] - r[subject][2] for r in firsts]
            print(f"{subject:<14} {spread(walls):>32} {statistics.median(r[subject][1] for r in firsts):>8.2f} s "
                  f"{statistics.median(r[subject][2] for r in firsts):>15.2f} s {statistics.median(own[subject]):>15.2f} s")
        print(f"{'no-change sync':<14} {'wall, median (min, max)':>32} {'processor':>10}")
        for subject in ("mirelan", "vdirsyncer"):
            print(f"{subject:<14} {spread(again[subject]):>32} {statistics.median(again_cpu[subject]):>8.3f} s")
        worst_default = max(r["mirelan"][0] for r in firsts)
        ratio = max(r["mirelan"][0] / r["vdirsyncer"][0] for r in firsts)
        share = max(r["mirelan all"][0] - r["mirelan all"][2] - (r["vdirsyncer"][0] - r["vdirsyncer"][2])
                    for r in firsts)
        no_change = statistics.median(again["mirelan"])
        verdicts = [(f"first sync with the default history <= 60 s (slowest round {worst_default:.1f} s)",
                     worst_default <= 60),
                    (f"first sync with the default history <= 1/5 of vdirsyncer's (worst round {ratio:.3f})",
                     ratio <= 0.2),
                    (f"with --history all, the client's own share at most vdirsyncer's (worst round {share:+.1f} s)",
                     share <= 0),
                    ("no-change sync <= 0.3 s", no_change <= TARGET_NO_CHANGE)]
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
