/*
 * Deals a hand in two steps and takes the dealt cards out of the deck. Quotas per seat first steer
 * some strong and weak cards, then the remaining cards fill the hands to 13, or 7 in Uno. Both
 * steps hand cards over through AddCardToPlayer, which keeps the seat's text, its card count and
 * the engine's owner table in step. Uno finally opens one card from what is left of the deck.
 */
#include "rules/Distribution.h"

#include <algorithm>

namespace kerno {

namespace {

constexpr std::array<std::string_view, 11> kLeekhaStrong = {"1C", "RC", "DC", "1P",  "RP", "DP",
                                                            "1T", "RT", "DT", "10T", "1K"};

void RemoveFirst(std::vector<std::string>& deck, const std::string& card) {
    // One copy leaves per call, so a code present twice keeps its other card in the deck.
    auto it = std::find(deck.begin(), deck.end(), card);
    if (it != deck.end()) deck.erase(it);
}

} // namespace

void Distribution::DistribuerCard(CardGameRules52& cg, std::vector<std::string>& list_cards_in_deck,
                                  HandTexts& pcards) {
    // The helpers reach the engine through CG, so it is set before anything is dealt.
    CG = &cg;
    const bool uno = CG->typeGame == 6;
    Counts chances = DrawChances();
    Counts counts{};
    DistributeCardsByChances(chances, pcards, counts, list_cards_in_deck);
    const int perSeat = uno ? 7 : 13;
    int dealt = 0;
    // Codes end in ":", so colons count cards. pcards must come in empty: counts starts at zero
    // and would disagree with text already there.
    for (const auto& text : pcards) dealt += static_cast<int>(std::count(text.begin(), text.end(), ':'));
    DistributeRemainingCards(4 * perSeat - dealt, perSeat, pcards, counts, list_cards_in_deck);
    // Comes after the deal, so the open card is not counted in a hand; it ends seat 4's text as an
    // extra code.
    if (uno) pcards[3] += OpenFirstCard(list_cards_in_deck) + ":";
    LogCardsDistribution();
}

Distribution::Counts Distribution::DrawChances() const {
    Counts chances{};
    // Zero quotas match neither the strong nor the weak test, so step one hands out nothing.
    if (neutral) return chances;
    for (int i = 0; i < 4; ++i)
        chances[i] =
            i == 3 ? CardGameRules52::GetBiasedRandom(2, 6, 3.0) : CardGameRules52::getRandomInt(-4, 0);
    return chances;
}

// Rescales the engine's weight so that step one's limits (11 and up strong, 5 and down weak) suit
// the game. In type 1, a 13 in the chance suit becomes 14 and is strong, while a 13 elsewhere
// becomes 8 and waits for step two. Type 2 reverses the order, so a 1 becomes 12.
int Distribution::GetDistributionPoids(std::string_view card, std::string_view type_card_tarneeb) const {
    const int w = CG->getPoids(card);
    switch (CG->typeGame) {
    case 0:
        return w;
    case 1:
        return CG->getType(card) == type_card_tarneeb ? w + 1 : w - 5;
    case 2:
        return 13 - w;
    case 3:
    case 4:
    case 5:
        return std::find(kLeekhaStrong.begin(), kLeekhaStrong.end(), card) != kLeekhaStrong.end() ? w + 1
                                                                                                  : w - 4;
    case 6:
        return card == "WF" ? w + 10 : w - 4;
    default:
        return w;
    }
}

void Distribution::DistributeCardsByChances(Counts& Chances, HandTexts& pcards, Counts& NbCardByPlayer,
                                            std::vector<std::string>& list_cards_in_deck) {
    // Drawn whatever the game, although just type 1 uses it; skipping it elsewhere would shift the
    // later draws of a seeded deal.
    const std::string chanceSuit(1, "CPKT"[CardGameRules52::getRandomInt(0, 4)]);
    // RemoveFirst erases from the deck during the loop, which would invalidate iterators over it,
    // hence the copy.
    const std::vector<std::string> shuffled = list_cards_in_deck;
    for (const auto& card : shuffled) {
        const int weight = GetDistributionPoids(card, chanceSuit);
        const bool strong = weight >= 11, weak = weight <= 5;
        if (!strong && !weak) continue;
        // Quotas are served in seat order and move one towards zero per card. With {-2, 0, -3, 4},
        // the first two weak cards go to seat 1, the next three to seat 3, and the first four
        // strong ones to seat 4.
        auto seat =
            std::find_if(Chances.begin(), Chances.end(), [strong](int c) { return strong ? c >= 1 : c < 0; });
        if (seat == Chances.end()) continue;
        *seat += strong ? -1 : 1;
        AddCardToPlayer(static_cast<int>(seat - Chances.begin()), card, pcards, NbCardByPlayer);
        RemoveFirst(list_cards_in_deck, card);
    }
}

void Distribution::AddCardToPlayer(int playerIndex, const std::string& card, HandTexts& pcards,
                                   Counts& NbCardByPlayer) {
    NbCardByPlayer[playerIndex] += 1;
    pcards[playerIndex] += card + ":";
    const int index = CG->getCardIndex(card);
    // playerIndex counts from 0, player_no from 1. A code without an index still enters the hand's
    // text but gets no owner.
    if (index >= 0) CG->player_no[index] = playerIndex + 1;
}

void Distribution::DistributeRemainingCards(int nb_card_to_distribute, int nb_card_to_distribute_by_player,
                                            HandTexts& pcards, Counts& NbCardByPlayer,
                                            std::vector<std::string>& list_cards_in_deck) {
    for (int n = 0; n < nb_card_to_distribute; ++n) {
        if (list_cards_in_deck.empty()) {
            // The deal stops here and leaves the unfilled hands short.
            CG->log("DistributeRemainingCards: deck empty with ", nb_card_to_distribute - n,
                    " cards to deal");
            return;
        }
        const std::string card = GetNextCardToDistribute(list_cards_in_deck);
        const int seat = DetermineNextPlayer(NbCardByPlayer, nb_card_to_distribute_by_player);
        AddCardToPlayer(seat - 1, card, pcards, NbCardByPlayer);
    }
}

std::string Distribution::GetNextCardToDistribute(std::vector<std::string>& list_cards_in_deck) {
    const int size = static_cast<int>(list_cards_in_deck.size());
    const bool fromTop = CG->typeGame == 1 || CG->typeGame == 6;
    // Types 1 and 6 keep the deck's order; the others draw from a random position. The deck must
    // not be empty, which the caller checks.
    const int position = fromTop ? 0 : CardGameRules52::getRandomInt(0, size - 1);
    std::string card = list_cards_in_deck[position];
    list_cards_in_deck.erase(list_cards_in_deck.begin() + position);
    return card;
}

// Fills seats 1, 2 and 3 in turn and gives the rest to seat 4 unchecked. The hands come out even
// because the caller asks for just the cards missing from four full hands, provided step one gave
// no seat more than its share.
int Distribution::DetermineNextPlayer(const Counts& NbCardByPlayer, int nb_card_to_distribute_by_player) {
    for (int seat = 1; seat <= 3; ++seat) {
        if (NbCardByPlayer[seat - 1] < nb_card_to_distribute_by_player) return seat;
    }
    return 4;
}

std::string Distribution::OpenFirstCard(std::vector<std::string>& list_cards_in_deck) {
    if (list_cards_in_deck.empty()) {
        CG->UnoLastPlayedCards.insert(CG->UnoLastPlayedCards.begin(), "B0");
        CG->log("LastPlayedCard=B0");
        return "B0";
    }
    // A number card when there is one, else the last card of the stock.
    auto it = std::find_if(list_cards_in_deck.begin(), list_cards_in_deck.end(),
                           [this](const std::string& c) { return CG->getUnoCardPoint(c) < 10; });
    // The deck is not empty here, so there is a card before end().
    if (it == list_cards_in_deck.end()) --it;
    // Copied before the erase, which would leave a reference dangling.
    const std::string card = *it;
    list_cards_in_deck.erase(it);
    const int index = CG->getCardIndex(card);
    // A nonzero trick marks the card as played, so it no longer counts as unplayed.
    if (index >= 0) CG->trick[index] = 1;
    CG->UnoLastPlayedCards.insert(CG->UnoLastPlayedCards.begin(), card);
    CG->log("LastPlayedCard=", card);
    return card;
}

} // namespace kerno
