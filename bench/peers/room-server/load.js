// Load driver of the reference room server: a pool of @colyseus/sdk clients in worker processes
// (pin them with taskset to other cores than the server). N tables of four seats, `people` of them
// playing: every playing seat sends one move per think time; the four seats receive each move.
// Reports the same figures as kerno-load; bounded in rooms, connections and seconds; loopback only.
"use strict";
const { fork } = require("child_process");
const { cpuMs, rssKb } = require("./procstat");

const LIMITS = { rooms: 10000, idle: 40000, seconds: 600, workers: 32 };

function parseArgs(argv) {
    const o = { port: 0, rooms: 10, people: 4, thinkMs: 1000, seconds: 10, idle: 0, serverPid: 0,
                workers: 4, json: false, host: "127.0.0.1" };
    for (let i = 0; i < argv.length; ++i) {
        const key = argv[i];
        const value = () => argv[++i];
        if (key === "--port") o.port = Number(value());
        else if (key === "--host") o.host = value();
        else if (key === "--rooms") o.rooms = Number(value());
        else if (key === "--people") o.people = Number(value());
        else if (key === "--think-ms") o.thinkMs = Number(value());
        else if (key === "--seconds") o.seconds = Number(value());
        else if (key === "--idle") o.idle = Number(value());
        else if (key === "--server-pid") o.serverPid = Number(value());
        else if (key === "--workers") o.workers = Number(value());
        else if (key === "--json") o.json = true;
        else throw new Error(`unknown option ${key}`);
    }
    if (!["127.0.0.1", "localhost", "::1"].includes(o.host)) throw new Error("loopback addresses only");
    if (!(o.port > 0)) throw new Error("--port is needed");
    if (o.people !== 2 && o.people !== 4) throw new Error("--people is 2 or 4");
    if (o.rooms < 0 || o.rooms > LIMITS.rooms) throw new Error(`--rooms at most ${LIMITS.rooms}`);
    if (o.idle < 0 || o.idle > LIMITS.idle) throw new Error(`--idle at most ${LIMITS.idle}`);
    if (!(o.seconds > 0) || o.seconds > LIMITS.seconds) throw new Error(`--seconds in 1..${LIMITS.seconds}`);
    if (!(o.thinkMs >= 10)) throw new Error("--think-ms at least 10");
    o.workers = Math.max(1, Math.min(o.workers, LIMITS.workers));
    return o;
}

function percentile(sorted, q) {
    if (sorted.length === 0) return 0;
    return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

function serverFigures(pid) {
    return pid > 0 ? { cpuMs: cpuMs(pid), rssKb: rssKb(pid) } : { cpuMs: 0, rssKb: 0 };
}

// Runs one phase on every worker (its message made from its index) and gathers their answers.
function eachWorker(workers, messageFor) {
    return Promise.all(workers.map((w, i) => new Promise((resolve, reject) => {
        w.once("message", (answer) => (answer.error ? reject(new Error(answer.error)) : resolve(answer)));
        w.send(messageFor(i));
    })));
}

function onAll(workers, message) {
    return eachWorker(workers, () => message);
}

function share(total, parts, index) {
    return Math.floor(total / parts) + (index < total % parts ? 1 : 0);
}

async function main() {
    const o = parseArgs(process.argv.slice(2));
    const endpoint = `ws://${o.host}:${o.port}`;
    const workers = [];
    for (let i = 0; i < o.workers; ++i) workers.push(fork(`${__dirname}/loadWorker.js`));
    const progress = (text) => { if (!o.json) process.stderr.write(text + "\n"); };
    try {
        progress(`joining ${o.rooms} rooms...`);
        await eachWorker(workers, (i) => ({ phase: "join", endpoint, rooms: share(o.rooms, o.workers, i), people: o.people }));
        const before = serverFigures(o.serverPid);
        const timer = setInterval(() => progress(`playing ${o.rooms} rooms...`), 1000);
        const played = await onAll(workers, { phase: "play", seconds: o.seconds, thinkMs: o.thinkMs });
        clearInterval(timer);
        const after = serverFigures(o.serverPid);
        const latencies = played.flatMap((p) => p.latencies).sort((a, b) => a - b);
        const sum = (key) => played.reduce((total, p) => total + p[key], 0);
        const summary = {
            server: "reference",
            rooms: o.rooms, people: o.people, thinkMs: o.thinkMs, seconds: o.seconds,
            movesSent: sum("movesSent"), echoesReceived: sum("echoesReceived"),
            messagesReceived: sum("messagesReceived"),
            latencyMs: { p50: percentile(latencies, 0.5), p99: percentile(latencies, 0.99),
                         p999: percentile(latencies, 0.999), max: latencies.at(-1) || 0 },
        };
        summary.movesPerSecond = summary.movesSent / o.seconds;
        summary.messagesPerSecond = summary.messagesReceived / o.seconds;
        summary.serverCpuMs = after.cpuMs - before.cpuMs;
        summary.serverCpuUsPerMessage = summary.messagesReceived
            ? (summary.serverCpuMs * 1000) / summary.messagesReceived : 0;
        summary.serverRssKb = after.rssKb;
        await onAll(workers, { phase: "leave" });
        if (o.idle > 0) {
            progress(`opening ${o.idle} idle connections...`);
            await new Promise((r) => setTimeout(r, 1000));
            const idleBefore = serverFigures(o.serverPid);
            // Idle clients sit four to a table, as players do.
            const idleRooms = (i) => Math.ceil(share(o.idle, o.workers, i) / 4);
            await eachWorker(workers, (i) => ({ phase: "join", endpoint, rooms: idleRooms(i), people: 4 }));
            await new Promise((r) => setTimeout(r, 2000));
            const idleAfter = serverFigures(o.serverPid);
            const connections = 4 * workers.reduce((n, w, i) => n + idleRooms(i), 0);
            summary.idle = { connections, rssBeforeKb: idleBefore.rssKb, rssAfterKb: idleAfter.rssKb,
                             bytesPerConnection: ((idleAfter.rssKb - idleBefore.rssKb) * 1024) / connections };
            await onAll(workers, { phase: "leave" });
        }
        console.log(o.json ? JSON.stringify(summary) : JSON.stringify(summary, null, 2));
    } finally {
        for (const w of workers) w.kill();
    }
}

main().catch((error) => {
    console.error("load driver failed:", error.message);
    process.exit(1);
});
