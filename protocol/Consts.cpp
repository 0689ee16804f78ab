/*
 * Builds the code-to-name dictionary from the event table on the first call, which C++ makes
 * thread-safe for a local static, and looks codes up for log lines.
 */
#include "protocol/Consts.h"

namespace kerno {

const std::unordered_map<std::string, std::string>& Consts::constants() {
    static const std::unordered_map<std::string, std::string> names = {
#define KERNO_EVENT_NAME(name, code) {code, #name},
        KERNO_EVENT_CODES(KERNO_EVENT_NAME)
#undef KERNO_EVENT_NAME
    };
    return names;
}

std::string Consts::GetName(std::string_view code) {
    auto it = constants().find(std::string(code));
    return it == constants().end() ? std::string(code) : it->second;
}

} // namespace kerno
