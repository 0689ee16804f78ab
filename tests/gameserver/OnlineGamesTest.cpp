/*
 * Plays online games through the server harness and compares what scripted people were shown with
 * what the server stored. People collect their messages when polled, so the waiting conditions
 * poll first and then look. The first helpers go through a person's messages in order of arrival,
 * rebuilding his statistics and checking the order of messages and the secrecy of cards. The
 * parameterised test applies them to whole games, the rejoin tests drop a person and bring him
 * back, and the quick-play tests check which room and seat a person is given.
 */
#include "../base/LogCapture.h"
#include "OnlineTable.h"
#include "gameserver/Lobby.h"
#include "protocol/HiddenCard.h"
#include "protocol/PlayerRoomData.h"
#include "protocol/SortedScore.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

// The statistics the points table gives a person for the game ends he was shown.
GameStats statsShownTo(const ScriptedPlayer& p, int gameType) {
    // Counts from the messages alone, independently of the server's own bookkeeping, so that the
    // two results can be compared. Games are counted at their start, points and wins at a hand end
    // marked "O".
    GameStats s{gameType, p.id, 0, 0, 0, 0, 0};
    std::array<int, 4> seatIds{};
    for (const MessageStruct& m : p.received) {
        if (m.CodeMsg == Consts::EV_NEW_GAME) s.gamesCount++;
        if (m.CodeMsg == Consts::EV_CARD_DISTRIBUTION) seatIds = {m.i1, m.i2, m.i3, m.i4};
        if (m.CodeMsg != Consts::EV_HAND_END || m.s2 != "O") continue;
        std::vector<SortedScore> ranking;
        for (const std::string& piece : TextFields::Split(m.s1, '*')) {
            SortedScore r;
            if (r.DeSerialize(piece)) ranking.push_back(r);
        }
        // The ranking is ordered by result, not by seat, so the winner and the person are looked
        // up in the latest deal to learn whether they sit opposite each other.
        int winnerSeat = 0, mySeat = 0;
        for (int k = 0; k < 4; ++k) {
            if (seatIds[k] == ranking.at(0).player_id) winnerSeat = k + 1;
            if (seatIds[k] == p.id) mySeat = k + 1;
        }
        // Only 400 and Tarneeb have partners.
        const bool partners = gameType == 0 || gameType == 1;
        // Partners sit two seats apart: winner seat 1 gives (1 + 1) % 4 + 1 = 3, and seat 4 gives
        // 5 % 4 + 1 = 2.
        const bool partnerWon = partners && (winnerSeat + 1) % 4 + 1 == mySeat;
        for (std::size_t r = 0; r < ranking.size(); ++r) {
            if (ranking[r].player_id != p.id) continue;
            const int position = static_cast<int>(r) + 1;
            // Indexed by rank from 0, so a ranking may hold at most four entries. Without partners
            // the places give 5, 2, 1, 0. With partners second place gives 4 and counts as won,
            // and the two lower places give 2 and 1 instead of 1 and 0 when the person's partner
            // came first.
            const int points[] = {5, partners ? 4 : 2, partnerWon ? 2 : 1, partnerWon ? 1 : 0};
            s.PlayerScore += points[r];
            const bool won = position == 1 || (position == 2 && partners);
            s.gamesWon += won ? 1 : 0;
            s.gamesLost += won ? 0 : 1;
        }
    }
    return s;
}

// Lobby and profile messages must carry number 0, and no room message may arrive before the person
// has joined a room. The messages are walked in order of arrival, which is what makes the second
// check meaningful.
void expectLobbyDiscipline(const ScriptedPlayer& p) {
    bool joined = false;
    for (const MessageStruct& m : p.received) {
        if (m.Dest == "L" || m.Dest == "F") {
            EXPECT_EQ(m.MsgNo, 0) << m.CodeMsg;
        }
        if (m.CodeMsg == Consts::EV_LOBY_ROOM_JOINED) {
            // Set before the check below, so the join message itself can never fail it.
            joined = true;
            // The room record goes to clients, so it must not carry a loopback address.
            EXPECT_EQ(m.x.find("127.0.0.1"), std::string::npos);
        }
        if (m.Dest == "R" || m.Dest == "P") {
            EXPECT_TRUE(joined) << m.CodeMsg << " before the room was joined";
        }
    }
}

