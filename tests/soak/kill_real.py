#!/usr/bin/env python3
"""Kills the real game with SIGKILL while the scripted player plays it, and
checks what the next start finds.

    kill_real.py PLAYTHROUGH SAVE_PROBE N [--seed S] [--keep DIR] [--max-kill SECONDS]
    kill_real.py PLAYTHROUGH SAVE_PROBE --check-only DIR
    kill_real.py PLAYTHROUGH SAVE_PROBE --selftest

Runs from the build folder (where game/ is). One per-user folder serves every
round, as it would for a player who starts the game again after each kill:
each round starts `playthrough --keep-user` on it (the story goes on where the
last round left it; the player pauses now and then and closes the game twice,
so the screens' own saves happen: pause, quit, level start and win, shop,
board in progress), and kills it. Half the rounds kill at a random moment of
the wall clock; the other half at a chosen step of a chosen save (settings,
player list, profile, level in progress), so that every kind of save is hit
inside: as its temporary file is opened, half written, written but not
synced, synced but not renamed, renamed but not yet logged. The save probe
(LD_PRELOAD) logs every save that completed with a hash of its bytes.

After each kill, before anything else starts, every file the log says was
saved must be on disk byte for byte as its last completed save (or, when the
kill fell between the rename and the log line, as the save being renamed).
Then `playthrough --check` starts the program on the folder: no message about
a damaged file, every player in the list read whole, every saved player
offered by the list, no temporary file left after the start.

When the story is finished in a folder, the next round begins a fresh one.
Prints one line per failure and a summary; exit 1 on any failure.

--selftest shows the checks fail when they should: after two killed rounds,
copies of the folder are damaged by hand (a profile cut in half, a profile
folder gone, the player list emptied, a saved file put back to an older
version of itself, a stray temporary file that the start cannot remove) and
each copy must fail while the untouched one passes.
"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

KINDS = ["settings", "list", "profile", "level"]
STEPS = ["open", "write", "fsync", "rename", "renamed"]


def kind_of(path):
    base = os.path.basename(path)
    return {"settings.txt": "settings", "profiles.dat": "list", "profile.dat": "profile",
            "CurrentLevel.lvl": "level"}.get(base, "other")


def fnv(path):
    h = 1469598103934665603
    with open(path, "rb") as f:
        for b in f.read():
            h = ((h ^ b) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % h


def read_log(path):
    if not os.path.exists(path):
        return []
    with open(path, "r", encoding="utf-8", errors="replace") as f:
        return [ln.split() for ln in f.read().splitlines() if ln.strip()]


def expected_files(events):
    """Per path, the hashes its file may have on disk (None: absent)."""
    done, pending = {}, {}
    for ev in events:
        what, path = ev[0], ev[2]
        if what == "RENAME":
            pending[path] = ev[3]
        elif what == "DONE":
            done[path] = ev[3]
            pending.pop(path, None)
        elif what == "FAILED":
            pending.pop(path, None)
        elif what == "GONE":
            done[path] = None
            pending.pop(path, None)
    allowed = {}
    for path in set(done) | set(pending):
        ok = {done.get(path)}
        if path in pending:
            ok.add(pending[path])
        allowed[path] = ok
    return allowed


def compare_disk(events):
    problems = []
    for path, ok in sorted(expected_files(events).items()):
        have = fnv(path) if os.path.isfile(path) else None
        if have not in ok:
            want = " or ".join(sorted(h or "absent" for h in ok))
            problems.append("%s is %s, last completed save %s" % (path, have or "absent", want))
    return problems


def where_killed(events, pid):
    """The save the process was in when it died: (kind, step) or None."""
    last = None
    for ev in events:
        if ev[1] != pid:
            continue
        if ev[0] == "BEGIN":
            last = (kind_of(ev[2]), "writing")
        elif ev[0] == "RENAME":
            last = (kind_of(ev[2]), "renaming")
        else:
            last = None
    return last


def probe_env(probe, userdir, log, kill_at=None):
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", LD_PRELOAD=probe, DUSTRIDER_SAVE_DIR=userdir,
               DUSTRIDER_SAVE_LOG=log)
    env.pop("DUSTRIDER_KILL_AT", None)
    if kill_at:
        env["DUSTRIDER_KILL_AT"] = kill_at
    return env


def check_start(playthrough, probe, run, log, events, ever_listed, notes):
    """Starts the program on the run's folder; returns the problems found.

    Two things a kill may leave that lose nothing are noted, not failed: a
    kill before the very first player list was ever written (the next start
    rebuilds the list from the players' folders and says so), and a new
    player whose file was written but whom no list named yet (the list is
    written after the players' files, so a kill between the two leaves the
    creation undone; the name is free to be made again)."""
    res = subprocess.run([playthrough, "--check", run], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         env=probe_env(probe, os.path.join(run, "user"), log), timeout=300)
    lines = res.stdout.decode("utf-8", "replace").splitlines()
    list_saved = any(ev[0] == "DONE" and kind_of(ev[2]) == "list" for ev in events)
    problems = []
    accepted = False
    for ln in lines:
        word = ln.split()[:1]
        if not word:
            continue
        if word[0] == "BOX":
            if not list_saved and "list of players" in ln and "it is missing" in ln:
                notes["first list never written"] = notes.get("first list never written", 0) + 1
                accepted = True
            else:
                problems.append(ln)
        elif word[0] == "UNLISTED":
            if ln.split()[1] in ever_listed:
                problems.append(ln + " (a player the list named before)")
            else:
                notes["new player not yet listed"] = notes.get("new player not yet listed", 0) + 1
                accepted = True
        elif word[0] in ("TEMP", "NOMENU"):
            problems.append(ln)
        elif word[0] == "PLAYER":
            ever_listed.add(ln.split()[1])
            if ln.split()[2:3] != ["0"]:
                problems.append(ln)
    if res.returncode != 0 and not (accepted and not problems):
        problems.append("the start check ended with exit %d" % res.returncode)
    return problems


def play_round(playthrough, probe, run, seed, seconds, kill_at=None):
    log = os.path.join(run, "saves.log")
    cmd = [playthrough, "--keep-user", "--out", run, "--seed", str(seed), "--draw-every", "20", "--quits", "2",
           "--quit-frames", "100", "900", "--pause-every", "300"]
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            env=probe_env(probe, os.path.join(run, "user"), log, kill_at))
    try:
        rc = proc.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        proc.send_signal(signal.SIGKILL)
        rc = proc.wait()
    return proc.pid, rc


def files_of(folder):
    out = {}
    for root, _, names in os.walk(folder):
        for n in names:
            p = os.path.join(root, n)
            out[os.path.relpath(p, folder)] = fnv(p)
    return out


def selftest(playthrough, probe, base):
    run = os.path.join(base, "story")
    os.makedirs(os.path.join(run, "user"))
    log = os.path.join(run, "saves.log")

    def check(folder):
        events = read_log(os.path.join(folder, "saves.log"))
        return compare_disk(events) + check_start(playthrough, probe, folder, os.path.join(folder, "saves.log"),
                                                  events, set(), {})

    # Killed once a board in progress was saved, then again a few saves of
    # the resumed board later: every kind of file is there, some twice.
    play_round(playthrough, probe, run, 11, 60.0, "level 1 renamed")
    first = os.path.join(base, "first")
    shutil.copytree(run, first)
    play_round(playthrough, probe, run, 12, 60.0, "level 3 renamed")
    failures = []
    base_problems = check(run)
    if base_problems:
        failures.append("the untouched folder fails: " + "; ".join(base_problems))
    user = os.path.join(run, "user")
    profiles = sorted((os.path.join(r, "profile.dat") for r, _, n in os.walk(user) if "profile.dat" in n),
                      key=os.path.getmtime, reverse=True)   # the player who played first
    lists = [os.path.join(r, "profiles.dat") for r, _, n in os.walk(user) if "profiles.dat" in n]
    before, now = files_of(os.path.join(first, "user")), files_of(user)
    older = [rel for rel in now if rel in before and before[rel] != now[rel] and ".tmp" not in rel]

    def cut(folder):
        p = profiles[0].replace(run, folder)
        with open(p, "r+b") as f:
            f.truncate(os.path.getsize(p) // 2)

    def gone(folder):
        shutil.rmtree(os.path.dirname(profiles[0].replace(run, folder)))

    def emptied(folder):
        open(lists[0].replace(run, folder), "wb").close()

    def older_copy(folder):
        shutil.copyfile(os.path.join(first, "user", older[0]), os.path.join(folder, "user", older[0]))

    def stray_temp(folder):
        # Named for a process that still runs (this one), so the start keeps it.
        open(os.path.join(os.path.dirname(lists[0].replace(run, folder)), "profiles.dat.tmp%d" % os.getpid()),
             "wb").close()

    cases = [("a profile cut in half", cut), ("a profile folder gone", gone), ("the player list emptied", emptied),
             ("a file put back to an older version", older_copy), ("a temporary file left", stray_temp)]
    if not profiles or not lists:
        failures.append("the rounds left no player to damage")
        cases = []
    if not older:
        failures.append("no file changed between the two rounds: no older version to put back")
        cases = [c for c in cases if c[1] is not older_copy]
    for name, damage in cases:
        folder = os.path.join(base, "damaged")
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(run, folder)
        with open(os.path.join(folder, "saves.log"), "r") as f:
            text = f.read().replace(run + "/", folder + "/")
        with open(os.path.join(folder, "saves.log"), "w") as f:
            f.write(text)
        damage(folder)
        found = check(folder)
        print("%s: %s" % (name, ("caught (%d): %s" % (len(found), found[-1][:150])) if found else "NOT CAUGHT"))
        if not found:
            failures.append(name + " was not caught")
    for f in failures:
        print("FAIL " + f)
    print("kill real self-test: %s" % ("every damage caught" if not failures else "%d failure(s)" % len(failures)))
    return 1 if failures else 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("playthrough")
    ap.add_argument("probe")
    ap.add_argument("rounds", type=int, nargs="?", default=0)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--keep", help="use (and keep) this folder for the runs")
    ap.add_argument("--max-kill", type=float, default=8.0, help="latest kill, seconds after the start")
    ap.add_argument("--check-only", help="only check this run folder (its user/ and saves.log)")
    ap.add_argument("--selftest", action="store_true", help="show that damage by hand is caught")
    args = ap.parse_args()
    playthrough = os.path.abspath(args.playthrough)
    probe = os.path.abspath(args.probe)

    if args.selftest:
        base = tempfile.mkdtemp(prefix="dustrider-killreal-self-")
        try:
            return selftest(playthrough, probe, base)
        finally:
            shutil.rmtree(base, ignore_errors=True)

    if args.check_only:
        run = os.path.abspath(args.check_only)
        log = os.path.join(run, "saves.log")
        events = read_log(log)
        problems = compare_disk(events) + check_start(playthrough, probe, run, log, events, set(), {})
        for p in problems:
            print("FAIL " + p)
        print("start check: %s" % ("whole" if not problems else "%d problem(s)" % len(problems)))
        return 1 if problems else 0

    rng = random.Random(args.seed)
    base = os.path.abspath(args.keep) if args.keep else tempfile.mkdtemp(prefix="dustrider-killreal-")
    os.makedirs(base, exist_ok=True)
    story = 0
    run = None
    killed_in = {}
    notes = {}
    ever_listed = set()
    failures = []
    passed = 0
    stories_done = 0
    t0 = time.time()
    try:
        for r in range(args.rounds):
            if run is None:
                story += 1
                run = os.path.join(base, "story-%d" % story)
                ever_listed = set()
                shutil.rmtree(run, ignore_errors=True)
                os.makedirs(os.path.join(run, "user"))
            log = os.path.join(run, "saves.log")
            userdir = os.path.join(run, "user")
            targeted = r % 2 == 1
            kill_at = None
            if targeted:
                kind = KINDS[(r // 2) % len(KINDS)]
                kill_at = "%s %d %s" % (kind, rng.randint(1, 2), rng.choice(STEPS))
            # A chosen save may come late; the clock still kills if it never comes.
            delay = rng.uniform(0.3, args.max_kill) if not targeted else args.max_kill * 3
            cmd = [playthrough, "--keep-user", "--out", run, "--seed", str(rng.randrange(1, 1 << 30)),
                   "--draw-every", "20", "--quits", "2", "--quit-frames", "100", "900", "--pause-every", "300"]
            proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                    env=probe_env(probe, userdir, log, kill_at))
            try:
                rc = proc.wait(timeout=delay)
            except subprocess.TimeoutExpired:
                proc.send_signal(signal.SIGKILL)
                rc = proc.wait()
            events = read_log(log)
            problems = []
            if rc == -signal.SIGKILL:
                at = where_killed(events, str(proc.pid))
                how = "%s save (%s)" % at if at else "between saves"
                if kill_at and at:
                    how += " [probe: %s]" % kill_at
                killed_in[at[0] if at else "between saves"] = killed_in.get(at[0] if at else "between saves", 0) + 1
            elif rc == 0:
                how = "no kill: the story was finished"
                stories_done += 1
            else:
                how = "no kill"
                problems.append("the scripted player ended by itself with exit %d (see %s/report.md)" % (rc, run))
            problems += compare_disk(events)
            problems += check_start(playthrough, probe, run, log, events, ever_listed, notes)
            if problems:
                failures.append("round %d (%s): %s" % (r + 1, how, "; ".join(problems)))
                print("FAIL " + failures[-1], flush=True)
            else:
                passed += 1
            if os.environ.get("KILL_REAL_VERBOSE"):
                print("round %d: %s, %s" % (r + 1, how, "ok" if not problems else "FAILED"), flush=True)
            if rc == 0:
                run = None   # a finished story: the next round starts afresh
    finally:
        if not args.keep:
            shutil.rmtree(base, ignore_errors=True)
    kinds = ", ".join("%s %d" % (k, v) for k, v in sorted(killed_in.items()))
    extra = "; %d stor%s finished" % (stories_done, "y" if stories_done == 1 else "ies") if stories_done else ""
    if notes:
        extra += "; noted: " + ", ".join("%s %d" % (k, v) for k, v in sorted(notes.items()))
    print("kill real: %d/%d rounds passed; killed during: %s%s (%.0f s)" %
          (passed, args.rounds, kinds, extra, time.time() - t0))
    return 0 if passed == args.rounds else 1


if __name__ == "__main__":
    sys.exit(main())
