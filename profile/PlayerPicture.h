#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kerno {

// Pictures received on the server's picture channel during the run, by nickname.
class PlayerPicture {
public:
    static inline std::vector<std::pair<std::string, std::string>> List_PlayerPicture; // nickname, bytes

    // Keeps the last frame in data folder / "received_file.png" and the first picture of each name.
    static void AddPicture(const std::string& nickName, const std::string& bytes);
    static std::optional<std::string> GetPicture(const std::string& nickName);
    // Logs each stored picture and whether it decodes.
    static void TestPicture();
    static void reset() { List_PlayerPicture.clear(); }
};

} // namespace kerno
