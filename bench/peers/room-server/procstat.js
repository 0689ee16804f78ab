// The server's CPU time and resident memory, read from its /proc entry.
"use strict";
const fs = require("fs");

const TICKS_PER_SECOND = 100; // USER_HZ on Linux

function cpuMs(pid) {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
    // Fields after the command name, which is in parentheses and may hold blanks.
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    const ticks = Number(fields[11]) + Number(fields[12]); // utime + stime
    return (ticks * 1000) / TICKS_PER_SECOND;
}

function rssKb(pid) {
    const status = fs.readFileSync(`/proc/${pid}/status`, "utf8");
    const line = status.split("\n").find((l) => l.startsWith("VmRSS:"));
    return line ? Number(line.split(/\s+/)[1]) : 0;
}

module.exports = { cpuMs, rssKb };
