#include "gameserver/Cluster.h"

#include "RedisServer.h"
#include "gameserver/RemoteRoom.h"

#include <algorithm>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace kerno {
namespace {

using namespace std::chrono_literals;

// One instance's view of the cluster, with what the others told it.
struct Instance {
    explicit Instance(const std::string& url, std::chrono::seconds ttl = std::chrono::seconds(30)) {
        Cluster::Events events;
        events.sessionTaken = [this](int accountId) { note("taken " + std::to_string(accountId)); };
        events.delivered = [this](int accountId, std::string text) {
            note("to " + std::to_string(accountId) + ": " + text);
        };
        cluster = Cluster::Connect(url, Cluster::Settings{ttl}, std::move(events));
    }
    void note(std::string what) {
        std::lock_guard guard(lock);
        heard.push_back(std::move(what));
        changed.notify_all();
    }
    bool Heard(const std::string& what, std::chrono::milliseconds within = 5s) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, within,
                                [&] { return std::find(heard.begin(), heard.end(), what) != heard.end(); });
    }

    std::unique_ptr<Cluster> cluster;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> heard;
};

class ClusterOnRedis : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(redis.Running()) << "redis-server did not start"; }
    RedisServer redis;
};

TEST(ClusterAddress, OnlyRedisHostAndPortAreTakenAndAServerMustAnswer) {
    for (const char* url :
         {"", "redis://", "http://127.0.0.1:6379", "redis://127.0.0.1", "redis://:secret@127.0.0.1:6379",
          "redis://127.0.0.1:0", "redis://127.0.0.1:99999", "redis://127.0.0.1:6x79"})
        EXPECT_FALSE(Cluster::Connect(url, {}, {})) << url;
    // Nobody listens there.
    EXPECT_FALSE(Cluster::Connect("redis://127.0.0.1:1", {}, {}));
}

// One session per account across instances: the later log-in wins, the earlier instance is told,
// and a late release by the loser leaves the winner's presence alone.
TEST_F(ClusterOnRedis, ALogInOnAnotherInstanceEndsTheEarlierSession) {
    Instance a(redis.Url()), b(redis.Url());
    ASSERT_TRUE(a.cluster && b.cluster);
    ASSERT_TRUE(a.cluster->Claim(7));
    EXPECT_EQ(b.cluster->HolderOf(7), a.cluster->Instance());
    ASSERT_TRUE(b.cluster->Claim(7));
    EXPECT_TRUE(a.Heard("taken 7"));
    EXPECT_EQ(a.cluster->HolderOf(7), b.cluster->Instance());
    a.cluster->Release(7);
    EXPECT_EQ(a.cluster->HolderOf(7), b.cluster->Instance());
    // Claiming again on the same instance tells nobody.
    ASSERT_TRUE(b.cluster->Claim(7));
    // Notices to one instance arrive in order: once this one is heard, a "taken" would have been.
    ASSERT_TRUE(a.cluster->SendTo(7, "after"));
    EXPECT_TRUE(b.Heard("to 7: after"));
    EXPECT_EQ(std::count(b.heard.begin(), b.heard.end(), "taken 7"), 0);
    b.cluster->Release(7);
    EXPECT_FALSE(a.cluster->HolderOf(7));
}

TEST_F(ClusterOnRedis, TextsReachThePersonOnWhicheverInstanceHoldsHim) {
    Instance a(redis.Url()), b(redis.Url());
    ASSERT_TRUE(a.cluster && b.cluster);
    ASSERT_TRUE(a.cluster->Claim(12));
    const std::string text = "F;FCHT;12;hello there # with separators";
    EXPECT_TRUE(b.cluster->SendTo(12, text));
    EXPECT_TRUE(a.Heard("to 12: " + text));
    EXPECT_FALSE(b.cluster->SendTo(13, "nobody holds him"));
}

