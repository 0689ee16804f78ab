/*
 * Formats the card table as text for the log and holds a few small number and string helpers. The
 * Log functions test DataManager::isDebugLog before building their text, so they cost almost
 * nothing when logging is off, and then hand one finished string to writeLog. cardsToText returns
 * its text whatever the flag says.
 */
#include "base/Log.h"
#include "rules/CardGameRules52.h"

#include <algorithm>
#include <ctime>

namespace kerno {

// Does not test the debug flag itself, so callers have to do it first.
void CardGameRules52::writeLog(const std::string& text) const {
    Log::w(text, 1);
}

std::string CardGameRules52::cardsToText() const {
    std::ostringstream out;
    out << "Player   Order   Code    Trick   FP  CP  Score   Algo\n";
    // Groups the cards by holder, with holder 0, the cards no seat has, coming first.
    for (int holder = 0; holder <= 4; ++holder) {
        for (int i = 0; i < cardCount; ++i) {
            if (player_no[i] != holder) continue;
            out << holder << "   " << i << "   " << deckTable()[i] << "   " << trick[i] << "   "
                << first_player[i] << "   " << currentPlayer << "   " << cardScore[i] << "   "
                << CardScoreAlgo[i] << "\n";
        }
    }
    return out.str();
}

void CardGameRules52::LogCards() const {
    if (!DataManager::isDebugLog) return;
    std::ostringstream out;
    for (int i = 0; i < cardCount; ++i)
        out << deckTable()[i] << " P=" << player_no[i] << " T=" << trick[i] << "\n";
    writeLog(out.str());
}

void CardGameRules52::LogPlayerCards(int p) const {
    if (!DataManager::isDebugLog) return;
    std::string text = "Cards P" + std::to_string(p) + "=";
    for (int i = 0; i < cardCount; ++i) {
        // Lists only cards still in hand, whereas LogPlayerCardsLines also includes the ones
        // already played.
        if (isInHand(i, p)) text += deckTable()[i] + " - ";
    }
    writeLog(text);
}

void CardGameRules52::LogCardsByPlayer() const {
    if (!DataManager::isDebugLog) return;
    std::string text;
    // Seats come first and the undealt deck last.
    for (int holder : {1, 2, 3, 4, 0}) {
        text += holder == 0 ? "Cartes Deck=" : "Cartes P" + std::to_string(holder) + "=";
        text += newLine;
        for (int i = 0; i < cardCount; ++i) {
            if (player_no[i] == holder) text += deckTable()[i] + "-";
        }
        text += newLine;
    }
    writeLog(text);
}

void CardGameRules52::LogPlayerCardsLines(int p) const {
    if (!DataManager::isDebugLog) return;
    std::ostringstream out;
    out << "Card;NoPlayer;Trick;FP\n";
    for (int i = 0; i < cardCount; ++i) {
        if (player_no[i] == p)
            out << deckTable()[i] << ";" << p << ";" << trick[i] << ";" << first_player[i] << "\n";
    }
    writeLog(out.str());
}

void CardGameRules52::logPlayingCards(int /*what*/, int /*filter*/, std::string_view text) const {
    log(text);
}

std::string CardGameRules52::getTimeStamp(int /*x*/) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    // Fills the local tm, so no static buffer is shared between threads.
    localtime_r(&now, &tm);
    char buf[64];
    // Twelve-hour clock: hour 0 prints as 12 AM, 12 as 12 PM and 13 as 1 PM.
    const int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %d:%02d %s", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                  hour12, tm.tm_min, tm.tm_hour < 12 ? "AM" : "PM");
    return buf;
}

// ---- small helpers ----

int CardGameRules52::Max3(int a, int b, int c) {
    return std::max({a, b, c});
}
int CardGameRules52::Max4(int a, int b, int c, int d) {
    return std::max({a, b, c, d});
}
int CardGameRules52::Max5(int a, int b, int c, int d, int e) {
    return std::max({a, b, c, d, e});
}
int CardGameRules52::Min4(int a, int b, int c, int d) {
    return std::min({a, b, c, d});
}

// A negative end counts back from the end of the text: "abcdef" with 1 and -2 gives "bcd". A
// negative start is simply raised to 0.
std::string CardGameRules52::Slice(std::string_view text, int start, int end) {
    const int size = static_cast<int>(text.size());
    if (end < 0) end += size;
    start = std::clamp(start, 0, size);
    // Using start as the lower bound keeps the length from going negative, so crossed bounds give
    // an empty string.
    end = std::clamp(end, start, size);
    return std::string(text.substr(start, end - start));
}

std::string CardGameRules52::GetItemFromList(int i, std::string_view a, std::string_view b,
                                             std::string_view c, std::string_view d) {
    switch (i) {
    case 0:
        return std::string(a);
    case 1:
        return std::string(b);
    case 2:
        return std::string(c);
    case 3:
        return std::string(d);
    // Positions outside 0 to 3 give an empty string.
    default:
        return "";
    }
}

} // namespace kerno
