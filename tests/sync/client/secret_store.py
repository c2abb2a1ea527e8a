#!/usr/bin/env python3
"""mirelan sync with the desktop's secret store: the password asked once on a
terminal without echo, kept in the store (a real gnome-keyring on a private
session bus), used by the next sync with no terminal, and gone after --forget;
and a Ctrl+C at the prompt that leaves the terminal echoing again.
Runs under dbus-run-session; the CalDAV server is a real Radicale on 127.0.0.1.

usage: dbus-run-session -- secret_store.py MIRELAN_BINARY
"""
import base64, http.client, os, pty, re, select, shutil, signal, subprocess, sys, tempfile, termios, time

PASSWORD = "s3cret-Pw"


def start_radicale(folder):
    # Port 0: the server takes a free port itself and names it in its log; a
    # port chosen here and released could be taken by another test's server first.
    with open(os.path.join(folder, "users"), "w") as f:
        f.write("alice:%s\n" % PASSWORD)
    with open(os.path.join(folder, "config"), "w") as f:
        f.write("[server]\nhosts = 127.0.0.1:0\n[auth]\ntype = htpasswd\nhtpasswd_filename = %s\n"
                "htpasswd_encryption = plain\n[storage]\nfilesystem_folder = %s\n[rights]\ntype = owner_only\n"
                "[logging]\nlevel = info\nmask_passwords = True\n" % (os.path.join(folder, "users"),
                                                                       os.path.join(folder, "collections")))
    log_path = os.path.join(folder, "radicale.log")
    with open(log_path, "w") as log:
        proc = subprocess.Popen(["radicale", "--config", os.path.join(folder, "config")],
                                stdout=subprocess.DEVNULL, stderr=log)
    port = None
    deadline = time.monotonic() + 30
    while port is None and time.monotonic() < deadline and proc.poll() is None:
        with open(log_path, errors="replace") as log:
            text = log.read()
        found = re.search(r"Listening on '\[127\.0\.0\.1\]:(\d+)'", text)
        if found and "Radicale server ready" in text:
            port = int(found.group(1))
        else:
            time.sleep(0.1)
    if port is None:
        proc.kill()
        with open(log_path, errors="replace") as log:
            sys.exit("Radicale did not start:\n" + log.read()[-3000:])
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    auth = base64.b64encode(("alice:" + PASSWORD).encode()).decode()
    conn.request("MKCOL", "/alice/tasks/",
                 '<?xml version="1.0"?><D:mkcol xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav"><D:set><D:prop>'
                 '<D:resourcetype><D:collection/><C:calendar/></D:resourcetype><C:supported-calendar-component-set>'
                 '<C:comp name="VTODO"/></C:supported-calendar-component-set></D:prop></D:set></D:mkcol>',
                 {"Authorization": "Basic " + auth, "Content-Type": "application/xml"})
    assert conn.getresponse().status == 201
    return proc, "http://127.0.0.1:%d/alice/tasks/" % port


def run_on_terminal(argv, env, answer):
    """Runs argv on a terminal of its own; types `answer` once it asks. Gives
    the status and everything the terminal showed."""
    pid, fd = pty.fork()
    if pid == 0:
        os.execve(argv[0], argv, env)
    shown, answered, deadline = b"", False, time.time() + 60
    while time.time() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.5)
        if ready:
            try:
                chunk = os.read(fd, 4096)
            except OSError:
                break
            if not chunk:
                break
            shown += chunk
        if not answered and b"Password for alice" in shown:
            os.write(fd, (answer + "\n").encode())
            answered = True
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    return os.waitstatus_to_exitcode(status), shown.decode("utf-8", "replace")


def interrupted_prompt_keeps_echo(argv, env):
    """Ctrl+C at the password prompt: the program ends, and the terminal it
    leaves shows typed text again."""
    pid, fd = pty.fork()
    if pid == 0:
        os.execve(argv[0], argv, env)
    shown, deadline = b"", time.time() + 60
    while b"Password for alice" not in shown and time.time() < deadline:
        if select.select([fd], [], [], 0.5)[0]:
            shown += os.read(fd, 4096)
    check(not termios.tcgetattr(fd)[3] & termios.ECHO, "echo is off while the password is asked")
    os.write(fd, b"\x03")
    os.waitpid(pid, 0)
    echo = termios.tcgetattr(fd)[3] & termios.ECHO
    os.close(fd)
    check(echo, "the terminal was left without echo after Ctrl+C at the prompt")


