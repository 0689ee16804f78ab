/*
 * Sums up the collected durations by sorting them in place, which loses the order in which the
 * frames came.
 */
#include "app/FrameTimes.h"

#include <algorithm>
#include <cstdio>

namespace kerno {

std::string FrameTimes::Summary() {
    if (ms_.empty()) return {};
    std::sort(ms_.begin(), ms_.end());
    char line[160];
    // With 200 frames the median is ms_[100] and the 99th percentile ms_[198]; both indices stay
    // below the size for any list that is not empty.
    std::snprintf(line, sizeof line, "%zu frames: median %.2f ms, 99th percentile %.2f ms, worst %.2f ms",
                  ms_.size(), ms_[ms_.size() / 2], ms_[ms_.size() * 99 / 100], ms_.back());
    return line;
}

void FrameTimes::Print(const std::string& label, const std::string& what) {
    if (ms_.empty()) return;
    // "<label>, N frames, <what>: median …"
    std::string summary = Summary();
    const std::size_t colon = summary.find(':');
    std::printf("%s, %s, %s%s\n", label.c_str(), summary.substr(0, colon).c_str(), what.c_str(),
                summary.substr(colon).c_str());
    std::fflush(stdout);
}

} // namespace kerno
