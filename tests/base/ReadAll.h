#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kerno {

// The whole content of a file, "" when it cannot be read.
inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace kerno
