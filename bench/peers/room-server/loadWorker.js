// One process of the reference load driver's client pool: joins its share of tables, plays them and
// answers its counts and its own move→echo times.
"use strict";
const { Client } = require("@colyseus/sdk");

const JOINS_AT_ONCE = 64;
let seats = []; // { room, plays, pending: Map<seq, sentAt> }
let counting = false;
const counts = { movesSent: 0, echoesReceived: 0, messagesReceived: 0 };
let latencies = [];

function listen(seat) {
    seat.room.onMessage("move", (move) => {
        if (!counting) return;
        ++counts.messagesReceived;
        if (move.from !== seat.key) return;
        const sentAt = seat.pending.get(move.seq);
        if (sentAt === undefined) return;
        seat.pending.delete(move.seq);
        ++counts.echoesReceived;
        latencies.push(performance.now() - sentAt);
    });
}

async function joinTable(client, people, tableIndex) {
    const first = await client.create("table");
    const rooms = [first];
    for (let s = 1; s < 4; ++s) rooms.push(await client.joinById(first.roomId));
    return rooms.map((room, s) => ({ room, plays: s < people, pending: new Map(), key: `${tableIndex}.${s}`, seq: 0 }));
}

async function join({ endpoint, rooms, people }) {
    const client = new Client(endpoint);
    for (let start = 0; start < rooms; start += JOINS_AT_ONCE) {
        const batch = [];
        for (let t = start; t < Math.min(rooms, start + JOINS_AT_ONCE); ++t)
            batch.push(joinTable(client, people, `${process.pid}.${t}`));
        for (const table of await Promise.all(batch))
            for (const seat of table) {
                listen(seat);
                seats.push(seat);
            }
    }
    return { joined: seats.length };
}

function play({ seconds, thinkMs }) {
    return new Promise((resolve) => {
        counting = true;
        const timers = [];
        for (const seat of seats.filter((s) => s.plays)) {
            const move = () => {
                seat.pending.set(++seat.seq, performance.now());
                ++counts.movesSent;
                seat.room.send("move", { from: seat.key, seq: seat.seq });
            };
            // Seats start at random phases so the moves spread over the think time.
            timers.push(setTimeout(() => { move(); timers.push(setInterval(move, thinkMs)); },
                                   Math.random() * thinkMs));
        }
        setTimeout(() => {
            for (const t of timers) clearTimeout(t);
            // Echoes of the last moves still on the way are waited for, then counting stops.
            setTimeout(() => {
                counting = false;
                resolve({ ...counts, latencies });
            }, 1000);
        }, seconds * 1000);
    });
}

async function leave() {
    await Promise.all(seats.map((s) => s.room.leave(true).catch(() => {})));
    seats = [];
    latencies = [];
    Object.keys(counts).forEach((k) => (counts[k] = 0));
    return { left: true };
}

const phases = { join, play, leave };
process.on("message", async (message) => {
    try {
        process.send(await phases[message.phase](message));
    } catch (error) {
        process.send({ error: String(error && error.message ? error.message : error) });
    }
});
