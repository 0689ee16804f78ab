#pragma once

#include "rules/CardGameRules52.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kerno {

// Deals one hand from the room's shuffled deck: first by weighted chances, then fills the hands.
// Lives for one deal; every draw uses the engine's shared generator.
class Distribution {
public:
    using HandTexts = std::array<std::string, 4>;
    using Counts = std::array<int, 4>;

    // Online account dealt strong cards like the local player of single mode; empty = none.
    static inline std::optional<int> FavouredUserId;

    CardGameRules52* CG = nullptr;

    // The whole deal: playerIds are the user ids of seats 1-4 (robots negative); the dealt cards leave
    // list_cards_in_deck and each seat's text gets its codes, each followed by ":".
    void DistribuerCard(CardGameRules52& cg, const std::array<int, 4>& playerIds,
                        std::vector<std::string>& list_cards_in_deck, HandTexts& pcards);

    // Step one of a deal: positive n = up to n strong cards, negative = up to -n weak ones.
    Counts DrawChances(const std::array<int, 4>& playerIds) const;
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
