#include "LoopbackClient.h"
#include "PgServer.h"
#include "RedisServer.h"
#include "ServerProcess.h"
#include "WirePlayer.h"
#include "protocol/Consts.h"
#include "protocol/DataManager.h"
#include "protocol/Json.h"
#include "protocol/MessageStruct.h"
#include "protocol/PlayerData.h"
#include "protocol/PlayerRoomData.h"
#include "protocol/Scrambling.h"

#include <array>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

namespace kerno {
namespace {

MessageStruct Message(const std::string& dest, const std::string& code) {
    MessageStruct m;
    m.Dest = dest;
    m.CodeMsg = code;
    return m;
}

// A sign-up ("FCREATE") or a save ("FSAVE") of the profile.
MessageStruct ProfileMessage(const std::string& code, const PlayerData& profile) {
    MessageStruct m = Message("F", code);
    m.x = Scrambling::XorEncrypt(Json::PlayerDataToJson(profile));
    m.i2 = DataManager::GameVersionClient;
    return m;
}

std::string SignUp(const std::string& nickname, const std::string& password) {
    PlayerData profile;
    profile.NickName = nickname;
    profile.Password = password;
    return ProfileMessage(Consts::EV_PROFILE_PLAYER_ASK_CREATE, profile).Serialize();
}

MessageStruct LogInMessage(const std::string& nickname, const std::string& password) {
    MessageStruct m = Message("F", Consts::EV_PROFILE_PLAYER_ASK_LOGIN);
    m.s1 = nickname;
    m.s2 = Scrambling::XorEncrypt(password);
    m.i2 = DataManager::GameVersionClient;
    return m;
}

std::string LogIn(const std::string& nickname, const std::string& password) {
    return LogInMessage(nickname, password).Serialize();
}

std::string CreateRoom() {
    MessageStruct m;
    m.Dest = "L";
    m.CodeMsg = Consts::EV_LOBY_PLAYER_ASK_TO_CREATE_ROOM;
    m.i1 = 0;
    return m.Serialize();
}

// The code of the next message the client receives, "" when none comes.
std::string NextCode(LoopbackClient& client) {
    const auto frame = client.Read();
    MessageStruct m;
    return frame && m.DeSerialize(*frame) ? m.CodeMsg : "";
}

// A throw-away Redis and a fresh PostgreSQL database, and three instances on them with the test's
// timings.
struct ThreeInstances {
    explicit ThreeInstances(const std::vector<std::string>& timings) {
        if (!redis.Running() || !SharedPgServer().Running()) {
            error = "redis-server or PostgreSQL did not start: " + SharedPgServer().Error();
            return;
        }
        std::vector<std::string> options = {"--db",          SharedPgServer().FreshDatabase(),
                                            "--cluster",     redis.Url(),
                                            "--hash-ops",    "1",
                                            "--hash-memory", "8192"};
        options.insert(options.end(), timings.begin(), timings.end());
        for (auto& instance : instances) {
            instance = std::make_unique<ServerProcess>(options);
            if (instance->textPort == 0) error = "an instance did not start";
        }
    }
    bool Running() const { return error.empty(); }

