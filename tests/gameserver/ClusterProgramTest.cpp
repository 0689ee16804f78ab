#include "LoopbackClient.h"
#include "PgServer.h"
#include "RedisServer.h"
#include "ServerProcess.h"
#include "protocol/Consts.h"
#include "protocol/DataManager.h"
#include "protocol/Json.h"
#include "protocol/MessageStruct.h"
#include "protocol/PlayerData.h"
#include "protocol/Scrambling.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>

namespace kerno {
namespace {

std::string SignUp(const std::string& nickname, const std::string& password) {
    PlayerData profile;
    profile.NickName = nickname;
    profile.Password = password;
    MessageStruct m;
    m.Dest = "F";
    m.CodeMsg = Consts::EV_PROFILE_PLAYER_ASK_CREATE;
    m.x = Scrambling::XorEncrypt(Json::PlayerDataToJson(profile));
    m.i2 = DataManager::GameVersionClient;
    return m.Serialize();
}

std::string LogIn(const std::string& nickname, const std::string& password) {
    MessageStruct m;
    m.Dest = "F";
    m.CodeMsg = Consts::EV_PROFILE_PLAYER_ASK_LOGIN;
    m.s1 = nickname;
    m.s2 = Scrambling::XorEncrypt(password);
    m.i2 = DataManager::GameVersionClient;
    return m.Serialize();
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
    RedisServer redis;
    ASSERT_TRUE(redis.Running());
    ASSERT_TRUE(SharedPgServer().Running()) << SharedPgServer().Error();
    const std::vector<std::string> shared = {"--db",          SharedPgServer().FreshDatabase(),
                                             "--cluster",     redis.Url(),
                                             "--hash-ops",    "1",
                                             "--hash-memory", "8192",
                                             "--start-wait",  "1"};
    std::array<std::unique_ptr<ServerProcess>, 3> instances;
    for (auto& instance : instances) {
        instance = std::make_unique<ServerProcess>(shared);
        ASSERT_NE(instance->textPort, 0) << "an instance did not start";
    }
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

} // namespace
} // namespace kerno
