#pragma once

#include <string>
#include <string_view>

namespace kerno {

// One line of a hand's ranking.
class SortedScore {
public:
    int player_id = 0;
    int score = 0;
    int rank = 0;
    std::string isWinner = "N"; // "O" or "N"

    // player_id:score:rank:isWinner
    std::string Serialize() const;
    // Numbers that do not read give 0; false (logged) with fewer than four pieces, nothing changed.
    bool DeSerialize(std::string_view text);
    void SetWinner(std::string_view winner) { isWinner = winner; }
    void SetRank(int n) { rank = n; }

    bool operator==(const SortedScore&) const = default;
};

} // namespace kerno
