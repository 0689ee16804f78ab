#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kerno {

// Human-looking robot identities: a first name and a picture file, each drawn by genre ("M" = male,
// anything else female). Each call draws from its own generator, seeded from the engine's seed stream.
class Auto {
public:
    static std::string GetRandomNickname(std::string_view genre);
    static std::string GetRandomRobotImageName(std::string_view genre);

    // The names a genre draws from; repeated names are drawn more often.
    static std::span<const std::string_view> NameList(std::string_view genre);
    // Number of robot pictures of a genre: "MR001.jpg".. or "WR001.jpg"..
    static int PictureCount(std::string_view genre);
};

} // namespace kerno
