#!/usr/bin/env python3
"""The real game in a real window under Xvfb: start-up and idle figures.

  bench/xvfb_bench.py [--runs 5] [--click] BINARY [BINARY ...]

Each BINARY runs from its own folder (which holds game/), with a fresh
per-user folder each run; with several binaries the runs interleave
(A B A B ...) so a changing machine load hits them alike. A small probe
(present_probe.c, built here, loaded with LD_PRELOAD) timestamps every
presented frame and every renamed file, so old and new builds are measured
the same way. Prints the median of each figure per binary:

  first      process start to the first presented frame (s)
  menu       process start to the main menu taking clicks (s): the menu's
             first entry saves the player list, which is its last step
             before its first frame
  idle_cpu   CPU of the whole process over 5 s of the idle menu (% of a core)
  idle_fps   frames presented a second over those 5 s
  worst_ms   longest gap between two frames over those 5 s
  peak_mib   peak resident memory at the end (MiB)

--click clicks the middle of the window 0.5 s after the first frame (the
player clicking through the splash). Machine load is printed with the result.

  bench/xvfb_bench.py --levels [--each N] BENCH_WINDOW

runs BENCH_WINDOW (build/bench_window: the real game played by the scripted
player from the menu through N levels of each kind, default 1) once under a
fresh Xvfb and prints its table: frames a second, CPU, frame gaps and the
frame's own work per kind of screen, and the peak memory of the session.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = "1366x768"


def build_probe(tmp):
    so = os.path.join(tmp, "present_probe.so")
    subprocess.check_call(["cc", "-O2", "-shared", "-fPIC", "-o", so,
                           os.path.join(HERE, "present_probe.c"), "-ldl"])
    return so


def start_xvfb():
    for n in range(140, 400):
        if os.path.exists("/tmp/.X11-unix/X%d" % n) or os.path.exists("/tmp/.X%d-lock" % n):
            continue
        disp = ":%d" % n
        xp = subprocess.Popen(["Xvfb", disp, "-screen", "0", SIZE + "x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(50):
            time.sleep(0.1)
            if os.path.exists("/tmp/.X11-unix/X%d" % n):
                return disp, xp
        xp.kill()
    sys.exit("no free X display")


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        parts = f.read().rsplit(")", 1)[1].split()
    return int(parts[11]) + int(parts[12])   # utime + stime


def peak_mib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    return float("nan")


def read_probe(path):
    events = []
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                p = line.split(" ", 2)
                if len(p) >= 2:
                    events.append((float(p[0]), p[1], p[2].strip() if len(p) > 2 else ""))
    return events


def one_run(binary, probe_so, disp, click):
    tmp = tempfile.mkdtemp(prefix="dustrider-bench-")
    log = os.path.join(tmp, "probe.log")
    env = dict(os.environ, DISPLAY=disp, XDG_DATA_HOME=os.path.join(tmp, "data"),
               HOME=tmp, LD_PRELOAD=probe_so, DUSTRIDER_PROBE=log)
    env.pop("WAYLAND_DISPLAY", None)
    t0 = time.monotonic()
    env["DUSTRIDER_PROBE_T0"] = "%.6f" % t0
    proc = subprocess.Popen([os.path.abspath(binary)], cwd=os.path.dirname(os.path.abspath(binary)),
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    res = {}
    try:
        deadline = t0 + 60
        clicked = False
        while time.monotonic() < deadline:
            time.sleep(0.05)
            ev = read_probe(log)
            presents = [t for t, k, _ in ev if k == "present"]
            if presents and "first" not in res:
                res["first"] = presents[0]
            if click and presents and not clicked and time.monotonic() - t0 > presents[0] + 0.5:
                subprocess.call(["xdotool", "mousemove", "683", "384", "click", "1"],
                                env=dict(os.environ, DISPLAY=disp))
                clicked = True
            menu = [t for t, k, d in ev if k == "rename" and d.endswith("profiles.dat")]
            if menu:
                res["menu"] = menu[0]
                break
            if proc.poll() is not None:
                break
        if "menu" in res:
            # Let the menu's entry animations end, then watch it idle.
            time.sleep(max(0, t0 + res["menu"] + 6 - time.monotonic()))
            c0, w0 = cpu_ticks(proc.pid), time.monotonic()
            time.sleep(5)
            c1, w1 = cpu_ticks(proc.pid), time.monotonic()
            hz = os.sysconf("SC_CLK_TCK")
            res["idle_cpu"] = 100.0 * (c1 - c0) / hz / (w1 - w0)
            a, b = w0 - t0, w1 - t0
            frames = [t for t, k, _ in read_probe(log) if k == "present" and a <= t <= b]
            res["idle_fps"] = len(frames) / (b - a)
            gaps = [y - x for x, y in zip(frames, frames[1:])]
            res["worst_ms"] = 1000 * max(gaps) if gaps else float("nan")
            res["peak_mib"] = peak_mib(proc.pid)
    finally:
        proc.kill()
        proc.wait()
        shutil.rmtree(tmp, ignore_errors=True)
    return res


def run_levels(binary, each):
    disp, xp = start_xvfb()
    try:
        env = dict(os.environ, DISPLAY=disp)
        env.pop("WAYLAND_DISPLAY", None)
        rc = subprocess.call([os.path.abspath(binary), "--each", str(each)],
                             cwd=os.path.dirname(os.path.abspath(binary)), env=env, stderr=subprocess.DEVNULL)
    finally:
        xp.kill()
    print("load average at the end: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))
    return rc


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--click", action="store_true")
    ap.add_argument("--levels", action="store_true")
    ap.add_argument("--each", type=int, default=1)
    ap.add_argument("binaries", nargs="+")
    args = ap.parse_args()
    if args.levels:
        sys.exit(max(run_levels(b, args.each) for b in args.binaries))
    tmp = tempfile.mkdtemp(prefix="dustrider-probe-")
    probe = build_probe(tmp)
    disp, xp = start_xvfb()
    results = {b: [] for b in args.binaries}
    try:
        for i in range(args.runs):
            for b in args.binaries:
                r = one_run(b, probe, disp, args.click)
                results[b].append(r)
                print("run %d %s: %s" % (i + 1, b, " ".join("%s=%.3f" % kv for kv in sorted(r.items()))),
                      flush=True)
    finally:
        xp.kill()
        shutil.rmtree(tmp, ignore_errors=True)
    print("load average at the end: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))
    keys = ["first", "menu", "idle_cpu", "idle_fps", "worst_ms", "peak_mib"]
    print("median of %d%s: %s" % (args.runs, " (clicking through the splash)" if args.click else "",
                                  " ".join(keys)))
    for b in args.binaries:
        row = []
        for k in keys:
            vals = [r[k] for r in results[b] if k in r]
            row.append("%.3f" % statistics.median(vals) if vals else "-")
        print("%s: %s" % (b, " ".join(row)))


if __name__ == "__main__":
    main()
