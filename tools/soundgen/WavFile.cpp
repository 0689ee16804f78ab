/*
 * Builds the whole file in memory, a 44-byte header and then the samples, and writes it in one
 * call.
 */
#include "tools/soundgen/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

namespace kerno::soundgen {

namespace {

// Lowest byte first, as WAV requires: 22050 in 4 bytes becomes 22 56 00 00 in hex.
void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

bool WavFile::Write(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    // Size of what follows this field: 4 for WAVE, 24 for the format chunk and 8 for the data
    // chunk's header, then the samples.
    Put(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    Put(out, 16, 4);                                         // format chunk size
    Put(out, 1, 2);                                          // PCM
    Put(out, 1, 2);                                          // mono
    Put(out, static_cast<std::uint32_t>(sampleRate), 4);     // sample rate
    Put(out, static_cast<std::uint32_t>(sampleRate * 2), 4); // bytes per second
    Put(out, 2, 2);                                          // block align
    Put(out, 16, 2);                                         // bits per sample
    out += "data";
    Put(out, dataBytes, 4);
    for (float s : samples) {
        // Clamping first keeps the scaled value within 16 bits; 1 becomes 32767 and -1 becomes
        // -32767.
        auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        Put(out, static_cast<std::uint16_t>(v), 2);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

} // namespace kerno::soundgen
