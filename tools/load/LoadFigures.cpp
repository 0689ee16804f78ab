/*
 * Turns raw measurements into the figures of a load report: a process's CPU time and memory out of
 * /proc, and percentiles out of a list of samples.
 */
#include "tools/load/LoadFigures.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace kerno {

std::optional<ProcessFigures> ProcessFigures::Read(int pid) {
    const std::string dir = "/proc/" + std::to_string(pid) + "/";
    std::ifstream statFile(dir + "stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // The command name stands in parentheses and may hold blanks: the fields are read after it.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    // Skips the parenthesis and the blank after it, so the first field read is number 3 of the
    // stat line, as the loop counts.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) stime = std::stod(field);
    }
    ProcessFigures figures;
    // Clock ticks to milliseconds: 250 ticks at 100 per second make 2500 ms.
    figures.cpuMs = (utime + stime) * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
    std::ifstream status(dir + "status");
    // The number after the label is in kB. Without such a line rssKb stays 0.
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) figures.rssKb = std::stol(line.substr(6));
    return figures;
}

Percentiles Percentiles::Of(std::vector<double>& samples) {
    Percentiles p;
    if (samples.empty()) return p;
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) {
        // With 1000 samples, 0.99 picks index 990; the cap below keeps the index inside the
        // vector.
        const auto index = static_cast<std::size_t>(q * static_cast<double>(samples.size()));
        return samples[std::min(samples.size() - 1, index)];
    };
    p.p50 = at(0.5);
    p.p99 = at(0.99);
    p.p999 = at(0.999);
    p.max = samples.back();
    return p;
}

} // namespace kerno