    RedisServer redis;
    std::array<std::unique_ptr<ServerProcess>, 3> instances;
    std::string error;
};

TEST(ClusterProgram, ItNeedsTheSharedDatabase) {
    RedisServer redis;
    ServerProcess alone({"--cluster", redis.Url()});
    EXPECT_EQ(alone.textPort, 0);
    EXPECT_EQ(alone.Stop(SIGTERM), 1);
}

// Three instances on one PostgreSQL and one Redis: an account logged in on one instance after another
// is ended on the earlier one; an instance killed outright leaves its players free to log in on
// another, their accounts intact, and the rooms of the other instances play on.
TEST(ClusterProgram, OneSessionPerAccountAcrossInstancesAndAKilledInstanceLosesNoAccount) {
    ThreeInstances cluster({"--start-wait", "1"});
    ASSERT_TRUE(cluster.Running()) << cluster.error;
    auto& instances = cluster.instances;
    // A room on the first instance, started with robots beside its one person.
    LoopbackClient host(instances[0]->textPort);
    ASSERT_TRUE(host.Send(SignUp("Karim", "secret-Karim")));
    ASSERT_EQ(NextCode(host), Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN);
    ASSERT_TRUE(host.Send(CreateRoom()));
    ASSERT_EQ(NextCode(host), Consts::EV_LOBY_ROOM_JOINED);

    LoopbackClient first(instances[0]->textPort);
    ASSERT_TRUE(first.Send(SignUp("Samira", "secret-Samira")));
    ASSERT_EQ(NextCode(first), Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN);

    LoopbackClient second(instances[1]->textPort);
    ASSERT_TRUE(second.Send(LogIn("Samira", "secret-Samira")));
    ASSERT_EQ(NextCode(second), Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN);
    EXPECT_EQ(NextCode(first), Consts::EV_PROFILE_SERVER_DISCONNECT_PLAYER);
    EXPECT_TRUE(first.Closed());

    LoopbackClient third(instances[2]->textPort);
    ASSERT_TRUE(third.Send(LogIn("Samira", "secret-Samira")));
    ASSERT_EQ(NextCode(third), Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN);
    EXPECT_EQ(NextCode(second), Consts::EV_PROFILE_SERVER_DISCONNECT_PLAYER);

    // The instance holding her dies without a word; she comes back through another one.
    instances[2]->Stop(SIGKILL);
    EXPECT_TRUE(third.Closed());
    LoopbackClient back(instances[0]->textPort);
    ASSERT_TRUE(back.Send(LogIn("Samira", "secret-Samira")));
    EXPECT_EQ(NextCode(back), Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN);
    for (int k = 0; k < 3; ++k) EXPECT_NE(NextCode(host), "") << "the room on a living instance stopped";
}

// People connected to the instances, each answering his table as a client does.
class People {
public:
    WirePlayer& Connect(std::uint16_t port) {
        return *people.emplace_back(std::make_unique<WirePlayer>(std::make_unique<TcpWire>(port)));
    }
    // Signed up with a first name, logged in and in the lobby of the Tarneeb rooms.
    WirePlayer& Enter(std::uint16_t port, const std::string& nickname) {
        WirePlayer& p = Connect(port);
        PlayerData profile;
        profile.NickName = nickname;
        profile.PlayerFirstName = "first-" + nickname;
        profile.Password = "secret-" + nickname;
        p.Send(ProfileMessage(Consts::EV_PROFILE_PLAYER_ASK_CREATE, profile));
        EXPECT_TRUE(Until([&] { return p.id != 0; })) << nickname << " did not sign up";
        ToLobby(p, 0);
        return p;
    }
    // The lobby scene, asking for the list (and for his room, when `roomId` is given).
    static void ToLobby(WirePlayer& p, int roomId) {
        MessageStruct scene = Message("F", Consts::EV_PROFILE_SCENE_NAME);
        scene.s1 = "Lobby";
        p.Send(scene);
        AskRooms(p, roomId);
    }
    static void AskRooms(WirePlayer& p, int roomId) {
        MessageStruct list = Message("L", Consts::EV_LOBY_PLAYER_ASK_AVAILABLE_ROOMS);
        list.i1 = 1;
        list.i3 = roomId;
        p.Send(list);
    }
    // Polls everybody until `done`, at most `limit`; `every`, when given, runs about five times a second.
    bool Until(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20),
               const std::function<void()>& every = {}) {
        const auto end = std::chrono::steady_clock::now() + limit;
        auto next = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < end) {
            for (auto& p : people) p->Poll();
            if (done()) return true;
            if (every && std::chrono::steady_clock::now() >= next) {
                every();
                next += std::chrono::milliseconds(200);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    void Drop(WirePlayer& p) {
        std::erase_if(people, [&](const auto& q) { return q.get() == &p; });
    }

private:
    std::vector<std::unique_ptr<WirePlayer>> people;
};

bool ListsRoom(const MessageStruct& m, int roomId) {
    if (m.CodeMsg != Consts::EV_LOBY_AVAILABLE_ROOMS) return false;
    for (const std::string& record : TextFields::Split(m.x, DataManager::MSG_SEP_ROOM2[0])) {
        PlayerRoomData room;
        if (!record.empty() && room.DeSerialize(record) && room.room_id == roomId) return true;
    }
    return false;
}

// Three instances, a person on each: one lobby lists the room made on the first, the others join it
// from their own instances and play it to its end through the relay; private chat and a friend's
// change reach a person on another instance. The third instance dies outright after its person's
// save was acknowledged: he logs in on another one with the save intact and gets his held seat back,
// and the room plays on.
TEST(ClusterProgram, PeopleOnThreeInstancesShareOneLobbyAndPlayOneRoomThroughAKilledInstance) {
    // Room time at 400 times real time; the start waits for the master and held seats last.
    ThreeInstances cluster({"--time-scale", "400", "--start-wait", "100000", "--seat-hold", "100000"});
    ASSERT_TRUE(cluster.Running()) << cluster.error;
    auto& instances = cluster.instances;
    People people;
    WirePlayer& nour = people.Enter(instances[0]->textPort, "Nour");
    WirePlayer& adam = people.Enter(instances[1]->textPort, "Adam");
    WirePlayer* lina = &people.Enter(instances[2]->textPort, "Lina");
    ASSERT_NE(lina->id, 0);

    // A private message: stored, and the unread count reaches Adam live on his instance.
    MessageStruct chat = Message("F", Consts::EV_CHAT_SEND_TXT);
    chat.PlayerTarget = adam.id;
    chat.s1 = "hello from the first instance";
    nour.Send(chat);
    ASSERT_TRUE(people.Until([&] {
        return adam.Saw(
            [](const MessageStruct& m) { return m.CodeMsg == Consts::EV_CHAT_GET_NB && m.i1 == 1; });
    })) << "the unread count did not reach the other instance";
    MessageStruct conversation = Message("F", Consts::EV_CHAT_GET_PLYER);
    conversation.i2 = nour.id;
    adam.Send(conversation);
    EXPECT_TRUE(people.Until([&] {
        return adam.Saw([](const MessageStruct& m) {
            return m.CodeMsg == Consts::EV_CHAT_GET_PLYER &&
                   m.s1.find("hello from the first instance") != m.s1.npos;
        });
    }));

    // Nour counts Adam a friend: Adam, on his instance, sees her names from then on.
    const auto nourAsAdamSeesHer = [&] {
        MessageStruct search = Message("F", Consts::EV_FREIND_SEARCH);
        search.i2 = 4;
        search.s2 = std::to_string(nour.id);
        adam.received.clear();
        adam.Send(search);
        std::vector<std::string> entry;
        people.Until([&] {
            for (const MessageStruct& m : adam.received)
                if (m.CodeMsg == Consts::EV_FREIND_SEARCH) entry = TextFields::Split(m.s1, '*');
            return !entry.empty();
        });
        return entry;
    };
    const std::vector<std::string> before = nourAsAdamSeesHer();
    ASSERT_GT(before.size(), 2u);
    EXPECT_EQ(before[2], "");
    MessageStruct befriend = Message("F", Consts::EV_FREIND_SAVE);
    befriend.s1 = std::to_string(nour.id) + "*" + std::to_string(adam.id) + "*1*5*";
    nour.Send(befriend);
    bool named = false;
    for (int k = 0; k < 50 && !named; ++k) {
        const std::vector<std::string> now = nourAsAdamSeesHer();
        named = now.size() > 2 && now[2] == "first-Nour";
    }
    EXPECT_TRUE(named) << "Nour's friend change did not show on Adam's instance";

    // Lina's save, acknowledged by the instance that dies later.
    PlayerData saved;
    saved.NickName = "Lina";
    saved.PlayerFirstName = "saved-before-the-kill";
    lina->received.clear();
    lina->Send(ProfileMessage(Consts::EV_PROFILE_PLAYER_ASK_SAVE, saved));
    ASSERT_TRUE(people.Until([&] { return lina->Saw(Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN); }));

    // Nour's room on the first instance, in every lobby; Adam and Lina join it from theirs.
    MessageStruct create = Message("L", Consts::EV_LOBY_PLAYER_ASK_TO_CREATE_ROOM);
    create.i1 = 1;
    nour.playsAuto = adam.playsAuto = lina->playsAuto = true;
    nour.Send(create);
    ASSERT_TRUE(people.Until([&] { return nour.roomId != 0; }));
    const int roomId = nour.roomId;
    for (const auto& [who, seat] : {std::pair{&adam, 2}, std::pair{lina, 3}}) {
        WirePlayer* person = who;
        ASSERT_TRUE(people.Until(
            [&] { return person->Saw([&](const MessageStruct& m) { return ListsRoom(m, roomId); }); },
            std::chrono::seconds(10), [&] { People::AskRooms(*person, 0); }))
            << "the room is not in the lobby of another instance";
        MessageStruct join = Message("L", Consts::EV_LOBY_PLAYER_ASK_TO_JOIN_ROOM);
        join.i1 = person->id;
        join.i2 = roomId;
        join.i3 = seat;
        person->Send(join);
        ASSERT_TRUE(people.Until([&] { return person->roomId == roomId; })) << "no seat through the relay";
    }

    // Lina's instance dies; she comes back through Adam's, her save kept, and asks for her room.
    const int linaId = lina->id;
    instances[2]->Stop(SIGKILL);
    people.Drop(*lina);
    // The room's instance finds hers gone: a drop, her seat held and played by a robot meanwhile.
    EXPECT_TRUE(people.Until(
        [&] {
            return nour.Saw([&](const MessageStruct& m) {
                return m.CodeMsg == Consts::EV_PLAYER_DISCONNECT && m.i1 == linaId;
            });
        },
        std::chrono::seconds(15)))
        << "her seat was not let go when her instance died";
    lina = &people.Connect(instances[1]->textPort);
    lina->playsAuto = true;
    lina->Send(LogInMessage("Lina", "secret-Lina"));
    ASSERT_TRUE(people.Until([&] { return lina->id != 0; }));
    EXPECT_EQ(lina->id, linaId);
    const auto login = std::find_if(lina->received.begin(), lina->received.end(), [](const MessageStruct& m) {
        return m.CodeMsg == Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN;
    });
    ASSERT_NE(login, lina->received.end());
    EXPECT_EQ(Json::JsonToPlayerData(Scrambling::XorDecrypt(login->x)).PlayerFirstName,
              "saved-before-the-kill");
    People::ToLobby(*lina, roomId);
    // Her lobby asks again every few moments, as a client's does, until the directory there shows her seat.
    ASSERT_TRUE(people.Until([&] { return lina->roomId == roomId; }, std::chrono::seconds(10),
                             [&] { People::AskRooms(*lina, roomId); }))
        << "her held seat was not given back";

    // A quick play on the second instance, which has no room of its own: the free seat elsewhere.
    WirePlayer& samir = people.Enter(instances[1]->textPort, "Samir");
    samir.playsAuto = true;
    MessageStruct quickPlay = Message("L", Consts::EV_LOBY_PLAYER_ASK_QUICK_PLAY);
    quickPlay.i1 = 1;
    samir.Send(quickPlay);
    ASSERT_TRUE(people.Until([&] { return samir.roomId != 0; }));
    EXPECT_EQ(samir.roomId, roomId) << "quick play opened a room instead of taking the free seat";

    // The master starts; robots play the Auto seats to the end of the game.
    MessageStruct start = Message("S", Consts::EV_START_GAME);
    start.PlayerTarget = -99;
    nour.Send(start);
    const auto over = [](const MessageStruct& m) { return m.CodeMsg == Consts::EV_HAND_END && m.s2 == "O"; };
    EXPECT_TRUE(
        people.Until([&] { return nour.Saw(over) && adam.Saw(over) && lina->Saw(over) && samir.Saw(over); },
                     std::chrono::seconds(60)))
        << "the relayed room did not play to its end";
}

} // namespace
} // namespace kerno
