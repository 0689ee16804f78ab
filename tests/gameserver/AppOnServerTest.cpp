// Log-ins and sign-ups run on the account workers, never on the network threads: a storm of slow
// log-ins leaves other players' room messages flowing, and what the workers cannot take is refused
// at once. The store holds every "Storm…" log-in at a gate, so the order is counted, not timed.
#include "../base/TempDataDir.h"
#include "LoopbackPerson.h"
#include "LoopbackServer.h"
#include "gameserver/ForwardingStore.h"
#include "protocol/Consts.h"
#include "protocol/Scrambling.h"

#include <algorithm>
#include <condition_variable>
#include <gtest/gtest.h>
#include <map>
#include <thread>

namespace kerno {
namespace {

// A store whose look-ups of nicknames beginning with "Storm" wait until the gate opens.
class GatedStore : public ForwardingStore {
public:
    explicit GatedStore(Store& inner) : inner(inner) {}

    void Open() {
        std::lock_guard guard(lock);
        open = true;
        changed.notify_all();
    }
    // True once `count` look-ups wait at the gate.
    bool WaitForWaiting(int count) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(10), [&] { return waiting >= count; });
    }

    std::optional<AccountRecord> FindAccountByNickname(std::string_view nickname) override {
        if (nickname.starts_with("Storm")) {
            std::unique_lock guard(lock);
            ++waiting;
            changed.notify_all();
            changed.wait(guard, [this] { return open; });
        }
        return inner.FindAccountByNickname(nickname);
    }

protected:
    Store& Lend() override { return inner; }

private:
    Store& inner;
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    int waiting = 0;
};

using namespace LoopbackPerson;

bool sendLogIn(LoopbackClient& client, const std::string& nickname) {
    MessageStruct m = Message("F", Consts::EV_PROFILE_PLAYER_ASK_LOGIN);
    m.i2 = 209;
    m.s1 = nickname;
    m.s2 = Scrambling::XorEncrypt("whatever");
    return client.Send(m.Serialize());
}

class AppOnServer : public ::testing::Test {
protected:
    static constexpr unsigned kWorkers = 1;
    static constexpr std::size_t kQueue = 2;

    void SetUp() override {
        store = Store::Open("", data.path);
        gated = std::make_unique<GatedStore>(*store);
        accounts =
            std::make_unique<Accounts>(*gated, Accounts::Settings{PasswordHasher::Cost::Cheapest(), 209, {}});
        loopback =
            std::make_unique<LoopbackServer>(*accounts, data.path, [](GameServerSettings&, AppSettings& app) {
                app.accountThreads = kWorkers;
                app.accountQueue = kQueue;
                app.loginBurst = 100; // every client is on 127.0.0.1
                app.roomTimeScale = 400;
            });
        ASSERT_TRUE(loopback->started);
        server = loopback->server.get();
    }
    void TearDown() override {
        gated->Open(); // no worker may stay at the gate while the server stops
        loopback.reset();
    }

    std::string Metrics() {
        LoopbackClient http(server->WebPort());
        if (!http.SendRaw("GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")) return "";
        return http.ReadBytes(1 << 20);
    }

    TempDataDir data;
    std::unique_ptr<Store> store;
    std::unique_ptr<GatedStore> gated;
    std::unique_ptr<Accounts> accounts;
    std::unique_ptr<LoopbackServer> loopback;
    GameServer* server = nullptr;
};