def check(condition, what):
    if not condition:
        sys.exit("FAILED: " + what)


def main():
    mirelan = sys.argv[1]
    check(os.environ.get("DBUS_SESSION_BUS_ADDRESS"), "run under dbus-run-session")
    top = tempfile.mkdtemp(prefix="mirelan-secret-")
    server_dir = tempfile.mkdtemp(prefix="mirelan-radicale-")
    keyring = radicale = None
    try:
        home = os.path.join(top, "home")
        run = os.path.join(top, "run")
        data = os.path.join(top, "data")
        for d in (home, run, data):
            os.makedirs(d, mode=0o700)
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/.config", XDG_STATE_HOME=home + "/.local/state",
                   XDG_DATA_HOME=home + "/.local/share", XDG_RUNTIME_DIR=run, LANG="C.UTF-8", LC_ALL="",
                   LC_MESSAGES="", MIRELAN_ROOT=data)
        keyring = subprocess.Popen(["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
                                   stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        keyring.stdin.write(b"keyring-password")
        keyring.stdin.close()
        # Asked without activating anything: the daemon started here must own the name.
        for _ in range(100):
            owner = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                                    "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"],
                                   env=env, capture_output=True, text=True)
            if "boolean true" in owner.stdout:
                break
            time.sleep(0.1)
        else:
            sys.exit("gnome-keyring-daemon did not start")
        radicale, url = start_radicale(server_dir)

        interrupted_prompt_keeps_echo([mirelan, "sync", "--setup", url, "--user", "alice"], env)
        check(not os.path.exists(home + "/.config/mirelan/sync") or not os.listdir(home + "/.config/mirelan/sync"),
              "an interrupted set-up keeps no account")

        status, shown = run_on_terminal([mirelan, "sync", "--setup", url, "--user", "alice"], env, PASSWORD)
        check(status == 0, "setup: status %d: %s" % (status, shown))
        check("sync set up with " + url in shown, "setup said: " + shown)
        check(PASSWORD not in shown, "the password was echoed: " + shown)
        conf_dir = home + "/.config/mirelan/sync"
        confs = os.listdir(conf_dir)
        check(len(confs) == 1, "one account file: %s" % confs)
        key = confs[0][:-len(".conf")]
        conf = open(os.path.join(conf_dir, confs[0])).read()
        check("password=store" in conf, "the account says the store keeps the password: " + conf)
        kept = subprocess.run(["secret-tool", "lookup", "account", key], env=env, capture_output=True, text=True)
        check(kept.stdout.strip() == PASSWORD, "the store holds the password")

        # The next sync needs no terminal: the store gives the password.
        again = subprocess.run([mirelan, "sync"], env=env, capture_output=True, text=True, stdin=subprocess.DEVNULL,
                               start_new_session=True, timeout=60)
        check(again.returncode == 0, "sync from the store: %d %s" % (again.returncode, again.stderr))
        check(again.stdout == "sent 0, received 0, conflicts kept 0\n", "sync said: " + again.stdout)

        for root, _, files in os.walk(home):
            for name in files:
                path = os.path.join(root, name)
                try:
                    check(PASSWORD.encode() not in open(path, "rb").read(), "the password in the clear in " + path)
                except (PermissionError, OSError):
                    pass

        forget = subprocess.run([mirelan, "sync", "--forget"], env=env, capture_output=True, text=True,
                                stdin=subprocess.DEVNULL, timeout=60)
        check(forget.returncode == 0, "forget: " + forget.stderr)
        gone = subprocess.run(["secret-tool", "lookup", "account", key], env=env, capture_output=True, text=True)
        check(gone.stdout.strip() == "", "the store still holds the password after --forget")
        check(os.listdir(conf_dir) == [], "the account file is gone")
        print("the secret store keeps the password, gives it to the next sync and forgets it")
    finally:
        for proc in (keyring, radicale):
            if proc and proc.poll() is None:
                proc.terminate()
                proc.wait(10)
        shutil.rmtree(top, ignore_errors=True)
        shutil.rmtree(server_dir, ignore_errors=True)


if __name__ == "__main__":
    main()
