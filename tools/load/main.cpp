// kerno-load: rooms of four seats played against a kerno-server on this machine; move→echo times,
// throughput, and the server's CPU per delivered message and memory (docs/perf.md).
#include "tools/load/LoadRun.h"

#include <iostream>

int main(int argc, char** argv) {
    std::string error;
    const auto options = kerno::LoadOptions::Parse(argc, argv, error);
    if (!options) {
        std::cerr << error << "\n";
        return 2;
    }
    kerno::LoadSummary summary;
    {
        kerno::LoadRun run(*options);
        summary = run.Run();
    }
    std::cout << summary.ToJson(*options) << std::endl;
    // A run is good when every seated room played and every move came back.
    const bool whole = summary.roomsSeated == options->rooms && summary.echoesReceived == summary.movesSent;
    return whole ? 0 : 1;
}
