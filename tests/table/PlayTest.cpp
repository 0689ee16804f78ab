/*
 * Plays the room's part against the table: the tests fill messages, hand them straight to the ev_
 * handlers and let time run so that cards can travel. What the local player does goes through
 * onCardSelected, playSelectedCardWHenPossible and OnDeckPressed. Results are read from the hands,
 * from each card's state and parent node, from the messages in sent and from what the host
 * recorded. The local player has kLocalId and sits at seat 4; users -1, -2 and -3 sit at seats 1
 * to 3.
 */
#include "TableFixture.h"

#include <algorithm>
#include <set>

namespace kerno {

namespace {

class PlayTest : public TableFixture {
protected:
    // Announces whose turn it is. Both userId and leader are user ids, not seats; lead is what was
    // led, and is empty when the player opens the trick.
    void Prompt(int userId, const std::string& lead, int leader) {
        MessageStruct m = Msg("PYT");
        m.PlayerTarget = userId;
        m.s2 = lead;
        m.i3 = 7;
        m.i4 = leader;
        play->ev_player_your_time_to_play(m);
    }
    // Reports a card as played. The order counts from 1 within the trick and ends up in the card's
    // playedOrder.
    void Played(int userId, const std::string& code, const std::string& lead, int order) {
        MessageStruct m = Msg("PPC");
        m.PlayerTarget = userId;
        m.s1 = code;
        m.s2 = lead;
        m.playerOrder = order;
        play->ev_player_play_card(m);
    }
    // Trick end: cards by room seat; here the room's seats are the table's.
    void TrickEnd(int winnerSeat, int winnerId, std::array<std::string, 4> cards, int points, int trick = 1) {
        // The winner is named twice, as a room seat and as a user id, because the room's seat
        // numbers can differ from the table's.
        MessageStruct m = Msg("TE");
        m.PlayerTarget = winnerSeat;
        m.i2 = winnerId;
        m.i1 = points;
        m.trickNo = trick;
        m.s1 = cards[0];
        m.s2 = cards[1];
        m.s3 = cards[2];
        m.s4 = cards[3];
        play->ev_trick_end(m);
    }
};

// A card may be chosen ahead of the turn. It is kept while others play, sent once the prompt
// allows it, and sending closes the turn until the next prompt. A chosen card that breaks the
// rules is deselected without being sent.
TEST_F(PlayTest, PreselectedCardIsSentOnTheTurnAndUnplayableOneDropped) {
    Build(1);
    Give(4, {"2C", "5P"});
    play->onCardSelected(Card("2C")); // chosen while seat 1 plays
    Prompt(-1, "", -1);
    play->playSelectedCardWHenPossible();
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(Card("2C")->isSelectedCard);

    Prompt(kLocalId, "C", -1);
    EXPECT_TRUE(play->isPlayCardAllowed);
    play->playSelectedCardWHenPossible();
    ASSERT_EQ(SentCodes(), std::vector<std::string>{"PCC"});
    EXPECT_EQ(sent[0].s1, "2C");
    EXPECT_EQ(sent[0].PlayerSender, kLocalId);
    EXPECT_EQ(sent[0].PlayerTarget, kLocalId);
    EXPECT_FALSE(play->isPlayCardAllowed);
    play->playSelectedCardWHenPossible();
    EXPECT_EQ(sent.size(), 1u) << "one card per turn";
    EXPECT_EQ(Seat(4)->hand.size(), 2u) << "the card stays until the room reports it";

    // The flags are set by hand so that only the check at sending time is exercised. 2C is still
    // in the hand, so the led suit can be followed and 5P is refused.
    Card("2C")->isSelectedCard = false;
    Card("5P")->isSelectedCard = true;
    Prompt(kLocalId, "C", -1); // hearts led: the spade is not playable
    play->playSelectedCardWHenPossible();
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_FALSE(Card("5P")->isSelectedCard);
}

TEST_F(PlayTest, PlayedCardsLieAtTheirSeatAndTheTrickGoesToTheWinner) {
    Build(1);
    Give(1, {"3C"});
    Give(2, {"9C"});
    Give(3, {"1C"});
    Give(4, {"5C", "7P"});
    // The prompt names user -1 as the leader, which is what marks seat 1 in the last-trick display
    // further down.
    Prompt(-1, "", -1);
    Played(-1, "3C", "C", 1);
    Played(-2, "9C", "C", 2);
    Played(-3, "1C", "C", 3);
    Played(kLocalId, "5C", "C", 4);
    Run(1);
    EXPECT_EQ(Card("9C")->state, "table");
    EXPECT_EQ(Card("9C")->node->Parent(), play->GO_TableCards[1]);
    EXPECT_GT(play->GO_TableCards[1]->SiblingIndex(), Seat(4)->node->SiblingIndex())
        << "drawn over the hands";
    EXPECT_EQ(Card("5C")->playedOrder, 4);
    EXPECT_FALSE(Card("9C")->hidden);
    EXPECT_EQ(Seat(4)->hand, std::vector<CardManager*>{Card("7P")});

    TrickEnd(3, -3, {"3C", "9C", "1C", "5C"}, 2);
    EXPECT_EQ(host.floating, std::vector<std::string>{"+2@3"});
    // The points show at once, but the cards stay on the table until time runs; only then do they
    // go, face down, to the winner's pile, index 2 for seat 3.
    EXPECT_EQ(Card("1C")->state, "table") << "the trick stays a moment";
    Run(2);
    for (const char* code : {"3C", "9C", "1C", "5C"}) {
        EXPECT_EQ(Card(code)->state, "WinnedCard") << code;
        EXPECT_EQ(Card(code)->node->Parent(), play->GO_WinnedCards[2]);
        EXPECT_TRUE(Card(code)->hidden);
    }
    // The last trick: each seat's card at that seat, the leader (seat 1) marked.
    for (int seat = 1; seat <= 4; ++seat) {
        Node* image = play->GO_LastPlayedCards[seat - 1];
        EXPECT_EQ(image->image->sprite, "cards/" + std::string(seat == 1   ? "3C"
                                                               : seat == 2 ? "9C"
                                                               : seat == 3 ? "1C"
                                                                           : "5C"));
        EXPECT_EQ(image->Child("PlayOrderBG")->active, seat == 1);
    }
}

// The room numbers its seats from its own first player; the table shows the local player at seat 4.
TEST_F(PlayTest, LastTrickMapsRoomSeatsOntoTableSeats) {
    // The local player is the room's first seat here, so the two numberings differ by one.
    Build(0);
    // Room seat 1 is table seat 4 (the local player): room seat r shows at table seat r − 1.
    Prompt(-2, "", -2);                           // table seat 2 led
    TrickEnd(3, -2, {"2K", "3K", "4K", "5K"}, 0); // room seat 3 won: table seat 2
    Run(1);
    for (int r = 1; r <= 4; ++r) {
        // Room seats 1, 2, 3, 4 give table seats 4, 1, 2, 3. For r = 1: (1 + 2) % 4 + 1 = 4, where
        // the first card of the message, 2K, must lie.
        int seat = (r + 2) % 4 + 1;
        EXPECT_EQ(play->GO_LastPlayedCards[seat - 1]->image->sprite, "cards/" + std::to_string(r + 1) + "K")
            << r;
    }
    EXPECT_TRUE(play->GO_LastPlayedCards[1]->Child("PlayOrderBG")->active);
    // A trick worth 0 points shows no floating text.
    EXPECT_TRUE(host.floating.empty());
}

TEST_F(PlayTest, TrickPointsColoursAndSounds) {
    struct Case {
        int game, points;
        std::string text;
    } cases[] = {{1, 1, "+1@3"}, {0, -2, "-2@5"}, {3, -13, "-13@3"}, {2, 5, "+5@5"}};
    // The number after "@" depends on the game and not on the sign alone: -13 gives 3 in game 3,
    // while +5 gives 5 in game 2. It is not the seat either, since seat 1 wins each time. The host
    // outlives each Build, so its list is emptied for every case.
    for (const Case& c : cases) {
        Build(c.game);
        host.floating.clear();
        TrickEnd(1, -1, {"2C", "3C", "4C", "5C"}, c.points);
        EXPECT_EQ(host.floating, std::vector<std::string>{c.text}) << c.game;
    }
}

TEST_F(PlayTest, LeekhaTrickZeroOnlyEndsTheGift) {
    Build(4);
    play->isLeekhaGiftTime = true;
    Give(1, {"2C"});
    // Trick number 0 closes the gift phase and nothing more: the card stays in the hand and the 5
    // points are not shown. The scores are still passed to the host once.
    TrickEnd(1, -1, {"2C", "", "", ""}, 5, 0);
    EXPECT_FALSE(play->isLeekhaGiftTime);
    Run(2);
    EXPECT_EQ(Card("2C")->state, "hand");
    EXPECT_TRUE(host.floating.empty());
    EXPECT_EQ(host.scores.size(), 1u);
}

TEST_F(PlayTest, PromptNotForTheLocalSeatForbidsPlay) {
    Build(1);
    Prompt(kLocalId, "", kLocalId);
    EXPECT_TRUE(play->isPlayCardAllowed);
    EXPECT_EQ(play->firstPlayer, 4);
    // Winning the trick does not let the local player go on: play stays closed until a new prompt
    // arrives for that seat.
    TrickEnd(4, kLocalId, {"", "", "", ""}, 0);
    EXPECT_FALSE(play->isPlayCardAllowed);
    Prompt(-3, "", -3);
    EXPECT_FALSE(play->isPlayCardAllowed);
    EXPECT_EQ(play->currentPlayer, 3);
    EXPECT_EQ(play->ActivePlayerHand, Seat(3));
}

// Deals a whole hand in both styles, for games 1 and 6. With isLastEvent true the cards travel one
// after another and need more time, hence 6 s instead of 1 s.
TEST_F(PlayTest, DealingGivesEverySeatItsCards) {
    struct Case {
        int game;
        bool slow;
        size_t perSeat;
    } cases[] = {{1, false, 13}, {1, true, 13}, {6, false, 7}, {6, true, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.game) + (c.slow ? " slow" : " fast"));
        Build(c.game);
        const auto& codes = c.game == 6 ? CardGameRules52::cardCodUno : CardGameRules52::cardCod;
        MessageStruct m = Msg("CD");
        std::array<std::string*, 4> lists{&m.s1, &m.s2, &m.s3, &m.s4};
        std::array<int*, 4> ids{&m.i1, &m.i2, &m.i3, &m.i4};
        const int ids4[] = {-1, -2, -3, kLocalId};
        int next = 0;
        for (int k = 0; k < 4; ++k) {
            *ids[k] = ids4[k];
            // In game 6 the last seat's list carries one code more than a hand. That makes 4 * 7 +
            // 1 = 29 codes, and the last one is the open card, not an eighth card for seat 4.
            for (size_t i = 0; i < c.perSeat + (c.game == 6 && k == 3 ? 1 : 0); ++i)
                *lists[k] += codes[next++] + ":";
        }
        DataManager::isLastEvent = c.slow;
        play->ev_card_distribution(m);
        // The flag is static, so it is put back before the next case is built.
        DataManager::isLastEvent = true;
        Run(c.slow ? 6 : 1);
        for (int n = 1; n <= 4; ++n) EXPECT_EQ(Seat(n)->hand.size(), c.perSeat) << n;
        EXPECT_EQ(Seat(1)->hand.front()->cardCod, codes[0]);
        EXPECT_FALSE(Seat(4)->hand.front()->hidden);
        if (c.game == 6) {
            CardManager* open = Card(codes[next - 1]);
            EXPECT_EQ(open->state, "table");
            // Index 4 is the shared pile, after the four places that belong to the seats.
            EXPECT_EQ(open->node->Parent(), play->GO_TableCards[4]);
            EXPECT_FALSE(open->hidden);
        }
        EXPECT_TRUE(DataManager::isGameStarted);
    }
}

// A seat's view: the others' cards come as "XX" and are dealt as backs; a card another seat plays or
// draws comes face up from the code in the message, and no code is ever on two cards.
TEST_F(PlayTest, OtherSeatsHiddenCardsAreBacksUntilTheyComeIntoView) {
    for (int game : {1, 6}) {
        SCOPED_TRACE(game);
        Build(game);
        const auto& codes = game == 6 ? CardGameRules52::cardCodUno : CardGameRules52::cardCod;
        const std::size_t perSeat = game == 6 ? 7 : 13;
        MessageStruct m = Msg("CD");
        std::array<std::string*, 4> lists{&m.s1, &m.s2, &m.s3, &m.s4};
        std::array<int*, 4> ids{&m.i1, &m.i2, &m.i3, &m.i4};
        const int ids4[] = {-1, -2, -3, kLocalId};
        std::vector<std::string> mine;
        for (int k = 0; k < 4; ++k) {
            *ids[k] = ids4[k];
            for (std::size_t i = 0; i < perSeat; ++i) {
                // The local hand takes the last codes: the backs come from the bottom of the deck.
                const std::string code = codes[codes.size() - 1 - i];
                if (k == 3) mine.push_back(code);
                *lists[k] += (k == 3 ? code : "XX") + ":";
            }
        }
        if (game == 6) m.s4 += codes[0] + ":"; // the open card
        play->ev_card_distribution(m);
        Run(6);
        for (int n = 1; n <= 4; ++n) EXPECT_EQ(Seat(n)->hand.size(), perSeat) << n;
        // A back still carries some card's code as its entityId. It must never be one the local
        // player holds, or two cards would answer to the same code.
        for (int n = 1; n <= 3; ++n)
            for (CardManager* c : Seat(n)->hand) {
                EXPECT_TRUE(c->standIn && c->hidden) << n;
                EXPECT_EQ(std::count(mine.begin(), mine.end(), c->entityId), 0) << c->entityId;
            }

        // Seat 1 plays a code its backs happen to stand for elsewhere, or one lying in the deck.
        const std::string played = Seat(2)->hand.front()->entityId;
        // Seat 1 plays a code that one of seat 2's backs is using. The real card must appear face
        // up, and seat 2 must keep as many cards as before, with none of them under that code.
        Played(-1, played, "", 1);
        Run(1);
        CardManager* card = Card(played);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->state, "table");
        EXPECT_FALSE(card->hidden);
        EXPECT_FALSE(card->standIn);
        EXPECT_EQ(Seat(1)->hand.size(), perSeat - 1);
        EXPECT_EQ(Seat(2)->hand.size(), perSeat);
        for (CardManager* c : Seat(2)->hand) EXPECT_NE(c->entityId, played);

        if (game == 6) {
            // Seat 3 draws two unseen cards: two more backs.
            MessageStruct draw = Msg("SPC");
            draw.i1 = -3;
            draw.PlayerTarget = -3;
            draw.i2 = 2;
            draw.s1 = "XX:XX:";
            play->ev_send_picked_card(draw);
            Run(1);
            EXPECT_EQ(Seat(3)->hand.size(), perSeat + 2);
        }
        // Insert reports false for a code already in the set, so this goes through the whole deck
        // and fails on the first repeated code and any later one.
        std::set<std::string> seen;
        for (CardManager* c : Deck::Instance->cardInfo)
            EXPECT_TRUE(seen.insert(c->entityId).second) << c->entityId;
    }
}

