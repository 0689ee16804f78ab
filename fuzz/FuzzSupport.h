#pragma once

#include "base/Config.h"
#include "base/Log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace kerno::fuzz {

// The input as text.
inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A broken property: says which and stops the process, so the fuzzer keeps the input.
[[noreturn]] inline void Fail(std::string_view what) {
    std::fprintf(stderr, "fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

inline void Check(bool ok, std::string_view what) {
    if (!ok) Fail(what);
}

// Log lines are built as usual but go nowhere: the console would cost more than the target.
inline void QuietLog() {
    Log::isLogDebug = true;
    Log::LogFileName.clear();
    Log::SetConsoleSink([](const std::string&) {});
}

// A data folder of this process, removed at exit; Config points at it. It lives in memory (/dev/shm)
// where there is one, since the files under test are written whole with an fsync every time.
class ScratchDir {
public:
    ScratchDir() {
        QuietLog();
        std::error_code ec;
        const std::filesystem::path memory = "/dev/shm";
        path = (std::filesystem::is_directory(memory, ec) ? memory : std::filesystem::temp_directory_path()) /
               ("kerno-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        Config::Reset();
        Config::SetDataRoot(path);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // Writes a file under the folder whole (the harness's own input, not the code under test).
    void Put(const std::filesystem::path& name, std::string_view bytes) const {
        const std::filesystem::path file = path / name;
        std::filesystem::create_directories(file.parent_path());
        std::FILE* out = std::fopen(file.c_str(), "wb");
        if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
            Fail("cannot write " + file.string());
        std::fclose(out);
    }

    std::filesystem::path path;
};

// The process's data folder, made on first use (the log is quietened then too).
inline ScratchDir& Scratch() {
    static ScratchDir dir;
    return dir;
}

} // namespace kerno::fuzz