// Every message a person was sent, resends included, shows no card of another seat's hand that the rules
// have not made public: such a card is a back ("XX") or absent.
void expectNoHiddenCardSeen(const ScriptedPlayer& p, int gameType) {
    const bool leekha = gameType >= 2 && gameType <= 5;
    const auto hidden = [](const std::string& card) { return card.empty() || HiddenCard::Is(card); };
    // A list that ends in ":" splits into a last empty piece, which is dropped: "a:b:" gives a and
    // b. The Uno case below needs this, since it removes the last piece as the open card and would
    // otherwise remove only the empty one.
    const auto codes = [](const std::string& list) {
        auto pieces = TextFields::Split(list, ':');
        if (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
        return pieces;
    };
    int mySeat = 0;
    // The person's cards from the latest deal. They are needed at the end of the bidding, where a
    // card he gave away himself may be shown to him.
    std::vector<std::string> myDeal;
    for (const MessageStruct& m : p.received) {
        const std::string& c = m.CodeMsg;
        const bool mine = m.PlayerTarget == p.id;
        if (c == Consts::EV_CARD_DISTRIBUTION) {
            const std::array<int, 4> ids = {m.i1, m.i2, m.i3, m.i4};
            const std::array<const std::string*, 4> hands = {&m.s1, &m.s2, &m.s3, &m.s4};
            for (int k = 0; k < 4; ++k) {
                // The own hand is found by id and is the one hand that may be open; the other
                // three are checked card by card.
                if (ids[k] == p.id) {
                    mySeat = k + 1;
                    myDeal = codes(*hands[k]);
                    continue;
                }
                auto cards = codes(*hands[k]);
                // Uno: the open card closes seat 4's list.
                if (gameType == 6 && k == 3 && !cards.empty()) cards.pop_back();
                for (const std::string& card : cards)
                    EXPECT_TRUE(hidden(card)) << "seat " << k + 1 << " " << card;
            }
        } else if (c == Consts::EV_PLAYER_YOUR_TIME_TO_PLAY && !mine) {
            // The turn of another person may be announced, but the card in `s1` must not be
            // readable.
            EXPECT_TRUE(hidden(m.s1)) << m.Serialize();
        } else if ((c == Consts::EV_BID_YOUR_TIME_TO || c == Consts::EV_BID_PLAYER_BID) && leekha && !mine) {
            // In game types 2 to 5 the bidding messages carry cards in three fields, and each is
            // private to the person addressed.
            for (const std::string* card : {&m.s1, &m.s2, &m.s3}) EXPECT_TRUE(hidden(*card)) << m.Serialize();
        } else if (c == Consts::EV_BID_END && leekha) {
            // The list alternates card and receiver. For person 7, dealt A, the text "A:12:B:7" is
            // fine: A came from his own hand and B goes to him. Another card going to 12 would
            // have to be a back. The bound k + 1 ignores a card without a receiver.
            const auto f = TextFields::Split(m.s3, ':');
            for (std::size_t k = 0; k + 1 < f.size(); k += 2) {
                const bool given = std::find(myDeal.begin(), myDeal.end(), f[k]) != myDeal.end();
                if (TextFields::IntOrZero(f[k + 1]) != p.id && !given) {
                    EXPECT_TRUE(hidden(f[k])) << m.s3;
                }
            }
        } else if (c == Consts::EV_SEND_PICKED_CARD && m.i1 != p.id) {
            // A picked card may be read only by the person in `i1` who picked it.
            for (const std::string& card : codes(m.s1)) EXPECT_TRUE(hidden(card)) << m.Serialize();
        }
    }
    // Without a deal that includes this person most checks above would have had nothing to look
    // at, and the test would pass without proving anything.
    EXPECT_NE(mySeat, 0);
}

// The parameter is the game type, so each type is run and reported as a test of its own.
class OnlineGames : public ::testing::TestWithParam<int> {};

TEST_P(OnlineGames, TwoPeopleAndTwoRobotsPlayToGameOverAndTheServerCountsWhatTheTablesShowed) {
    const int gameType = GetParam();
    ServerHarness h;
    OnlineTable table(h, gameType);
    ASSERT_NE(table.roomId, 0);
    table.Start();
    ASSERT_TRUE(table.RunUntilGameOver());
    // Collects what was sent up to the end of the run, so that the comparison with the stored game
    // starts from complete lists.
    table.Poll();

    const auto games = h.Games();
    // More than one game may be stored, because the table can go on after a game over. The checks
    // below concern the first one.
    ASSERT_GE(games.size(), 1u);
    const auto& game = games[0];
    EXPECT_EQ(game.gameType, gameType);
    EXPECT_EQ(game.roomId, table.roomId);
    EXPECT_EQ(game.seats[0].playerId, table.first->id);
    EXPECT_EQ(game.seats[1].playerId, table.second->id);
    // A robot's id is its seat number made negative, so the two empty seats are stored as -3 and
    // -4.
    EXPECT_EQ(game.seats[2].playerId, -3);
    EXPECT_EQ(game.seats[3].playerId, -4);

    std::size_t handEnds = 0;
    MessageStruct last;
    for (const MessageStruct& m : table.first->received)
        if (m.CodeMsg == Consts::EV_HAND_END) {
            handEnds++;
            last = m;
        }
    // The server must have stored one hand for each hand end the person saw, and the last of them
    // must be the one marked as the game's end.
    EXPECT_EQ(game.hands.size(), handEnds);
    EXPECT_EQ(last.s2, "O");
    // The winner is compared only when the message names a positive id, which leaves out robots.
    if (last.i2 > 0) {
        EXPECT_EQ(game.winnerId, last.i2);
    }
    // The final ranking is matched to the stored seats by player id, since its order is that of
    // the results and not of the seats.
    for (const std::string& piece : TextFields::Split(last.s1, '*')) {
        SortedScore r;
        ASSERT_TRUE(r.DeSerialize(piece));
        for (const auto& seat : game.seats) {
            if (seat.playerId == r.player_id) {
                EXPECT_EQ(seat.score, r.score) << r.player_id;
            }
        }
    }
    for (const ScriptedPlayer* p : {table.first.get(), table.second.get()}) {
        SCOPED_TRACE(p->id);
        expectLobbyDiscipline(*p);
        expectNoHiddenCardSeen(*p, gameType);
        EXPECT_TRUE(p->Saw(Consts::EV_PLAYER_PLAY_CARD));
        // The shown totals are recomputed for each of the two people and must agree with the
        // stored ones field by field.
        const GameStats shown = statsShownTo(*p, gameType);
        const auto kept = h.StatsOf(p->id, gameType);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->PlayerScore, shown.PlayerScore);
        EXPECT_EQ(kept->gamesCount, shown.gamesCount);
        EXPECT_EQ(kept->gamesWon, shown.gamesWon);
        EXPECT_EQ(kept->gamesLost, shown.gamesLost);
    }
}

