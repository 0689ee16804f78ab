// The reference room server of the side-by-side run: tables of four seats on @colyseus/core with its
// WebSocket transport and default heartbeat. Each "move" is broadcast to the four seats; every table
// runs a 60 Hz simulation tick whose lateness is recorded (the worst stall).
// Prints "listening <port>" once bound (loopback only); on SIGTERM prints "stats <json>" and exits.
"use strict";
const net = require("net");
const { Server, Room } = require("@colyseus/core");
const { WebSocketTransport } = require("@colyseus/ws-transport");

const TICK_MS = 1000 / 60;
let worstTickLateMs = 0;
let tablesCreated = 0;
let movesRelayed = 0;

class Table extends Room {
    maxClients = 4;

    onCreate() {
        ++tablesCreated;
        this.lastTick = performance.now();
        this.setSimulationInterval(() => {
            const now = performance.now();
            const late = now - this.lastTick - TICK_MS;
            if (late > worstTickLateMs) worstTickLateMs = late;
            this.lastTick = now;
        }, TICK_MS);
        this.onMessage("move", (client, move) => {
            ++movesRelayed;
            this.broadcast("move", move);
        });
    }
}

function freePort() {
    return new Promise((resolve, reject) => {
        const probe = net.createServer();
        probe.once("error", reject);
        probe.listen(0, "127.0.0.1", () => {
            const { port } = probe.address();
            probe.close(() => resolve(port));
        });
    });
}

async function main() {
    const requested = Number(process.env.ROOM_SERVER_PORT || 0);
    const port = requested > 0 ? requested : await freePort();
    const server = new Server({ transport: new WebSocketTransport(), gracefullyShutdown: false });
    server.define("table", Table);
    await server.listen(port, "127.0.0.1");
    console.log(`listening ${port}`);
    process.on("SIGTERM", () => {
        console.log("stats " + JSON.stringify({ worstTickLateMs, tablesCreated, movesRelayed }));
        process.exit(0);
    });
}

main().catch((error) => {
    console.error("room server failed:", error);
    process.exit(1);
});
