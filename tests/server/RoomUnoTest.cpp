#include "tests/server/RoomDriver.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

// An Uno room just dealt, with the hands, the card on top and the seat to move replaced by the
// test's own; every other card is out of play.
std::unique_ptr<RoomDriver> DealtUno(const std::array<std::vector<std::string>, 4>& hands,
                                     const std::string& top, int first,
                                     std::array<int, 4> ids = {-1, -2, -3, -4}) {
    auto d = std::make_unique<RoomDriver>(6, 12, ids);
    d->Start();
    EXPECT_TRUE(d->StepUntilStatus(SrvRoom::Status::BidBegin));
    auto& CG = d->room->CG;
    for (int i = 0; i < 52; ++i) {
        CG.player_no[i] = 0;
        CG.trick[i] = 1;
    }
    for (int seat = 1; seat <= 4; ++seat) {
        for (const std::string& card : hands[seat - 1]) {
            CG.player_no[CG.getCardIndex(card)] = seat;
            CG.trick[CG.getCardIndex(card)] = 0;
            std::erase(d->room->list_cards_in_deck, card);
        }
    }
    CG.ChangeLastPlayedCard(top);
    CG.firstPlayer = first;
    return d;
}

TEST(RoomUno, EmptyDeckTakesTheOldestHalfOfThePile) {
    const auto owned = DealtUno({{{"B1"}, {"B2"}, {"B3"}, {"B4"}}}, "B5", 1);
    RoomDriver& d = *owned;
    std::vector<std::string> pile(CardGameRules52::cardCodUno.begin(),
                                  CardGameRules52::cardCodUno.begin() + 20);
    d.room->list_cards_in_deck.clear();
    d.room->list_cards_in_table = pile;
    const int steps = d.room->nb_events;
    d.Step();
    EXPECT_EQ(d.Count("CFTTD"), 10);
    EXPECT_EQ(d.room->list_cards_in_deck, std::vector<std::string>(pile.begin(), pile.begin() + 10));
    EXPECT_EQ(d.room->list_cards_in_table, std::vector<std::string>(pile.begin() + 10, pile.end()));
    EXPECT_EQ(d.Last("CFTTD")->s1, pile[9]);
    EXPECT_EQ(d.room->nb_events, steps); // no step this time
    EXPECT_NEAR(d.room->TimeToNextStep(), 2.f, 0.01f);

    // A pile of 40 gives 12 at most.
    d.room->list_cards_in_deck.clear();
    d.room->list_cards_in_table.assign(CardGameRules52::cardCodUno.begin(),
                                       CardGameRules52::cardCodUno.begin() + 40);
    d.Step();
    EXPECT_EQ(d.room->list_cards_in_deck.size(), 12u);
}

TEST(RoomUno, SkipAndReverseChooseTheNextSeat) {
    struct Case {
        std::string card;
        std::string effect;
        int effectTarget; // seat named by the effect message
        int nextSeat;
    };
    const std::vector<Case> cases = {
        {"BS", "USKA", 3, 4},
        {"BR", "UCO", 2, 1},
        {"B7", "", 0, 3},
    };
    for (const Case& c : cases) {
        const auto owned = DealtUno({{{"R1", "R2"}, {c.card, "Y9"}, {"R3", "R4"}, {"R5", "R6"}}}, "B5", 2);
        RoomDriver& d = *owned;
        ASSERT_TRUE(d.StepUntil("PPC"));
        EXPECT_EQ(d.Last("PPC")->s1, c.card);
        if (!c.effect.empty()) {
            ASSERT_NE(d.Last(c.effect), nullptr) << c.card;
            EXPECT_EQ(d.Last(c.effect)->PlayerTarget, d.ids(c.effectTarget)) << c.card;
        }
        // The seat after the effect draws (nothing matches the card on top).
        ASSERT_TRUE(d.StepUntil("SPC"));
        EXPECT_EQ(d.Last("SPC")->i1, d.ids(c.nextSeat)) << c.card;
    }
    const auto owned = DealtUno({{{"R1"}, {"BR", "Y9"}, {"R3"}, {"R5"}}}, "B5", 2);
    RoomDriver& d = *owned;
    ASSERT_TRUE(d.StepUntil("UCO"));
    EXPECT_EQ(d.Last("UCO")->i1, -1);
}

TEST(RoomUno, PlayingTheLastCardEndsTheHandEvenWithASkip) {
    for (const std::string last : {"BS", "B9"}) {
        const auto owned = DealtUno({{{"R1"}, {last}, {"R3"}, {"R5"}}}, "B5", 2);
        RoomDriver& d = *owned;
        ASSERT_TRUE(d.StepUntil("PPC"));
        EXPECT_EQ(d.room->status, SrvRoom::Status::HandEnd) << last;
        ASSERT_TRUE(d.StepUntil("HE"));
        EXPECT_EQ(d.Count("PPC"), 1) << last;
        EXPECT_EQ(d.Count("TE"), 0);
        EXPECT_EQ(d.room->CG.getPlayerScore(2), 0);
        EXPECT_EQ(d.room->CG.getPlayerScore(1), 1);
    }
}

TEST(RoomUno, ASeatThatCannotPlayDrawsWhatItOwes) {
    const auto owned = DealtUno({{{"R1", "R2"}, {"BT", "Y9"}, {"R3", "R4"}, {"R5", "R6"}}}, "B5", 2);
    RoomDriver& d = *owned;
    ASSERT_TRUE(d.StepUntil("SPC"));
    EXPECT_EQ(d.Last("SPC")->i1, d.ids(3));
    EXPECT_EQ(d.Last("SPC")->i2, 2);
    EXPECT_EQ(d.room->CG.UnoNbCardToPick, 0);
    EXPECT_EQ(d.room->CG.getPlayerNbCards(3), 4);
}

TEST(RoomUno, APersonPlaysOnlyACardOfHisOwnThatMatches) {
    const auto owned = DealtUno({{{"B2"}, {"R1"}, {"R3"}, {"B9", "Y4", "G1"}}}, "B5", 4, {-1, -2, -3, 1002});
    RoomDriver& d = *owned;
    ASSERT_TRUE(d.StepUntil("PYT"));
    for (const std::string card : {"B2", "Y4", "WC"}) {
        d.Send("PCC", 1002, [&](MessageStruct& m) { m.s1 = card; });
        EXPECT_EQ(d.room->choosedCard, "") << card;
    }
    d.Send("PCC", 1002, [](MessageStruct& m) { m.s1 = "b9"; });
    EXPECT_EQ(d.room->choosedCard, "B9");
}

} // namespace
} // namespace kerno
