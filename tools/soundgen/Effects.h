#pragma once

#include "tools/soundgen/Synth.h"

#include <vector>

namespace kerno::soundgen {

// The game's effects by number, each built from a fixed seed so that every run writes the same files.
class Effects {
public:
    static std::vector<int> Numbers();
    // The finished effect n (empty for a number that has none).
    static Samples Make(int n);
};

} // namespace kerno::soundgen
