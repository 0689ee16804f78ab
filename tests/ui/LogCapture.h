#pragma once

#include "base/Log.h"

#include <cstdio>
#include <string>
#include <vector>

namespace kerno {

// Collects the log's console lines for the life of a test.
class LogCapture {
public:
    LogCapture() {
        Log::SetConsoleSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() {
        Log::SetConsoleSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    }
    bool Has(const std::string& part) const {
        for (auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

} // namespace kerno
