#pragma once

#include <cstdint>

namespace kerno {

// A seed nobody can predict, from the operating system's randomness (libsodium on the desktop and the
// server, the browser's crypto in the web build).
class OsSeed {
public:
    static std::uint64_t Draw();
};

} // namespace kerno
