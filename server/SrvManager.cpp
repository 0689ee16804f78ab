/*
 * Defines the shared registry instance and the default address lookup, which ignores the id and
 * returns an empty text.
 */
#include "server/SrvManager.h"

namespace kerno {

SrvManager SrvManager::Instance;

std::string SrvManager::GetIpPort(int userId) const {
    (void)userId;
    return {};
}

} // namespace kerno