TEST_F(AppOnServer, ALogInStormLeavesRoomMessagesFlowingAndWhatDoesNotFitIsRefused) {
    LoopbackClient nour(server->TextPort()), adam(server->TextPort());
    const int nourId = SignUp(nour, "Nour");
    const int adamId = SignUp(adam, "Adam");
    ASSERT_GT(nourId, 0);
    ASSERT_GT(adamId, 0);
    const int roomId = CreateRoom(nour, 1);
    ASSERT_GT(roomId, 0);
    ASSERT_TRUE(JoinRoom(adam, 1, roomId, 3));

    // The first log-in holds the only worker; its session's next frame waits for the answer.
    constexpr std::size_t kStorm = 8;
    std::vector<std::unique_ptr<LoopbackClient>> storm;
    for (std::size_t k = 0; k < kStorm; ++k)
        storm.push_back(std::make_unique<LoopbackClient>(server->TextPort()));
    ASSERT_TRUE(sendLogIn(*storm[0], "Storm0"));
    ASSERT_TRUE(gated->WaitForWaiting(1));
    ASSERT_TRUE(storm[0]->Send(Message("C", Consts::EV_CHAT_GET_NB).Serialize()));
    for (std::size_t k = 1; k < kStorm; ++k) ASSERT_TRUE(sendLogIn(*storm[k], "Storm" + std::to_string(k)));

    // What neither the worker nor the queue holds is refused at once; the others wait unanswered.
    constexpr std::size_t kTaken = kWorkers + kQueue;
    const auto answered = [&] {
        return std::count_if(storm.begin(), storm.end(),
                             [](const auto& client) { return client->Readable(); });
    };
    for (int wait = 0; wait < 1000 && answered() < std::ptrdiff_t(kStorm - kTaken); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(answered(), std::ptrdiff_t(kStorm - kTaken));

    // While every taken log-in is still unanswered, a chat crosses the room.
    MessageStruct chat = Message("R", Consts::EV_ROOM_MSG_CHAT);
    chat.PlayerSender = nourId;
    chat.PlayerTarget = adamId;
    chat.s1 = "still here";
    ASSERT_TRUE(nour.Send(chat.Serialize()));
    const auto relayed = ReadUntil(adam, Consts::EV_ROOM_MSG_CHAT);
    ASSERT_TRUE(relayed);
    EXPECT_EQ(relayed->s1, "still here");

    // Every log-in has one answer: the refused ones a reason to try again, the others checked.
    EXPECT_EQ(answered(), std::ptrdiff_t(kStorm - kTaken));
    gated->Open();
    std::map<std::string, std::size_t> answers;
    for (const auto& client : storm) {
        const auto answer = ReadUntil(*client, Consts::EV_PROFILE_SERVER_REFUSE_LOGIN);
        ASSERT_TRUE(answer);
        answers[answer->s1]++;
    }
    EXPECT_EQ(answers, (std::map<std::string, std::size_t>{{"LoginIncorrect", kTaken},
                                                           {"TryAgainLater", kStorm - kTaken}}));
    // The frame that waited comes after its session's answer.
    EXPECT_TRUE(ReadUntil(*storm[0], Consts::EV_CHAT_GET_NB));
}

TEST_F(AppOnServer, MetricsCountTheApplicationsRoomsAndFailedLogIns) {
    LoopbackClient nour(server->TextPort()), stranger(server->TextPort());
    ASSERT_GT(SignUp(nour, "Nour"), 0);
    ASSERT_GT(CreateRoom(nour, 1), 0);
    for (const char* nickname : {"Nour", "Nobody"}) {
        ASSERT_TRUE(sendLogIn(stranger, nickname)); // a wrong password, then an unknown account
        ASSERT_TRUE(ReadUntil(stranger, Consts::EV_PROFILE_SERVER_REFUSE_LOGIN));
    }

    const std::vector<std::string> expected = {"kerno_failed_logins_total 2\n",
                                               "kerno_rooms{game=\"Tarneeb\",state=\"waiting\"} 1\n",
                                               "kerno_players_logged_in 1\n"};
    std::string body;
    // The room's first step and the log-in's count land on their own strands: read until they show.
    for (int attempt = 0; attempt < 200; ++attempt) {
        body = Metrics();
        const bool stepped = body.find("kerno_room_step_seconds_count 0\n") == std::string::npos;
        if (stepped && std::all_of(expected.begin(), expected.end(), [&](const std::string& line) {
                return (body.find(line) != std::string::npos);
            }))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (const std::string& line : expected)
        EXPECT_TRUE((body.find(line) != std::string::npos)) << line << body;
    EXPECT_EQ(body.find("kerno_room_step_seconds_count 0\n"), std::string::npos) << body;
}

} // namespace
} // namespace kerno
