#include "gameserver/RoomRelay.h"

#include "RedisServer.h"
#include "ServerHarness.h"
#include "gameserver/Cluster.h"

#include <gtest/gtest.h>
#include <mutex>

namespace kerno {
namespace {

// The room side of relayed seats: this harness's application is the room's instance; other instances
// are bare clusters that speak the relay and keep what they are sent.
class RelayedSeat : public ::testing::Test {
protected:
    struct Heard {
        char kind;
        int accountId;
        std::string body;
    };
    struct Holder {
        explicit Holder(const std::string& url) {
            Cluster::Events events;
            events.relayed = [this](char kind, int accountId, std::string, std::string body) {
                std::lock_guard guard(lock);
                heard.push_back({kind, accountId, std::move(body)});
            };
            cluster = Cluster::Connect(url, {}, std::move(events));
        }
        std::vector<Heard> Received() {
            std::lock_guard guard(lock);
            return heard;
        }
        std::mutex lock;
        std::vector<Heard> heard;
        std::unique_ptr<Cluster> cluster;
    };

    void SetUp() override {
        ASSERT_TRUE(redis.Running());
        Cluster::Events events;
        events.relayed = [this](char kind, int accountId, std::string from, std::string body) {
            h.app->RelayFromCluster(kind, accountId, from, body);
        };
        roomSide = Cluster::Connect(redis.Url(), {}, std::move(events));
        first = std::make_unique<Holder>(redis.Url());
        second = std::make_unique<Holder>(redis.Url());
        ASSERT_TRUE(roomSide && first->cluster && second->cluster);
        h.app->UseCluster(roomSide.get());
        nadiaId = h.NewPerson(nadia, "Nadia");
        h.Send(nadia, ServerHarness::Message("L", Consts::EV_LOBY_PLAYER_ASK_TO_CREATE_ROOM,
                                             [](MessageStruct& m) { m.i1 = 1; }));
        ASSERT_TRUE(h.RunUntil([&] { return h.Last(nadia, Consts::EV_LOBY_ROOM_JOINED).has_value(); }));
        roomId = h.Last(nadia, Consts::EV_LOBY_ROOM_JOINED)->i1;
    }

    // The person of another instance: account 900, "Adam".
    static std::string Adam() {
        PlayerData adam;
        adam.NickName = "Adam";
        return Json::PlayerDataToJson(adam);
    }
    void Relay(Holder& from, char kind, const std::string& rest) {
        const std::string body = std::to_string(roomId) + (rest.empty() ? "" : " " + rest);
        ASSERT_TRUE(from.cluster->Relay(roomSide->Instance(), kind, kAdam, body));
    }
    void Say(Holder& from, const std::string& text) {
        MessageStruct m = ServerHarness::Message("R", Consts::EV_ROOM_MSG_CHAT);
        m.RoomId = roomId;
        m.PlayerSender = kAdam;
        m.PlayerTarget = kAdam;
        m.s1 = text;
        Relay(from, RoomRelay::Message, m.Serialize());
    }
    // The room chat texts Nadia's table received, in order.
    std::vector<std::string> NadiaHeard() {
        std::vector<std::string> texts;
        for (const MessageStruct& m : h.outbox.Messages(nadia))
            if (m.CodeMsg == Consts::EV_ROOM_MSG_CHAT) texts.push_back(m.s1);
        return texts;
    }
    bool Seated(Holder& holder) {
        return h.RunUntil([&] {
            for (const Heard& heard : holder.Received())
                if (heard.kind == RoomRelay::Seated && heard.body == std::to_string(roomId) + " 1")
                    return true;
            return false;
        });
    }

    static constexpr int kAdam = 900;
    // Table messages as fast as the test sends them.
    ServerHarness h{400, [](AppSettings& s) { s.chatRate = s.chatBurst = 100; }};
    RedisServer redis;
    std::unique_ptr<Cluster> roomSide;
    std::unique_ptr<Holder> first, second;
    SessionId nadia = 0;
    int nadiaId = 0;
    int roomId = 0;
};

TEST_F(RelayedSeat, FramesGoBackInOrderAndOnlyTheHoldingInstanceSpeaksForHim) {
    Relay(*first, RoomRelay::Join, "2 " + Adam());
    ASSERT_TRUE(Seated(*first));
    // His "LRJ" came back through his instance before the answer.
    const auto heard = first->Received();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front().kind, RoomRelay::Frame);
    EXPECT_NE(heard.front().body.find(";" + Consts::EV_LOBY_ROOM_JOINED + ";"), std::string::npos);

    Say(*first, "one");
    Say(*second, "not his instance");
    Say(*first, "two");
    ASSERT_TRUE(h.RunUntil([&] { return NadiaHeard().size() >= 2; }));
    h.Run(std::chrono::milliseconds(100));
    EXPECT_EQ(NadiaHeard(), (std::vector<std::string>{"one", "two"}));
    // His own copies came back to his instance in the order the room sent them.
    std::vector<std::string> echoed;
    ASSERT_TRUE(h.RunUntil([&] {
        echoed.clear();
        for (const Heard& f : first->Received()) {
            MessageStruct m;
            const auto parts = RoomRelay::SplitRoom(f.body);
            if (f.kind == RoomRelay::Frame && parts && m.DeSerialize(parts->second) &&
                m.CodeMsg == Consts::EV_ROOM_MSG_CHAT)
                echoed.push_back(m.s1);
        }
        return echoed.size() >= 2;
    }));
    EXPECT_EQ(echoed, (std::vector<std::string>{"one", "two"}));
}

// His instance lost, he comes back through another before the room noticed: the seat is his there, and
// the old instance no longer speaks for him. Then that instance is gone too: a drop, the seat held.
TEST_F(RelayedSeat, ANewerInstanceTakesHisSeatOverAndAnInstanceGoneIsADrop) {
    Relay(*first, RoomRelay::Join, "2 " + Adam());
    ASSERT_TRUE(Seated(*first));
    Relay(*second, RoomRelay::Back, Adam());
    ASSERT_TRUE(Seated(*second));
    Say(*first, "stale");
    Say(*second, "fresh");
    ASSERT_TRUE(h.RunUntil([&] { return !NadiaHeard().empty(); }));
    h.Run(std::chrono::milliseconds(100));
    EXPECT_EQ(NadiaHeard(), (std::vector<std::string>{"fresh"}));

    // The takeover left and took the seat again once; the second instance's end leaves it for good.
    const auto drops = [&] {
        int count = 0;
        for (const MessageStruct& m : h.outbox.Messages(nadia))
            count += m.CodeMsg == Consts::EV_PLAYER_DISCONNECT && m.i1 == kAdam;
        return count;
    };
    EXPECT_EQ(drops(), 1);
    h.app->DirectoryFromCluster(Cluster::Directory{{first->cluster->Instance()}, {}});
    EXPECT_TRUE(h.RunUntil([&] { return drops() == 2; }));
}

} // namespace
} // namespace kerno
