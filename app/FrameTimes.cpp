#include "app/FrameTimes.h"

#include <algorithm>
#include <cstdio>

namespace kerno {

void FrameTimes::Print(const std::string& label, const std::string& what) {
    if (ms_.empty()) return;
    std::sort(ms_.begin(), ms_.end());
    std::printf("%s, %zu frames, %s: median %.2f ms, 99th percentile %.2f ms, worst %.2f ms\n", label.c_str(),
                ms_.size(), what.c_str(), ms_[ms_.size() / 2], ms_[ms_.size() * 99 / 100], ms_.back());
    std::fflush(stdout);
}

} // namespace kerno
