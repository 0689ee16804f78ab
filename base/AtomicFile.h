#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace kerno {

// Writes a file whole or not at all: a temporary file in the same folder, flushed to disk, then renamed
// over the old one, and the folder flushed so the rename lasts. On failure the old file is left as it
// was, the temporary file is removed, and error says why.
class AtomicFile {
public:
    // The system calls a write goes through; tests put failing ones in their place.
    struct Ops {
        ssize_t (*write)(int fd, const void* data, size_t size);
        int (*fsync)(int fd);
        int (*close)(int fd);
        int (*rename)(const char* from, const char* to);
    };
    static const Ops& SystemOps();

    static bool Write(const std::filesystem::path& path, std::string_view content,
                      std::string* error = nullptr);
    static bool Write(const std::filesystem::path& path, std::string_view content, std::string* error,
                      const Ops& ops);
};

} // namespace kerno
