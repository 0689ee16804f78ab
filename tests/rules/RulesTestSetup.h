#pragma once

#include "rules/CardGameRules52.h"

#include <initializer_list>
#include <string_view>

namespace kerno::test {

// An engine at the start of a hand of the given game type.
inline CardGameRules52 NewHand(int typeGame) {
    CardGameRules52 cg;
    cg.initCG(typeGame);
    cg.initHand();
    cg.handNo = 1;
    cg.firstPlayer = 1;
    cg.Tarneeb = typeGame == 0 ? "C" : "";
    return cg;
}

inline void Give(CardGameRules52& cg, int seat, std::initializer_list<std::string_view> cards) {
    for (auto card : cards) cg.player_no[cg.getCardIndex(card)] = seat;
}

// Records a play the way the room does.
inline void Play(CardGameRules52& cg, int seat, std::string_view card) {
    const int i = cg.getCardIndex(card);
    cg.playedCards[seat - 1] = std::string(card);
    cg.trick[i] = cg.trickNo;
    cg.playedOrder[i] = cg.playerOrder;
    if (cg.playerOrder == 1) cg.typeCardFirstPlayer = cg.getType(card);
    cg.playerOrder += 1;
    cg.currentPlayer = cg.getNextPlayer(seat);
}

} // namespace kerno::test
