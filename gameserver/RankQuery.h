#pragma once

#include <string>
#include <vector>

namespace kerno {

// A leaderboard asked for: whose, which kind, which game (-1 all), and the requester's own stored
// country, city and gender as the filters.
struct RankQuery {
    enum class Scope { Global = 1, Friends = 2, Country = 3, City = 4, Gender = 5 };
    struct Entry {
        int rank = 0;
        int id = 0;
        std::string nickname;
        std::string countryCode;
        std::string avatarFile;
        std::string avatarType;
        int score = 0;
    };

    int requesterId = 0;
    Scope scope = Scope::Global;
    int gameType = -1;
    std::string countryCode;
    std::string city;
    std::string sex;
    int pageSize = 50;
};

} // namespace kerno
