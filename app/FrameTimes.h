#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kerno {

// Frame durations collected for --print-timings, printed as median, 99th percentile and worst.
class FrameTimes {
public:
    void Add(double ms) { ms_.push_back(ms); }
    bool Empty() const { return ms_.empty(); }
    // One line on stdout: "<label>, N frames, <what>: median … ms, 99th percentile … ms, worst … ms".
    void Print(const std::string& label, const std::string& what);
    // "N frames: median … ms, 99th percentile … ms, worst … ms"; empty with no frames.
    std::string Summary();

private:
    std::vector<double> ms_;
};

} // namespace kerno
