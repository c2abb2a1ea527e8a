"""One Mirelan data folder on one computer, driven through the built program
as a user at a terminal drives it, and read back straight from its day files.

A task is compared as (list, text, remark, done): list is "YYYY-MM-DD" for a
day and "B" for Side B, the same form device.py gives the server's to-dos.
"""

import os
import re
import subprocess

from servers import PASSWORD, USER

TODAY = "2026-12-14"
SIDE_B = "B"
OPEN, DONE = "未", "完"
DAY_FILE = re.compile(r"^todov(\d{4})(\d{2})(\d{2})\.txt$")


class Computer:
    """The per-computer places a sync keeps its account and state in."""

    def __init__(self, top, name):
        self.top = os.path.join(top, name)
        self.config = os.path.join(self.top, "config")
        self.state = os.path.join(self.top, "state")
        self.password_file = os.path.join(self.top, "password")
        os.makedirs(self.config)
        os.makedirs(self.state)
        self.set_password(PASSWORD)

    def set_password(self, password):
        with open(self.password_file, "w") as f:
            f.write(password + "\n")
        os.chmod(self.password_file, 0o600)


class Book:
    def __init__(self, binary, top, name, computer=None):
        self.binary = binary
        self.root = os.path.join(top, name, "data")
        self.computer = computer or Computer(top, name + "-computer")
        os.makedirs(self.root)
        self.outputs = []  # every (args, status, stdout, stderr) this book's program gave
        self.today = TODAY  # the day the program takes for today

    def env(self):
        env = dict(os.environ)
        env.update(MIRELAN_TODAY=self.today, XDG_CONFIG_HOME=self.computer.config, XDG_STATE_HOME=self.computer.state,
                   HOME=self.computer.top, LC_ALL="C.UTF-8", LANG="C.UTF-8", LANGUAGE="")
        # No desktop session: the password comes from the command, and no
        # secret store of the machine running the tests is touched.
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(self.computer.top, "no-bus")
        return env

    def command(self, *args):
        return [self.binary, "--root", self.root, *args]

    def run(self, *args, timeout=120):
        proc = subprocess.run(self.command(*args), capture_output=True, env=self.env(), timeout=timeout,
                              stdin=subprocess.DEVNULL)
        out, err = proc.stdout.decode("utf-8", "replace"), proc.stderr.decode("utf-8", "replace")
        self.outputs.append((args, proc.returncode, out, err))
        return proc.returncode, out, err

    def must(self, *args):
        status, out, err = self.run(*args)
        if status != 0:
            raise AssertionError(f"mirelan {' '.join(args)} gave {status}: {out}{err}")
        return out

    def setup(self, url, user=USER, *more):
        return self.run("sync", "--setup", url, "--user", user, "--password-command",
                        "cat " + self.computer.password_file, *more)

    def sync(self, timeout=120):
        return self.run("sync", timeout=timeout)

    # --- the local side's changes, through the commands -------------------

    @staticmethod
    def where(lst):
        return ["--side-b"] if lst == SIDE_B else [lst]

    def add(self, lst, text, remark=None, done=False):
        args = ["add", *self.where(lst), text]
        if remark:
            args += ["--remark", remark]
        if done:
            args.append("--done")
        self.must(*args)

    def slot(self, lst, text):
        out = self.must("list", *self.where(lst), "--format", "tsv")
        for line in out.splitlines():
            fields = line.split("\t")
            if len(fields) >= 3 and fields[2] == text:
                return fields[0]
        raise AssertionError(f"no task {text!r} in {lst}: {out}")

    def tick(self, lst, text):
        self.must("done", *self.where(lst), self.slot(lst, text))

    def remove(self, lst, text):
        self.must("remove", *self.where(lst), self.slot(lst, text))

    def carry(self, lst, text, to):
        self.must("carry", lst, self.slot(lst, text), "--to", to)

    def move_to_b(self, lst, text):
        self.must("move", lst, self.slot(lst, text))

    def move_to_day(self, text, to):
        self.must("move", "--side-b", self.slot(SIDE_B, text), "--to", to)

    # --- the files as a hand (or another editor) changes them -------------

    def path(self, lst):
        name = "todow.txt" if lst == SIDE_B else "todov" + lst.replace("-", "") + ".txt"
        return os.path.join(self.root, "TODO", name)

    def write_list(self, lst, tasks):
        """Writes a whole list file as the program writes it: (text, remark, done)."""
        os.makedirs(os.path.join(self.root, "TODO"), exist_ok=True)
        field = "YYYYMMDD" if lst == SIDE_B else lst.replace("-", "")
        lines = "".join(f"{field}{DONE if done else OPEN}{text}\t{remark}\n" for text, remark, done in tasks)
        with open(self.path(lst), "wb") as f:
            f.write(lines.encode("cp932"))

    def edit(self, lst, text, new_text=None, new_remark=None):
        """Changes one task's text or remark in its file, as a text editor would."""
        tasks = self.read_list(lst)
        hits = [i for i, t in enumerate(tasks) if t[0] == text]
        if len(hits) != 1:
            raise AssertionError(f"{len(hits)} tasks {text!r} in {lst}")
        t = tasks[hits[0]]
        tasks[hits[0]] = (new_text if new_text is not None else t[0], new_remark if new_remark is not None else t[1], t[2])
        self.write_list(lst, tasks)

    # --- reading back ------------------------------------------------------

    def read_list(self, lst):
        try:
            with open(self.path(lst), "rb") as f:
                data = f.read().decode("cp932")
        except FileNotFoundError:
            return []
        tasks = []
        for line in data.replace("\r", "").split("\n"):
            if len(line) < 9 or line.startswith("daily"):
                continue
            text, _, remark = line[9:].partition("\t")
            tasks.append((text, remark, line[8] == DONE))
        return tasks

    def tasks(self):
        """Every task of every list, sorted; a task held twice shows twice."""
        folder = os.path.join(self.root, "TODO")
        found = []
        for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
            m = DAY_FILE.match(name)
            if m:
                lst = "-".join(m.groups())
            elif name == "todow.txt":
                lst = SIDE_B
            else:
                continue
            found += [(lst, *t) for t in self.read_list(lst)]
        return sorted(found)

    def snapshot(self):
        """The files' bytes, for "nothing changed here"."""
        folder = os.path.join(self.root, "TODO")
        shot = {}
        for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
            with open(os.path.join(folder, name), "rb") as f:
                shot[name] = f.read()
        return shot
