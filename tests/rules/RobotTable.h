#pragma once

#include "RulesTestSetup.h"

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace kerno::test {

// A trick in progress built by hand: who holds what, the cards already on the table and the seat to play.
struct RobotTable {
    int game = 0;
    std::string trump{};                // "" = the game's own (hearts in 400, none in Leekha)
    std::array<std::string, 4> hands{}; // by seat, codes separated by blanks, without the cards on the table
    std::string plays{};                // cards on the table, in playing order from `first`
    int first = 1;
    int trickNo = 1;
    int declarer = 4;
    std::array<int, 4> bids{};
    std::array<int, 4> tricks{};
};

inline std::vector<std::string> Codes(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> codes;
    for (std::string code; in >> code;) codes.push_back(code);
    return codes;
}

inline CardGameRules52 Build(const RobotTable& t) {
    CardGameRules52 cg = NewHand(t.game);
    if (!t.trump.empty()) cg.Tarneeb = t.trump;
    cg.tarneebPlayerBider = t.declarer;
    cg.trickNo = t.trickNo;
    cg.firstPlayer = t.first;
    cg.currentPlayer = t.first;
    cg.playerOrder = 1;
    for (int seat = 1; seat <= 4; ++seat) {
        for (const auto& code : Codes(t.hands[seat - 1])) cg.player_no[cg.getCardIndex(code)] = seat;
        cg.bId[seat - 1] = t.bids[seat - 1];
        cg.scoreTrickPlayer[seat - 1] = t.tricks[seat - 1];
    }
    for (const auto& code : Codes(t.plays)) {
        const int seat = cg.currentPlayer;
        cg.player_no[cg.getCardIndex(code)] = seat;
        Play(cg, seat, code);
    }
    return cg;
}

// Rule and score the last decision gave a card.
struct Verdict {
    std::string card;
    int rule;
    int score;
};

inline Verdict VerdictOf(const CardGameRules52& cg, const std::string& card) {
    const int i = cg.getCardIndex(card);
    return {card, cg.CardScoreAlgo[i], cg.cardScore[i]};
}

inline bool operator==(const Verdict& a, const Verdict& b) {
    return a.card == b.card && a.rule == b.rule && a.score == b.score;
}

inline std::ostream& operator<<(std::ostream& out, const Verdict& v) {
    return out << v.card << " rule " << v.rule << " score " << v.score;
}

} // namespace kerno::test