// The upper end of the range is not included: game types 0 to 6 are played.
INSTANTIATE_TEST_SUITE_P(EveryGameType, OnlineGames, ::testing::Range(0, 7));

TEST(OnlineRejoin, ADroppedPersonComesBackWithinTheHoldToHisSeatAndIsCaughtUp) {
    ServerHarness h;
    OnlineTable table(h, 1);
    table.Start();
    // Waits until cards are being played, so that the person drops out of a running hand and not
    // before the game has begun.
    ASSERT_TRUE(h.RunUntil([&] {
        table.Poll();
        return table.second->Saw(Consts::EV_PLAYER_PLAY_CARD);
    }));
    const int id = table.second->id;
    h.Close(table.second->session);
    // The robot plays on for him: his departure is told and the cards keep coming.
    const std::size_t seen = table.first->received.size();
    // Only messages after the drop count, hence the search from `seen`. A card played now shows
    // that the table does not wait for the missing person.
    ASSERT_TRUE(h.RunUntil([&] {
        table.Poll();
        for (std::size_t k = seen; k < table.first->received.size(); ++k)
            if (table.first->received[k].CodeMsg == Consts::EV_PLAYER_PLAY_CARD) return true;
        return false;
    }));
    bool told = false;
    for (std::size_t k = seen; k < table.first->received.size(); ++k)
        told = told || (table.first->received[k].CodeMsg == Consts::EV_PLAYER_DISCONNECT &&
                        table.first->received[k].i1 == id);
    EXPECT_TRUE(told);

    const SessionId again = h.Open();
    h.LogIn(again, "Samir", "secret-Samir");
    ScriptedPlayer back(h, again, id);
    // He sends no join request: reporting the lobby scene is enough for the server to put him back
    // in the room whose seat it holds.
    back.Send("F", Consts::EV_PROFILE_SCENE_NAME, [](MessageStruct& m) { m.s1 = "Lobby"; });
    ASSERT_TRUE(h.RunUntil([&] {
        back.Poll();
        return back.roomId == table.roomId;
    }));
    const auto joined = h.Last(again, Consts::EV_LOBY_ROOM_JOINED);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->i2, 1);
    // The catch-up comes as one "#"-joined frame answering his "GARM".
    ASSERT_TRUE(h.RunUntil([&] {
        // The frames are read raw from the outbox because polling hands on single messages, which
        // would hide whether they were joined in one frame.
        back.Poll();
        for (const std::string& f : h.outbox.Frames(again))
            if (f.find('#') != std::string::npos) return true;
        return false;
    }));
    ASSERT_TRUE(h.RunUntil(
        [&] {
            table.Poll();
            back.Poll();
            // A stored game gets its end time when it is over. Playing it out takes far longer
            // than the other waits, hence the wider bound.
            for (const auto& g : h.Games())
                if (!g.endedAt.empty()) return true;
            return false;
        },
        std::chrono::seconds(300)));
    // The seat must be stored under his own id although a robot played part of the game for him.
    EXPECT_EQ(h.Games()[0].seats[1].playerId, id);
    EXPECT_TRUE(back.Saw(Consts::EV_HAND_END));
    // His resent messages are held to the same rule as live ones, so catching up must not reveal
    // other hands.
    expectNoHiddenCardSeen(back, 1);
}

