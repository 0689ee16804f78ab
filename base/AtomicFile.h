#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kerno {

// Writes a file whole or not at all: a temporary file in the same folder, flushed to disk, then renamed
// over the old one. On failure the old file is left as it was and error says why.
class AtomicFile {
public:
    static bool Write(const std::filesystem::path& path, std::string_view content,
                      std::string* error = nullptr);
};

} // namespace kerno
