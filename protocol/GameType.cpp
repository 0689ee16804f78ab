/*
 * Checks numbers before they become a GameType, so the value can index gameNames directly; both
 * follow the same order.
 */
#include "protocol/GameType.h"

#include "protocol/DataManager.h"

namespace kerno {

std::optional<GameType> GameType::FromNumber(int n) {
    if (n < 0 || n >= kCount) return std::nullopt;
    return GameType(static_cast<Value>(n));
}

const std::string& GameType::Name() const {
    return DataManager::gameNames[static_cast<std::size_t>(value_)];
}

} // namespace kerno