// A new hand takes the cards back to the deck, closes the turn, forgets the active seat and turns
// the last-trick display to card backs. The text in x is handed to the host as the scores.
TEST_F(PlayTest, HandBeginResetsTheTable) {
    Build(1);
    Give(4, {"2C"});
    play->isPlayCardAllowed = true;
    MessageStruct m = Msg("HB");
    m.handNo = 2;
    m.x = "scores";
    play->ev_hand_begin(m);
    EXPECT_TRUE(Seat(4)->hand.empty());
    EXPECT_FALSE(play->isPlayCardAllowed);
    EXPECT_EQ(play->ActivePlayerHand, nullptr);
    EXPECT_EQ(Card("2C")->state, "deck");
    EXPECT_EQ(host.scores, std::vector<std::string>{"scores"});
    EXPECT_EQ(play->GO_LastPlayedCards[0]->image->sprite.rfind("backs/", 0), 0u);
}

TEST_F(PlayTest, UnoDeckPressOnTheTurnAsksForOneCard) {
    Build(6);
    Give(4, {"B5"});
    play->OnDeckPressed();
    EXPECT_TRUE(sent.empty()) << "not the player's turn";
    Prompt(kLocalId, "R7", -1);
    // The first press on the turn asks the room for one card and closes the turn, so the second
    // press sends nothing.
    play->OnDeckPressed();
    ASSERT_EQ(SentCodes(), std::vector<std::string>{"PAPC"});
    EXPECT_EQ(sent[0].i1, 1);
    EXPECT_FALSE(play->isPlayCardAllowed);
    play->OnDeckPressed();
    EXPECT_EQ(sent.size(), 1u);

    MessageStruct picked = Msg("SPC");
    picked.i1 = kLocalId;
    // The count of 2 decides, not the three codes in the list: G3 and Y4 join B5 in the hand, and
    // R9 stays in the deck.
    picked.i2 = 2;
    picked.s1 = "G3:Y4:R9:";
    play->ev_send_picked_card(picked);
    Run(3);
    EXPECT_EQ(Seat(4)->hand.size(), 3u);
    EXPECT_EQ(host.floating.size(), 1u);
    EXPECT_EQ(host.floating[0].rfind("+ 2@", 0), 0u);
    EXPECT_EQ(Card("R9")->state, "deck");
}

