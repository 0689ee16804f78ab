#!/usr/bin/env python3
"""Start-up time and memory of the kerno client in a window under Xvfb (no GPU).

For each renderer, runs kerno N times from a cold page cache (when the machine lets us drop it) and
reports the median of: time from process start to the first frame shown, and RSS / PSS
(/proc/PID/smaps_rollup) once the menu has been on screen for a second.

  tools/perf/client_startup.py [--kerno build/app/kerno] [--runs 10] [--renderers software,opengl]
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import tempfile
import time


def drop_page_cache():
    try:
        os.sync()
        with open("/proc/sys/vm/drop_caches", "w") as f:
            f.write("3\n")
        return True
    except OSError:
        return False


def memory_kb(pid):
    values = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            parts = line.split()
            if parts and parts[0] in ("Rss:", "Pss:"):
                values[parts[0][:-1]] = int(parts[1])
    return values


def one_run(kerno, renderer, display, settle):
    data = tempfile.mkdtemp(prefix="kerno-perf-")
    env = dict(os.environ, DISPLAY=display)
    start = time.monotonic_ns()
    proc = subprocess.Popen([kerno, "--data-dir", data, "--print-timings", "--renderer", renderer],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True)
    first_frame = None
    try:
        for line in proc.stdout:
            what, _, ns = line.strip().rpartition(" ")
            if what == "first-frame":
                first_frame = (int(ns) - start) / 1e6
            elif what == "scene Menu":
                time.sleep(settle)
                mem = memory_kb(proc.pid)
                return first_frame, mem["Rss"] / 1024, mem["Pss"] / 1024
        raise RuntimeError(f"kerno ended early with renderer {renderer}")
    finally:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()
        shutil.rmtree(data, ignore_errors=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--kerno", default=os.path.join(here, "..", "..", "build", "app", "kerno"))
    ap.add_argument("--runs", type=int, default=10)
    ap.add_argument("--renderers", default="software,opengl")
    ap.add_argument("--settle", type=float, default=1.0, help="seconds on the menu before reading memory")
    ap.add_argument("--warm", action="store_true", help="keep the page cache (a fresh process, warm files)")
    args = ap.parse_args()

    display = ":%d" % (90 + os.getpid() % 100)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    try:
        cold = True
        print("renderer   first frame ms   RSS MB   PSS MB   (median of %d runs)" % args.runs)
        for renderer in args.renderers.split(","):
            runs = []
            for _ in range(args.runs):
                cold = not args.warm and drop_page_cache() and cold
                runs.append(one_run(args.kerno, renderer, display, args.settle))
            ff, rss, pss = (statistics.median(r[i] for r in runs) for i in range(3))
            print("%-10s %14.1f %8.1f %8.1f   first frames %s" %
                  (renderer, ff, rss, pss, " ".join("%.0f" % r[0] for r in runs)))
        print("page cache dropped before each run" if cold else "page cache kept: warm runs")
        print("load average %.1f %.1f %.1f on %d CPUs" % (os.getloadavg() + (os.cpu_count(),)))
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
