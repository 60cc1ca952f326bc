#!/usr/bin/env python3
"""Kills the game's save paths at random moments and checks what the next
start finds.

    kill_soak.py SOAK_PLAYER N [--seed S] [--keep DIR]

Runs from the build folder (where game/ is). One per-user folder serves every
round, as it would for a player: each round starts the player on it, waits a
random while after its start-up (up to three tenths of a second, so the
kill falls between and inside saves of every kind), kills it with SIGKILL, then starts
the checker on the same folder. A round passes when every player the killed
run had saved is found, readable, with money (one more per save) and a board
in progress no older than its last completed save, and nothing was reported
damaged. Prints one line per failure and a summary; exit 1 on any failure.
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


def play_and_kill(player, userdir, seed, delay):
    proc = subprocess.Popen([player, "play", userdir, str(seed)], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    # The clock starts once the start-up is over, so the kill falls among
    # the saves rather than always in the loading.
    first = []
    while True:
        line = proc.stdout.readline()
        if not line:
            break
        first.append(line.decode("utf-8", "replace").rstrip("\n"))
        if first[-1] == "READY":
            break
    time.sleep(delay)
    proc.send_signal(signal.SIGKILL)
    out, _ = proc.communicate()
    return first + out.decode("utf-8", "replace").splitlines()


def check(player, userdir):
    res = subprocess.run([player, "check", userdir], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         env=dict(os.environ, SDL_AUDIODRIVER="dummy"), timeout=120)
    return res.returncode, res.stdout.decode("utf-8", "replace").splitlines()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("player")
    ap.add_argument("rounds", type=int)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--keep", help="use (and keep) this per-user folder")
    args = ap.parse_args()
    rng = random.Random(args.seed)
    userdir = args.keep or tempfile.mkdtemp(prefix="dustrider-soak-")
    os.makedirs(userdir, exist_ok=True)
    # What each player must at least have: money and, when saved on a board, moves.
    expected = {}
    killed_in = {}
    failures = []
    passed = 0
    try:
        for r in range(args.rounds):
            lines = play_and_kill(args.player, userdir, rng.randrange(1 << 30), rng.uniform(0.0, 0.3))
            last = None
            for ln in lines:
                parts = ln.split()
                if not parts:
                    continue
                if parts[0] == "BEGIN":
                    last = parts[1]
                elif parts[0] == "SAVED":
                    last = None
                    if parts[1] == "list":
                        expected.setdefault(parts[2], (0, -1))
                    elif parts[1] in ("profile", "level"):
                        moves = int(parts[4]) if parts[1] == "level" else -1
                        expected[parts[2]] = (int(parts[3]), moves)
            where = last or "between saves"
            killed_in[where] = killed_in.get(where, 0) + 1

            code, found = check(args.player, userdir)
            players = {}
            problems = []
            for ln in found:
                parts = ln.split()
                if parts and parts[0] == "PLAYER":
                    players[parts[1]] = (int(parts[2]), int(parts[3]), int(parts[4]))
                elif parts and parts[0] in ("BOX", "HELD"):
                    problems.append(ln)
            if code != 0:
                problems.append("checker exit %d" % code)
            for name, (score, moves) in expected.items():
                if name not in players:
                    problems.append("%s lost" % name)
                    continue
                state, got_score, got_moves = players[name]
                if state != 0:
                    problems.append("%s unreadable (state %d)" % (name, state))
                if got_score < score:
                    problems.append("%s money %d, saved %d" % (name, got_score, score))
                if moves >= 0 and got_moves >= 0 and got_moves < moves:
                    problems.append("%s board moves %d, saved %d" % (name, got_moves, moves))
                # Whatever was found is now the least the next round may find.
                expected[name] = (max(score, got_score), got_moves if got_moves >= 0 else -1)
            if problems:
                failures.append("round %d (killed %s): %s" % (r + 1, where, "; ".join(problems)))
            else:
                passed += 1
    finally:
        if not args.keep:
            shutil.rmtree(userdir, ignore_errors=True)
    for f in failures:
        print("FAIL " + f)
    kinds = ", ".join("%s %d" % (k, v) for k, v in sorted(killed_in.items()))
    print("kill soak: %d/%d rounds passed; killed during: %s" % (passed, args.rounds, kinds))
    return 0 if passed == args.rounds else 1


if __name__ == "__main__":
    sys.exit(main())
