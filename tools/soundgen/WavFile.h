#pragma once

#include <filesystem>
#include <vector>

namespace kerno::soundgen {

// Mono 16-bit PCM WAV files.
class WavFile {
public:
    // Samples in [-1, 1]; false when the file cannot be written.
    static bool Write(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate);
};

} // namespace kerno::soundgen
