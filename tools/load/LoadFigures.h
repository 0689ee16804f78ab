#pragma once

#include <optional>
#include <vector>

namespace kerno {

// A process's CPU time (user + system) and resident memory, from /proc/<pid>/stat and status.
struct ProcessFigures {
    double cpuMs = 0;
    long rssKb = 0;

    // Nothing when the process cannot be read.
    static std::optional<ProcessFigures> Read(int pid);
};

struct Percentiles {
    double p50 = 0, p99 = 0, p999 = 0, max = 0;

    // Of samples in any order (sorted in place); the nearest-rank value, zeros when empty.
    static Percentiles Of(std::vector<double>& samples);
};

} // namespace kerno
