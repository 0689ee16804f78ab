#include "tests/server/RoomDriver.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

// Four people who let their time run out pass; the last one must take the contract at 7, with the
// trump the room proposed to him.
TEST(RoomBidding, TarneebLastSeatTakesSevenWhenEveryoneElsePassed) {
    RoomDriver d(1, 21, {1001, 1002, 1003, 1004});
    d.Start();
    std::vector<int> bids;
    while (bids.size() < 4 && d.StepUntil("BPB")) bids.push_back(d.Last("BPB")->i1);
    ASSERT_EQ(bids, (std::vector<int>{-1, -1, -1, 7}));
    const int lastSeat = d.room->getPlayerNumber(d.Last("BPB")->PlayerTarget);
    const std::string proposed = d.room->CG.tarneebPlayer[lastSeat - 1];
    ASSERT_TRUE(d.StepUntil("BE"));
    EXPECT_EQ(d.room->CG.tarneebPlayerBider, lastSeat);
    EXPECT_EQ(d.Last("BE")->s2, proposed);
    EXPECT_EQ(d.room->CG.Tarneeb, proposed);
    ASSERT_TRUE(d.StepUntil("PPC"));
    EXPECT_EQ(d.room->getPlayerNumber(d.Last("PPC")->PlayerTarget), lastSeat); // the declarer leads
}

// The declarer's own suit becomes the trump; a text that names no suit keeps the room's proposal.
TEST(RoomBidding, TarneebTrumpIsTheDeclarersSuitOrElseHisProposal) {
    constexpr int kMe = 1004;
    for (const std::string named : {"P", "x"}) {
        RoomDriver d(1, 21, {-1, -2, -3, kMe});
        d.Start();
        ASSERT_TRUE(d.StepUntil("BYT"));
        const std::string proposed = d.Last("BYT")->s2;
        const std::string chosen = named == "P" && proposed == "P" ? "K" : named;
        d.Send("BPC", kMe, [&](MessageStruct& m) {
            m.i1 = 13;
            m.i2 = kMe;
            m.s1 = chosen;
        });
        ASSERT_TRUE(d.StepUntil("BE"));
        EXPECT_EQ(d.room->CG.tarneebPlayerBider, 4) << chosen;
        EXPECT_EQ(d.Last("BE")->s2, chosen.size() == 1 && chosen != "x" ? chosen : proposed) << chosen;
    }
}

// Too low a total: the same hand is dealt again, led by the next seat of the game.
TEST(RoomBidding, FourHundredDealsAgainWhenTheBidsAreTooLow) {
    RoomDriver d(0, 11);
    d.Start();
    int redeals = 0;
    for (int step = 0; step < 20000 && redeals < 2; ++step) {
        const int before = d.room->newGamePlayer;
        const std::size_t seen = d.delivered.size();
        d.Step();
        if (d.delivered.size() == seen || d.delivered.back().message.CodeMsg != "BE" ||
            d.delivered.back().message.s1 != "N")
            continue;
        ++redeals;
        const int hand = d.room->CG.handNo;
        EXPECT_EQ(d.room->newGamePlayer, d.room->CG.getNextPlayer(before));
        ASSERT_TRUE(d.StepUntil("CD"));
        EXPECT_EQ(d.room->CG.handNo, hand);
        ASSERT_TRUE(d.StepUntil("BPB"));
        EXPECT_EQ(d.room->getPlayerNumber(d.Last("BPB")->PlayerTarget), d.room->newGamePlayer);
    }
    EXPECT_EQ(redeals, 2);
}

} // namespace
} // namespace kerno