TEST(OnlineRejoin, AfterTheHoldTheSeatStaysTheRobotsAndTheLobbyShowsIt) {
    // The hold is cut to two seconds so that it runs out during the short run after the connection
    // is closed.
    ServerHarness h(400, [](AppSettings& s) { s.seatHoldSeconds = 2; });
    OnlineTable table(h, 2);
    table.Start();
    ASSERT_TRUE(h.RunUntil([&] {
        table.Poll();
        return table.second->Saw(Consts::EV_CARD_DISTRIBUTION);
    }));
    const int id = table.second->id;
    h.Close(table.second->session);
    h.Run(std::chrono::milliseconds(100));

    const SessionId again = h.Open();
    h.LogIn(again, "Samir", "secret-Samir");
    ScriptedPlayer back(h, again, id);
    back.Send("F", Consts::EV_PROFILE_SCENE_NAME, [](MessageStruct& m) { m.s1 = "Lobby"; });
    // He asks for the list of this game type, naming the room he was in, which gives the server
    // another occasion to put him back; it must not do so.
    back.Send("L", Consts::EV_LOBY_PLAYER_ASK_AVAILABLE_ROOMS, [&](MessageStruct& m) {
        m.i1 = 2;
        m.i3 = table.roomId;
    });
    h.Run(std::chrono::milliseconds(50));
    back.Poll();
    EXPECT_FALSE(back.Saw(Consts::EV_LOBY_ROOM_JOINED));
    const auto list = h.Last(again, Consts::EV_LOBY_AVAILABLE_ROOMS);
    ASSERT_TRUE(list);
    PlayerRoomData shown;
    ASSERT_TRUE(shown.DeSerialize(TextFields::Split(list->x, '|').at(0)));
    EXPECT_EQ(shown.room_id, table.roomId);
    // Index 1 is seat 2, now listed with the robot's id -2 and no longer with his.
    EXPECT_EQ(shown.PlayerIds[1], -2);
}

