#pragma once

#include "gameserver/AppSettings.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kerno {

// The pictures the server hands out and the photos people upload. A picture is named by a type from a
// fixed list and a file name that is one plain path component; nothing else is ever opened or written.
class PictureDepot {
public:
    explicit PictureDepot(const AppSettings& settings);

    static bool IsStockSet(std::string_view type);
    // The picture frame answering a request, or nothing (logged) for an unknown or refused name.
    std::optional<std::string> PictureFrame(std::string_view type, std::string_view name) const;
    // Up to eight stock avatars of a set, by name.
    std::vector<std::string> StockAvatars(std::string_view set) const;
    // The name every photo of an account has.
    static std::string PhotoName(int accountId);
    // A picture frame uploaded by account `accountId`: only its own photo, a decodable PNG within the
    // size limits; stored re-encoded as PNG (pixels only). The stored name, or nothing (logged).
    std::optional<std::string> Upload(int accountId, std::string_view frame);
    // Removes a player's photo named "Pictures/<name>"; any other picture stays.
    void Delete(std::string_view picture);

private:
    std::optional<std::filesystem::path> pathOf(std::string_view type, std::string_view name) const;
    std::optional<std::string> reencode(std::string_view bytes) const;

    const AppSettings& settings;
};

} // namespace kerno
