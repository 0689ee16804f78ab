// kerno-soundgen OUTDIR: writes every numbered sound effect of the game as OUTDIR/<n>.wav.
#include "tools/soundgen/Effects.h"
#include "tools/soundgen/WavFile.h"

#include <cstdio>
#include <filesystem>
#include <string>

// Exit codes: 2 for a wrong argument count, 1 when a file could not be written, 0 otherwise.
int main(int argc, char** argv) {
    using namespace kerno::soundgen;
    if (argc != 2) {
        std::fprintf(stderr, "usage: kerno-soundgen OUTDIR\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    // ec keeps a failure here from throwing; it shows up as failed writes below.
    std::filesystem::create_directories(dir, ec);
    int failures = 0;
    for (int n : Effects::Numbers()) {
        Samples s = Effects::Make(n);
        std::filesystem::path path = dir / (std::to_string(n) + ".wav");
        if (!WavFile::Write(path, s, Synth::Rate)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            // Counted rather than fatal, so the remaining effects are still written.
            ++failures;
            continue;
        }
        std::printf("%s %.2f s\n", path.c_str(), static_cast<double>(s.size()) / Synth::Rate);
    }
    return failures == 0 ? 0 : 1;
}
