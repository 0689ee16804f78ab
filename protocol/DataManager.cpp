/*
 * Works out turn times and offers small checks and text helpers. The methods keep no state; only
 * the turn time reads a shared setting, isDebugMode. Text sizes go through Utf8, and a negative
 * size counts as 0.
 */
#include "protocol/DataManager.h"

#include "base/Log.h"
#include "base/Utf8.h"
#include "protocol/UnicodeRules.h"

#include <filesystem>

namespace kerno {

float DataManager::GetUserInterval(int trickNo, int PlayerOrder, int current_user_id) {
    if (current_user_id < 0) return PlayerOrder == 1 ? 1.5f : 0.5f;
    // Trick 0 gives 20 seconds even in debug mode; trick 3 gives 12, or 6 in debug mode.
    // PlayerOrder 1 adds one second, so trick 3 then gives 13.
    float base = (isDebugMode && trickNo > 0) ? 6.f : (trickNo != 0 ? 12.f : 20.f);
    return base + (PlayerOrder == 1 ? 1.f : 0.f);
}

bool DataManager::IsValidEmail(std::string_view email) {
    if (email.empty()) return true;
    return UnicodeRules::IsEmailShape(email);
}

std::string DataManager::FixedLengthString(std::string_view input, int size) {
    std::size_t n = size < 0 ? 0 : static_cast<std::size_t>(size);
    std::size_t length = Utf8::Length(input);
    if (length > n) return Utf8::Left(input, n);
    return std::string(input) + std::string(n - length, ' ');
}

std::string DataManager::StrLeft(std::string_view str, int n) {
    return Utf8::Left(str, n < 0 ? 0 : static_cast<std::size_t>(n));
}

std::string DataManager::StrRight(std::string_view str, int n) {
    return Utf8::Right(str, n < 0 ? 0 : static_cast<std::size_t>(n));
}

bool DataManager::CheckDirectoryExists(std::string_view path) {
    std::error_code ec;
    return std::filesystem::is_directory(std::filesystem::path(path), ec);
}

} // namespace kerno