TEST(OnlineQuickPlay, TakesTheLowestFreeSeatWhereMostPeopleWaitElseOpensARoom) {
    ServerHarness h;
    OnlineTable table(h, 1);
    // Enters a new person, asks for a quick play and runs until he is in a room or the bound is
    // reached. The outcome is not asserted here because one call below is meant to find no room;
    // callers check `roomId`.
    const auto quickPlay = [&](const std::string& nickname, int gameType,
                               std::chrono::milliseconds bound = std::chrono::seconds(10)) {
        auto person = table.enter(nickname);
        person->Send("L", Consts::EV_LOBY_PLAYER_ASK_QUICK_PLAY, [&](MessageStruct& m) { m.i1 = gameType; });
        h.RunUntil(
            [&] {
                person->Poll();
                return person->roomId != 0;
            },
            bound);
        return person;
    };
    // The seat his id holds in the room record of his "LRJ" (1-4; 0 when he is not in it).
    const auto seatOf = [&](const ScriptedPlayer& p) {
        // Reads the seat from the room record the person was sent, so the check covers what his
        // client would show.
        const std::optional<PlayerRoomData> room = h.RoomJoined(p.session);
        if (!room) return 0;
        for (int seat = 0; seat < 4; ++seat)
            if (room->PlayerIds[seat] == p.id) return seat + 1;
        return 0;
    };
    // A room of the same game with one person waiting loses to the table with two.
    const auto alone = quickPlay("Layla", 6);
    // The table plays game type 1, so there is no room of type 6 to join yet: one is opened and
    // she gets its first seat.
    ASSERT_NE(alone->roomId, 0);
    EXPECT_EQ(seatOf(*alone), 1);
    const auto third = quickPlay("Omar", 1);
    EXPECT_EQ(third->roomId, table.roomId);
    EXPECT_EQ(seatOf(*third), 3);
    // No open room of Uno with a free seat but Layla's: she is joined there, at seat 2.
    const auto second = quickPlay("Rami", 6);
    EXPECT_EQ(second->roomId, alone->roomId);
    EXPECT_EQ(seatOf(*second), 2);
    // A game type that does not exist opens nothing.
    LogCapture logs;
    // No room is expected, so this wait runs to its bound; 200 ms keeps it short.
    const auto nowhere = quickPlay("Hoda", 9, std::chrono::milliseconds(200));
    EXPECT_EQ(nowhere->roomId, 0);
    EXPECT_TRUE(logs.Contains("no room of game type 9"));
}

// Two quick plays handled before either room seating has run: one room, two seats, not two half rooms.
TEST(OnlineQuickPlay, TwoAtOnceShareOneRoom) {
    ServerHarness h;
    // This table plays another game type and cannot take either of them; it is here for its
    // `enter`.
    OnlineTable lobby(h, 1);
    auto layla = lobby.enter("Layla"), rami = lobby.enter("Rami");
    for (ScriptedPlayer* person : {layla.get(), rami.get()})
        person->Send("L", Consts::EV_LOBY_PLAYER_ASK_QUICK_PLAY, [](MessageStruct& m) { m.i1 = 6; });
    ASSERT_TRUE(h.RunUntil([&] {
        layla->Poll();
        rami->Poll();
        return layla->roomId != 0 && rami->roomId != 0;
    }));
    EXPECT_EQ(layla->roomId, rami->roomId);
    const std::optional<PlayerRoomData> room = h.RoomJoined(rami->session);
    ASSERT_TRUE(room);
    // Seats follow the order of the requests: Layla asked first and gets seat 1, Rami gets seat 2.
    EXPECT_EQ(room->PlayerIds[0], layla->id);
    EXPECT_EQ(room->PlayerIds[1], rami->id);
}

// The seat promised to a quick play stays promised until the listing shows its person: another quick
// play looking in between gets the next seat, not the same one.
TEST(OnlineQuickPlay, APromisedSeatStaysTakenWhileItsPersonSitsDown) {
    ServerHarness h;
    AppSettings settings;
    // A lobby of its own on the harness's parts, so the test can call `QuickPlay` directly and
    // control what happens between the promise and the seating.
    Lobby lobby(h.io, settings, h.outbox, *h.accounts, nullptr);
    const Lobby::Place first = lobby.QuickPlay(6);
    ASSERT_EQ(first.seat, 1);
    // The room's own log line of the seating comes between the seating and its listing.
    std::optional<OnlineRoom::Listing> seen;
    LogCapture logs;
    // The sink runs while the room is writing the line, which lets the test take the listing at a
    // moment it could not reach from outside.
    Log::SetConsoleSink([&](const std::string& line) {
        if (line.find("sits at seat 1") != std::string::npos) seen = first.room->GetListing();
    });
    bool seated = false;
    first.room->Join(OnlineRoom::Person{7, 1, ServerHarness::Profile("Layla", "")}, 1,
                     [&](bool ok) { seated = ok; });
    ASSERT_TRUE(h.RunUntil([&] { return seated; }));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->people, 1);
    // Seat 1 is taken in this listing and its person counted once, so the next free seat is 2.
    EXPECT_EQ(seen->lowestFreeSeat, 2);
    // The promise and the seated person must not count as two seats: the next quick play gets seat
    // 2, neither 1 again nor 3.
    EXPECT_EQ(lobby.QuickPlay(6).seat, 2);
}