TEST_F(PlayTest, UnoPlayedCardsGoToThePileAndBackToTheDeck) {
    Build(6);
    Give(2, {"G3"});
    MessageStruct m = Msg("PPC");
    m.PlayerTarget = -2;
    m.s1 = "G3";
    m.i2 = -1;
    play->ev_player_play_card(m);
    // Checked without letting time run: the card belongs to the pile as soon as the message is
    // handled, even before any movement ends.
    EXPECT_EQ(Card("G3")->node->Parent(), play->GO_TableCards[4]);
    EXPECT_EQ(play->rotation_sens, -1);
    EXPECT_EQ(play->GO_LastPlayedCards[1]->image->sprite, "uno/G3");
    MessageStruct back = Msg("CFTTD");
    back.s1 = "G3";
    play->ev_card_from_table_to_deck(back);
    EXPECT_EQ(Card("G3")->state, "deck");
    // Back in the deck, the card belongs to no seat, which is player number 0.
    EXPECT_EQ(Card("G3")->player_no, 0);

    MessageStruct turn = Msg("UCO");
    turn.i1 = 1;
    play->ev_uno_change_orientation(turn);
    // After 7 s the turn of the direction sign is over: one and a half rounds, 540 degrees, and
    // the picture mirrored for the new direction.
    Run(7);
    EXPECT_TRUE(play->GO_ROTATION_SENS->mirror);
    EXPECT_NEAR(play->GO_ROTATION_SENS->rotation, 540, 0.01);
}

} // namespace

} // namespace kerno
