#pragma once

#include "rules/CardGameRules52.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kerno {

// Deals one hand from the room's shuffled deck: first by weighted chances, then fills the hands.
// Lives for one deal; every draw uses the engine's generator in use.
class Distribution {
public:
    using HandTexts = std::array<std::string, 4>;
    using Counts = std::array<int, 4>;

    // Online deals: no seat is favoured and no robot seat weakened. Otherwise the single-mode deal
    // gives the local seat (4) strong cards and the robots weak ones.
    bool neutral = false;
    CardGameRules52* CG = nullptr;

    // The whole deal to seats 1-4: the dealt cards leave list_cards_in_deck and each seat's text gets
    // its codes, each followed by ":".
    void DistribuerCard(CardGameRules52& cg, std::vector<std::string>& list_cards_in_deck, HandTexts& pcards);

    // Step one of a deal: positive n = up to n strong cards, negative = up to -n weak ones.
    Counts DrawChances() const;
    int GetDistributionPoids(std::string_view card, std::string_view type_card_tarneeb) const;
    void DistributeCardsByChances(Counts& Chances, HandTexts& pcards, Counts& NbCardByPlayer,
                                  std::vector<std::string>& list_cards_in_deck);
    void AddCardToPlayer(int playerIndex, const std::string& card, HandTexts& pcards, Counts& NbCardByPlayer);
    void DistributeRemainingCards(int nb_card_to_distribute, int nb_card_to_distribute_by_player,
                                  HandTexts& pcards, Counts& NbCardByPlayer,
                                  std::vector<std::string>& list_cards_in_deck);
    std::string GetNextCardToDistribute(std::vector<std::string>& list_cards_in_deck);
    static int DetermineNextPlayer(const Counts& NbCardByPlayer, int nb_card_to_distribute_by_player);
    // Uno: opens the first number card of the stock and returns it.
    std::string OpenFirstCard(std::vector<std::string>& list_cards_in_deck);
    void LogCardsDistribution() const {}
};

} // namespace kerno