// A direct join handled before a quick play's seating has run takes the seat promised to the quick play;
// refused it, the quick play looks again and sits at the room's next free seat.
TEST(OnlineQuickPlay, ARefusedQuickPlayTriesAgain) {
    ServerHarness h;
    OnlineTable table(h, 6);
    auto rival = table.enter("Rival"), quick = table.enter("Quick");
    LogCapture logs;
    // Both requests are sent before the harness runs. The table's two people hold seats 1 and 2,
    // so seat 3 is the one both are after.
    rival->Send("L", Consts::EV_LOBY_PLAYER_ASK_TO_JOIN_ROOM, [&](MessageStruct& m) {
        m.i1 = rival->id;
        m.i2 = table.roomId;
        m.i3 = 3;
    });
    // Seat 3 is still free in the listing: it is promised to the quick play too.
    quick->Send("L", Consts::EV_LOBY_PLAYER_ASK_QUICK_PLAY, [](MessageStruct& m) { m.i1 = 6; });
    ASSERT_TRUE(h.RunUntil(
        [&] {
            rival->Poll();
            quick->Poll();
            return rival->roomId != 0 && quick->roomId != 0;
        },
        std::chrono::seconds(10)));
    // This line proves that the clash really happened; without it the quick play could have gone
    // to seat 4 at once and the retry would be untested.
    EXPECT_TRUE(logs.Contains("seat 3 is not free"));
    EXPECT_EQ(quick->roomId, table.roomId);
    const std::optional<PlayerRoomData> room = h.RoomJoined(quick->session);
    ASSERT_TRUE(room);
    EXPECT_EQ(room->PlayerIds[2], rival->id);
    EXPECT_EQ(room->PlayerIds[3], quick->id);
}

// A seat held for a person who left is not offered: a quick play takes the room's next free seat.
TEST(OnlineQuickPlay, ASeatHeldForAPersonWhoLeftIsNotOffered) {
    ServerHarness h(1);
    OnlineTable table(h, 6);
    LogCapture logs;
    h.Close(table.second->session);
    // Waits for the room's own line, so that the seat is surely held before anyone asks for one.
    ASSERT_TRUE(h.RunUntil([&] { return logs.Contains("left seat 2, held for him"); }));
    auto hoda = table.enter("Hoda");
    // The lobby's list shows the seat as his, not as a robot's.
    hoda->Send("L", Consts::EV_LOBY_PLAYER_ASK_AVAILABLE_ROOMS, [&](MessageStruct& m) { m.i1 = 6; });
    h.Run(std::chrono::milliseconds(50));
    hoda->Poll();
    const auto list = h.Last(hoda->session, Consts::EV_LOBY_AVAILABLE_ROOMS);
    ASSERT_TRUE(list);
    PlayerRoomData listed;
    ASSERT_TRUE(listed.DeSerialize(TextFields::Split(list->x, '|').at(0)));
    EXPECT_EQ(listed.PlayerIds[1], table.second->id);
    EXPECT_EQ(listed.Nicknames[1], "Samir");
    hoda->Send("L", Consts::EV_LOBY_PLAYER_ASK_QUICK_PLAY, [](MessageStruct& m) { m.i1 = 6; });
    ASSERT_TRUE(h.RunUntil(
        [&] {
            hoda->Poll();
            return hoda->roomId != 0;
        },
        std::chrono::seconds(10)));
    EXPECT_EQ(hoda->roomId, table.roomId);
    const std::optional<PlayerRoomData> room = h.RoomJoined(hoda->session);
    ASSERT_TRUE(room);
    // Seat 2 is held, so the new person gets seat 3, which is index 2.
    EXPECT_EQ(room->PlayerIds[2], hoda->id);
    // The result would be the same if seat 2 had been offered, refused and tried again, so the log
    // has to show that no such refusal took place.
    EXPECT_FALSE(logs.Contains("is not free")) << "no seat offered that was not free";
}

} // namespace
} // namespace kerno
