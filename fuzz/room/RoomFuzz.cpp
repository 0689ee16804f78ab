// The room fed what its seats' tables and anybody else may send, with its clock stepped in between.
// The input is lines of text:
//   first line   "<game type 0-6> <seed> <people 1-2>"  (person 10 at seat 4; with 2, person 11 at seat 2)
//   "n"          the room's clock to its next step;  "t <tenths>" the clock on by that many tenths of a
//                second (up to 60 s)
//   "<who> <message text>"  a message with its sender set to who: "p" person 10, "q" person 11 (a
//                stranger when not seated), "r" the robot to move (else robot -1), "s" stranger 77,
//                or a number, taken as the id
// After every line: the game checker finds nothing, a message claimed by a robot's id or a stranger
// changed nothing of the game (cards, turn, bids, choices, waits, pause), an Uno draw took the cards
// owed (or one) and no more, and the count of cards owed is never below zero.
// Everything the room API needs is in this file, so that a change of the room's entries is made here.
#include "fuzz/FuzzSupport.h"
#include "protocol/TextFields.h"
#include "tests/server/GameChecker.h"
#include "tests/server/RoomDriver.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <sstream>
#include <string>

using namespace kerno;

namespace {

constexpr int kPerson = 10, kSecondPerson = 11, kStranger = 77;
constexpr std::size_t kMaxLines = 400;

// What a message from outside the seats must leave as it was.
std::string GameState(const SrvRoom& room) {
    std::ostringstream s;
    const CardGameRules52& cg = room.CG;
    s << static_cast<int>(room.status) << '|' << room.CurrentPlayerId << '|' << room.EventTime << '|'
      << room.userInterval << '|' << room.isRoomInPause << '|' << room.isGameStarted << '|'
      << room.choosedCard << '|' << room.choosedBid << '|' << cg.currentPlayer << '|' << cg.UnoNbCardToPick
      << '|' << cg.Tarneeb;
    for (int i = 0; i < 4; ++i)
        s << '|' << room.isPlayerActive[i] << room.NbTimeNotActive[i] << cg.bId[i] << cg.tarneebPlayer[i]
          << cg.playedCards[i] << cg.LeekhaGift[i].size();
    for (int i = 0; i < CardGameRules52::kCardSlots; ++i) s << ',' << cg.player_no[i] << ':' << cg.trick[i];
    for (const std::string& c : room.list_cards_in_deck) s << c;
    s << '|';
    for (const std::string& c : room.list_cards_in_table) s << c;
    return s.str();
}

int Number(std::string_view text, int fallback) {
    int n = fallback;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

struct Game {
    int type = 1;
    unsigned seed = 1;
    bool twoPeople = false;
};

Game Header(std::string_view line) {
    const std::vector<std::string> f = TextFields::Split(line, ' ');
    Game g;
    if (!f.empty()) g.type = std::clamp(Number(f[0], 1), 0, 6);
    if (f.size() > 1) g.seed = static_cast<unsigned>(Number(f[1], 1));
    if (f.size() > 2) g.twoPeople = Number(f[2], 1) == 2;
    return g;
}

// The sender a line claims; seated tells whether that id holds a seat of the room.
int Sender(std::string_view who, const SrvRoom& room, bool twoPeople) {
    if (who == "p") return kPerson;
    if (who == "q") return twoPeople ? kSecondPerson : kStranger + 1;
    if (who == "r") return room.CurrentPlayerId < 0 ? room.CurrentPlayerId : -1;
    if (who == "s") return kStranger;
    return Number(who, kStranger);
}

bool IsPerson(int id, bool twoPeople) {
    return id == kPerson || (twoPeople && id == kSecondPerson);
}

// The checker holds the room's robots to drawing only without a playable card; a person may press the
// deck whenever it is his turn.
bool Breach(const std::string& failure) {
    return !(failure.starts_with("drew while holding") &&
             (failure.find(";SPC;99;" + std::to_string(kPerson) + ";") != std::string::npos ||
              failure.find(";SPC;99;" + std::to_string(kSecondPerson) + ";") != std::string::npos));
}

// An Uno draw takes what is owed, or one card when nothing is, as far as the stock goes.
void CheckDraws(const RoomDriver& driver, std::size_t from, int owed, std::size_t stock) {
    const int expected = static_cast<int>(std::min<std::size_t>(std::max(owed, 1), stock));
    for (std::size_t k = from; k < driver.delivered.size(); ++k) {
        const MessageStruct& m = driver.delivered[k].message;
        if (m.CodeMsg == Consts::EV_SEND_PICKED_CARD && m.i2 != expected)
            fuzz::Fail("a draw of " + std::to_string(m.i2) + " cards for " + std::to_string(expected));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    DataManager::isDebugLog = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines = TextFields::Split(fuzz::Text(data, size), '\n');
    if (lines.empty() || lines.size() > kMaxLines) return 0;
    const Game game = Header(lines[0]);
    DataManager::isSingleMode = !game.twoPeople;
    RoomDriver driver(game.type, game.seed, {-1, game.twoPeople ? kSecondPerson : -2, -3, kPerson});
    GameChecker checker(driver);
    driver.Start();
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const std::string_view line = lines[k];
        if (line == "n") {
            driver.Step();
        } else if (line.starts_with("t ")) {
            driver.room->DoEvents(std::clamp(static_cast<float>(Number(line.substr(2), 0)) / 10, 0.f, 60.f));
        } else if (const std::size_t space = line.find(' '); space != std::string_view::npos) {
            const int sender = Sender(line.substr(0, space), *driver.room, game.twoPeople);
            MessageStruct m;
            m.DeSerialize(line.substr(space + 1));
            m.PlayerSender = sender;
            const std::string before = GameState(*driver.room);
            const std::size_t delivered = driver.delivered.size(),
                              stock = driver.room->list_cards_in_deck.size();
            const int owed = driver.room->CG.UnoNbCardToPick;
            driver.room->ReceiveFrom(driver.room->SeatOf(sender), m.Serialize());
            if (!IsPerson(sender, game.twoPeople) && GameState(*driver.room) != before)
                fuzz::Fail("a message from " + std::to_string(sender) +
                           " changed the game: " + m.Serialize());
            if (m.CodeMsg == Consts::EV_PLAYER_ASK_PICK_CARD) CheckDraws(driver, delivered, owed, stock);
        }
        if (driver.room->CG.UnoNbCardToPick < 0) fuzz::Fail("Uno cards owed below zero");
        for (const std::string& failure : checker.failures)
            if (Breach(failure)) fuzz::Fail("game checker: " + failure);
    }
    return 0;
}
