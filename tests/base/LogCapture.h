#pragma once

#include "base/Log.h"

#include <cstdio>
#include <string>
#include <vector>

namespace kerno {

// Collects the console lines logged during a test; stderr gets them again afterwards.
class LogCapture {
public:
    LogCapture() {
        Log::SetConsoleSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() {
        Log::SetConsoleSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Contains(const std::string& part) const {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> lines;
};

} // namespace kerno
