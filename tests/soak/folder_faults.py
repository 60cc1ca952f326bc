#!/usr/bin/env python3
"""The per-user folder itself at fault: read-only, and full.

    folder_faults.py SOAK_PLAYER

Runs from the build folder (where game/ is). For each cell a folder with two
players is made first (a short play, killed), then the fault is set up and
the game starts and saves twice, as an autosave and quitting do. A cell passes
when that run ends normally, the debug output names what could not be written,
the player is told once that progress cannot be saved and where the folder is,
and the next start finds every player readable with the progress it had before the
fault (nothing half-written, nothing lost); after the fault is gone, a save
works again.

A read-only folder only holds back an ordinary account, so as root that cell
runs the game as uid 65534 (setpriv). The full folder is a 1 MB tmpfs filled
to the last byte, mounted in a private mount namespace (unshare), which needs
root or user namespaces; without them the cell is skipped and says so.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ENV = dict(os.environ, SDL_AUDIODRIVER="dummy")


def run(player, mode, userdir, as_nobody=False):
    cmd = [player, mode, userdir]
    if as_nobody:
        cmd = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + cmd
    res = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=ENV, timeout=120)
    return res.returncode, res.stdout.decode("utf-8", "replace"), res.stderr.decode("utf-8", "replace")


def players_of(out):
    found = {}
    for ln in out.splitlines():
        parts = ln.split()
        if parts and parts[0] == "PLAYER":
            found[parts[1]] = (int(parts[2]), int(parts[3]))
    return found


def make_players(player, userdir):
    """Plays until two players have saved, then kills the run."""
    proc = subprocess.Popen([player, "play", userdir, "7"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, env=ENV)
    names = set()
    deadline = time.time() + 60
    while len(names) < 2 and time.time() < deadline:
        line = proc.stdout.readline().decode()
        if not line:
            break
        parts = line.split()
        if parts[:2] == ["SAVED", "list"]:
            names.add(parts[2])
    time.sleep(0.2)
    proc.send_signal(signal.SIGKILL)
    proc.communicate()
    code, out, _ = run(player, "check", userdir)
    before = players_of(out)
    if code != 0 or len(before) < 2:
        raise SystemExit("could not make the players: " + out)
    return before


def judge(name, player, userdir, before, fault_run, as_nobody=False):
    code, out, err = fault_run
    problems = []
    if code != 0:
        problems.append("the save run ended with %d" % code)
    if "could not be written" not in err and "cannot write" not in err:
        problems.append("nothing said about the failed save")
    # The player is told once (not once per save) that progress is not kept,
    # and where the folder is.
    told = [ln for ln in out.splitlines() if ln.startswith("BOX ") and "progress cannot be saved" in ln]
    if len(told) != 1:
        problems.append("the player was told %d times that saving failed" % len(told))
    elif os.path.abspath(userdir) not in told[0]:
        problems.append("the message does not name the folder: " + told[0])
    if "SAVE-ATTEMPTED" not in out:
        problems.append("the game did not go on after the failed save")
    code, out, _ = run(player, "check", userdir, as_nobody)
    after = players_of(out)
    for who, (state, score) in before.items():
        if who not in after:
            problems.append(who + " lost")
        elif after[who][0] != 0:
            problems.append(who + " unreadable")
        elif after[who][1] != score:
            problems.append("%s has money %d, had %d" % (who, after[who][1], score))
    print("%s: %s" % (name, "pass" if not problems else "FAIL " + "; ".join(problems)))
    return not problems


def read_only_cell(player):
    base = tempfile.mkdtemp(prefix="dustrider-ro-")
    os.chmod(base, 0o755)
    userdir = os.path.join(base, "user")
    as_nobody = os.geteuid() == 0
    try:
        before = make_players(player, userdir)
        for root, dirs, files in os.walk(userdir):
            for n in dirs + files + [""]:
                p = os.path.join(root, n)
                if as_nobody:
                    os.chown(p, 65534, 65534)
                os.chmod(p, 0o555 if os.path.isdir(p) else 0o444)
        ok = judge("read-only folder", player, userdir, before, run(player, "save", userdir, as_nobody), as_nobody)
        for root, dirs, files in os.walk(userdir):
            for n in dirs + files + [""]:
                p = os.path.join(root, n)
                os.chmod(p, 0o755 if os.path.isdir(p) else 0o644)
        # Writable again: the save goes through.
        run(player, "save", userdir, as_nobody)
        code, out, _ = run(player, "check", userdir, as_nobody)
        again = players_of(out)
        if any(again.get(w, (1, -1))[1] != s + 1 for w, (_, s) in before.items()):
            print("read-only folder: FAIL saving did not work again once writable")
            ok = False
        return ok
    finally:
        shutil.rmtree(base, ignore_errors=True)


def full_cell_inside(player, userdir):
    """Runs in a private mount namespace: the folder becomes a full tmpfs."""
    before = make_players(player, userdir)
    keep = userdir + ".copy"
    shutil.copytree(userdir, keep)
    shutil.rmtree(userdir)
    os.makedirs(userdir)
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", userdir], check=True)
    shutil.copytree(keep, userdir, dirs_exist_ok=True)
    fd = os.open(os.path.join(userdir, "filler"), os.O_WRONLY | os.O_CREAT, 0o644)
    try:
        while os.write(fd, b"\0" * 512) > 0:
            pass
    except OSError:
        pass
    os.close(fd)
    ok = judge("full folder", player, userdir, before, run(player, "save", userdir))
    # No half-written temporary files stay behind once the game starts again.
    leftovers = [n for _, _, fs in os.walk(userdir) for n in fs if ".tmp" in n]
    if leftovers:
        print("full folder: FAIL temporary files left: " + ", ".join(leftovers))
        ok = False
    os.remove(os.path.join(userdir, "filler"))
    run(player, "save", userdir)
    code, out, _ = run(player, "check", userdir)
    again = players_of(out)
    if any(again.get(w, (1, -1))[1] != s + 1 for w, (_, s) in before.items()):
        print("full folder: FAIL saving did not work again once there was room")
        ok = False
    subprocess.run(["umount", userdir])
    return ok


def full_cell(player):
    base = tempfile.mkdtemp(prefix="dustrider-full-")
    try:
        unshare = ["unshare", "-m"] + ([] if os.geteuid() == 0 else ["-r"])
        res = subprocess.run(unshare + [sys.executable, "-B", os.path.abspath(__file__), "--inside-full", player,
                                        os.path.join(base, "user")],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        out = res.stdout.decode()
        if res.returncode == 3 or "mount:" in res.stderr.decode() or "unshare:" in res.stderr.decode():
            print("full folder: skipped, no private mounts here (" + res.stderr.decode().strip()[:120] + ")")
            return True
        sys.stdout.write(out)
        if res.returncode != 0 and not out.strip():
            print("full folder: FAIL " + res.stderr.decode().strip()[-300:])
        return res.returncode == 0
    finally:
        shutil.rmtree(base, ignore_errors=True)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--inside-full":
        return 0 if full_cell_inside(os.path.abspath(sys.argv[2]), sys.argv[3]) else 1
    player = os.path.abspath(sys.argv[1])
    ok = read_only_cell(player)
    ok = full_cell(player) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
