#!/usr/bin/env python3
"""Writes the side-by-side table (tools/perf/side-by-side.sh) into docs/perf.md, replacing the one
written before: the points of both servers, then each aim as Kerno ÷ reference."""
import argparse
import json
import pathlib
import platform
import re
import subprocess

BEGIN = "<!-- side-by-side: written by tools/perf/side-by-side.sh -->"
END = "<!-- /side-by-side -->"


def read(path):
    points, held, idle = [], {}, {}
    for line in path.read_text().splitlines():
        d = json.loads(line)
        if "mostRoomsHeld" in d:
            held = d
        elif d.get("rooms", 0) == 0:
            idle = d.get("idle", {})
        else:
            points.append(d)
    return sorted(points, key=lambda d: d["rooms"]), held, idle


def at(points, rooms):
    return next((p for p in points if p["rooms"] == rooms), {})


def ms(v):
    return "—" if v is None else f"{v:.1f}"


def ratio(a, b):
    return "—" if not a or not b else f"{a / b:.2f}"


def version(package):
    lock = json.loads(pathlib.Path(__file__).parents[2].joinpath(
        "bench/peers/room-server/package-lock.json").read_text())
    return lock["packages"].get(f"node_modules/{package}", {}).get("version", "?")


def main():
    a = argparse.ArgumentParser()
    a.add_argument("out")
    a.add_argument("perf")
    for name in ("started", "load", "server-cpus", "load-cpus", "seconds", "think-ms", "idle",
                 "kerno-server", "fd-limit"):
        a.add_argument("--" + name, required=True)
    o = a.parse_args()
    out = pathlib.Path(o.out)
    kerno, kheld, kidle = read(out / "kerno.jsonl")
    ref, rheld, ridle = read(out / "reference.jsonl")
    node = subprocess.run(["node", "--version"], capture_output=True, text=True).stdout.strip()
    cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "?")

    rows = []
    for rooms in sorted({p["rooms"] for p in kerno} | {p["rooms"] for p in ref}):
        k, r = at(kerno, rooms), at(ref, rooms)
        cells = [str(rooms)]
        for d in (k, r):
            lat = d.get("latencyMs", {})
            cells.append(f"{ms(lat.get('p50'))} / {ms(lat.get('p99'))} / {ms(lat.get('p999'))}" if lat else "—")
        for d in (k, r):
            cells.append(f"{d['serverCpuUsPerMessage']:.1f}" if d.get("serverCpuUsPerMessage") else "—")
        for d in (k, r):
            cells.append(ms(d.get("serverStats", {}).get("worstTickLateMs")))
        for d in (k, r):
            cells.append(f"{d.get('messagesPerSecond', 0):,.0f}" if d else "—")
        rows.append("| " + " | ".join(cells) + " |")

    k2, r2 = at(kerno, 2000), at(ref, 2000)
    kcpu, rcpu = k2.get("serverCpuUsPerMessage"), r2.get("serverCpuUsPerMessage")
    kst = k2.get("serverStats", {}).get("worstTickLateMs")
    rst = r2.get("serverStats", {}).get("worstTickLateMs")
    kmem, rmem = kidle.get("bytesPerConnection"), ridle.get("bytesPerConnection")
    kh, rh = kheld.get("mostRoomsHeld"), rheld.get("mostRoomsHeld")

    def met(ok):
        return "met" if ok else "missed"

    aims = [
        ("rooms held at p99 < 10 ms", f"{kh}", f"{rh}", ratio(kh, rh), "≥ 10",
         met(bool(kh and rh and kh / rh >= 10))),
        ("CPU per delivered message at 2,000 rooms (µs)", ms(kcpu), ms(rcpu), ratio(kcpu, rcpu), "≤ 0.4",
         met(bool(kcpu and rcpu and kcpu / rcpu <= 0.4))),
        ("memory per idle connection (KB)", ms(kmem and kmem / 1024), ms(rmem and rmem / 1024),
         ratio(kmem, rmem), "≤ 2.8 KB", met(bool(kmem is not None and kmem <= 2.8 * 1024))),
        ("worst stall at 2,000 rooms (ms)", ms(kst), ms(rst), ratio(kst, rst), "< 0.05",
         met(bool(kst is not None and rst and kst / rst < 0.05))),
    ]

    text = f"""{BEGIN}
## Side by side: Kerno and a general-purpose room server — {o.started[:10]}

```sh
cmake -S . -B build-perf -G Ninja -DCMAKE_BUILD_TYPE=Release -DKERNO_SANITIZE=OFF
cmake --build build-perf -j6 --target kerno-load kerno-server
(cd bench/peers/room-server && npm ci)
tools/perf/side-by-side.sh build-perf
```

Started {o.started}; machine {cpu}, {platform.machine()}, 15 cores shared with other engineers'
builds and tests (load average {o.load}); open-file limit {o.fd_limit} per process, which bounds the
rooms one process holds (four sockets a room). Each point starts its server fresh, pinned with taskset
to cores {o.server_cpus} (Kerno: one I/O thread per core, the rooms stepping on the same threads); the load generators run on cores
{o.load_cpus}. Four people per room, each moving every {o.think_ms} ms from a random phase, for
{o.seconds} s; a move goes to the server and back to the room's four seats, and its time is taken from
the send to the mover's own copy. CPU per delivered message is the server's user + system time over
the play (from /proc/<pid>/stat) divided by the messages the seats received; the worst stall is the
largest lateness of a room's clock over the whole point (Kerno: how much later than planned a room's
step timer ran; the reference: its 60 Hz room tick). Idle connections: {o.idle}
logged-in connections (the reference's joined four to a table) added to a fresh server, resident
memory after minus before, per connection.

- Kerno: `{o.kerno_server}` — the game server itself on a throw-away SQLite data folder: every
  person signs up, the first of a room creates it and the others join from the lobby's list; a move
  is a table message ("RMC") that the room relays to its four seats; each room steps on its strand
  by its own timer. Password hashes at libsodium's cheapest and no log-in limit (thousands of
  sign-ups from one address), table messages at two a second a person; driven by `kerno-load` over
  TCP.
- Reference: @colyseus/core {version('@colyseus/core')}, @colyseus/ws-transport
  {version('@colyseus/ws-transport')} on Node {node}, its default heartbeat (a ping every 3 s), one
  room per table (`maxClients` 4, `setSimulationInterval` at 60 Hz, each "move" broadcast), driven by
  bench/peers/room-server/load.js: @colyseus/sdk {version('@colyseus/sdk')} clients in one worker
  process per load core.

| rooms | Kerno p50 / p99 / p99.9 (ms) | reference p50 / p99 / p99.9 (ms) | Kerno CPU/msg (µs) | reference CPU/msg (µs) | Kerno worst stall (ms) | reference worst stall (ms) | Kerno msgs/s | reference msgs/s |
|---|---|---|---|---|---|---|---|---|
{chr(10).join(rows)}

| aim | Kerno | reference | Kerno ÷ reference | aim | |
|---|---|---|---|---|---|
{chr(10).join("| " + " | ".join(r) + " |" for r in aims)}

Most rooms held is the largest room count whose p99 stayed under 10 ms (first missed: Kerno
{kheld.get('firstMissed') or 'none up to the limit'}, reference {rheld.get('firstMissed') or 'none'}).
{END}
"""
    perf = pathlib.Path(o.perf)
    old = perf.read_text()
    pattern = re.compile(re.escape(BEGIN) + ".*?" + re.escape(END) + "\n", re.S)
    perf.write_text(pattern.sub(lambda _: text, old) if pattern.search(old) else old.rstrip("\n") + "\n\n" + text)


if __name__ == "__main__":
    main()
