#pragma once

#include "base/Config.h"

#include <filesystem>
#include <random>
#include <string>

namespace kerno {

// A fresh data folder for one test, removed afterwards; Config points at it meanwhile.
class TempDataDir {
public:
    TempDataDir() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("kerno-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path);
        Config::Reset();
        Config::SetDataRoot(path);
    }
    ~TempDataDir() {
        Config::Reset();
        Config::SetDataRoot({});
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    std::filesystem::path path;
};

} // namespace kerno