// Redis lost and back, empty: each instance connects again, claims its accounts again and hears its
// notices again.
TEST_F(ClusterOnRedis, AfterRedisComesBackEveryInstanceCarriesOn) {
    Instance a(redis.Url(), 1s), b(redis.Url(), 1s);
    ASSERT_TRUE(a.cluster && b.cluster);
    ASSERT_TRUE(a.cluster->Claim(3));
    ASSERT_TRUE(redis.Restart());
    // The first call after the loss may fail; the next refresh connects again.
    for (int k = 0; k < 100 && b.cluster->HolderOf(3) != a.cluster->Instance(); ++k)
        std::this_thread::sleep_for(50ms);
    EXPECT_EQ(b.cluster->HolderOf(3), a.cluster->Instance());
    // Notices sent before a's subscription is back are lost: b takes the account over until a hears it.
    bool heard = false;
    for (int k = 0; k < 50 && !heard; ++k) {
        b.cluster->Claim(3);
        heard = a.Heard("taken 3", 100ms);
        if (!heard) a.cluster->Claim(3);
    }
    EXPECT_TRUE(heard);
}

// The lobby of each instance sees the others' rooms; an instance that stops takes its rooms along,
// and one that lives keeps its presence and rooms past their expiry.
TEST_F(ClusterOnRedis, EveryInstanceSeesTheOthersRoomsWhileTheyLive) {
    Instance a(redis.Url(), 1s);
    ASSERT_TRUE(a.cluster);
    a.cluster->PublishRooms({"room-a1", "room-a2"});
    a.cluster->Claim(5);
    {
        Instance b(redis.Url(), 1s);
        ASSERT_TRUE(b.cluster);
        b.cluster->PublishRooms({"room-b1"});
        const auto seenByA = a.cluster->OtherRooms();
        ASSERT_EQ(seenByA.size(), 1u);
        EXPECT_EQ(seenByA[0].instance, b.cluster->Instance());
        EXPECT_EQ(seenByA[0].listing, "room-b1");
        std::this_thread::sleep_for(2500ms);
        const auto seenByB = b.cluster->OtherRooms();
        ASSERT_EQ(seenByB.size(), 2u);
        EXPECT_EQ(seenByB[0].instance, a.cluster->Instance());
        EXPECT_EQ(b.cluster->HolderOf(5), a.cluster->Instance());
    }
    EXPECT_TRUE(a.cluster->OtherRooms().empty());
}

// What an instance publishes of its rooms reads back on the others; a line that does not read is
// skipped, never half taken.
TEST(RoomDirectory, ALineReadsBackWholeAndBrokenLinesAreSkipped) {
    OnlineRoom::Listing listing;
    listing.roomId = 1042;
    listing.gameType = 6;
    listing.people = 2;
    listing.lowestFreeSeat = 3;
    listing.accountAt = {17, 0, 0, 23};
    listing.record = "1042;6;a name with spaces;x y";
    const auto room = RemoteRoom::FromLine("a1", RemoteRoom::LineOf(listing));
    ASSERT_TRUE(room);
    EXPECT_EQ(room->instance, "a1");
    EXPECT_EQ(room->roomId, 1042);
    EXPECT_EQ(room->gameType, 6);
    EXPECT_EQ(room->people, 2);
    EXPECT_EQ(room->lowestFreeSeat, 3);
    EXPECT_EQ(room->record, listing.record);
    EXPECT_TRUE(room->HasSeatOf(17));
    EXPECT_TRUE(room->HasSeatOf(23));
    EXPECT_FALSE(room->HasSeatOf(0));
    for (const char* line : {"", "7", "7 1 2 3 1,2,3,4", "x 1 2 3 1,2,3,4 r", "7 1 2 5 1,2,3,4 r",
                             "0 1 2 3 1,2,3,4 r", "7 1 2 3 1,2,3 r", "7 1 2 3 1,2,x,4 r"})
        EXPECT_FALSE(RemoteRoom::FromLine("a1", line)) << line;
}

} // namespace
} // namespace kerno
