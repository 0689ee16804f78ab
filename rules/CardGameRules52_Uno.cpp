/*
 * Keeps Uno's table state and values its cards: the number of cards owed, the pile of played cards
 * with the newest in front, a card's points and the score for playing it. scoreUnoCard reads the
 * debt and the front of the pile, so both must be current before cards are scored. A score of -1
 * marks a card that does not fit the table.
 */
#include "rules/CardGameRules52.h"

#include <algorithm>
#include <charconv>

namespace kerno {

namespace {

// The whole text as a non-negative number, else -1.
int NumberOf(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Requiring the parse to reach the end rejects mixed text: "7R" stops after the 7 and gives
    // -1. A number too large for int gives -1 too.
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : -1;
}

bool IsActionCard(std::string_view card) {
    // The size test comes first so that card[1] exists.
    return card.size() == 2 && std::string_view("BGRY").find(card[0]) != std::string_view::npos &&
           std::string_view("RST").find(card[1]) != std::string_view::npos;
}

} // namespace

void CardGameRules52::AddUnoCardToPick(int nb) {
    UnoNbCardToPick += nb;
    log("AddUnoCardToPick: nb=", nb, "  UnoNbCardToPick=", UnoNbCardToPick);
}

void CardGameRules52::SetUnoCardToPick(int nb) {
    UnoNbCardToPick = nb;
    log("SetUnoCardToPick: ", nb);
}

void CardGameRules52::ChangeLastPlayedCard(std::string_view c) {
    if (c.size() <= 1) return;
    UnoLastPlayedCards.insert(UnoLastPlayedCards.begin(), std::string(c));
    log("LastPlayedCard changed to ", c);
}

std::string CardGameRules52::GetLastPlayedCard() const {
    for (const auto& card : UnoLastPlayedCards) {
        // Entries ending in X are skipped, so the answer can be older than the front of the pile.
        if (!card.ends_with("X")) return card;
    }
    return "B0";
}

int CardGameRules52::getUnoCardPoint(std::string_view card) const {
    if (typeGame != 6) return 0;
    if (card == "WC" || card == "WF") return 50;
    if (IsActionCard(card)) return 20;
    // The empty test guards substr(1), which would throw. "G7" gives 7; a symbol that is no number
    // gives 0.
    return card.empty() ? 0 : std::max(NumberOf(card.substr(1)), 0);
}

int CardGameRules52::scoreUnoCard(std::string_view card_to_score) {
    if (UnoLastPlayedCards.empty()) {
        log("LastPlayedCard B0");
        UnoLastPlayedCards.insert(UnoLastPlayedCards.begin(), "B0");
    }
    // While cards are owed, the ending T or F decides alone, whatever the colour on the table.
    if (UnoNbCardToPick > 0) return card_to_score.ends_with("T") || card_to_score.ends_with("F") ? 100 : -1;
    const std::string_view top = UnoLastPlayedCards.front();
    // Cutting at colour.size() instead of 1 keeps an empty code from throwing.
    const std::string_view colour = card_to_score.substr(0, 1), symbol = card_to_score.substr(colour.size());
    const std::string_view topColour = top.substr(0, 1), topSymbol = top.substr(topColour.size());
    const bool wild = colour == "W";
    if (colour != topColour && symbol != topSymbol && !wild) return -1;

    std::uint64_t stream = NextCallSeed();
    // "G7" starts at 99 + 7 = 106 before the draws; "WC" has no number and starts at 99.
    int value = std::max(NumberOf(symbol), 0);
    if (symbol == "R" || symbol == "S" || symbol == "T") value = drawFrom(stream, 0, 13);
    int score = 99 + value + drawFrom(stream, 0, 3);
    if (wild) score += drawFrom(stream, 0, 3);
    return score;
}

void CardGameRules52::calculUnoScore() {
    for (int seat = 0; seat < 4; ++seat) scoreTrickPlayer[seat] = 0;
    for (int i = 0; i < cardCount; ++i) {
        // Seats count from 1 and the array from 0; a card with no seat adds to nobody's total.
        if (isSeat(player_no[i])) scoreTrickPlayer[player_no[i] - 1] += getUnoCardPoint(cardCodUno[i]);
    }
}

} // namespace kerno
