// Whole online games between two real clients, each its own process, and a real kerno-server on free
// loopback ports with a fresh SQLite database; robots take the two other seats.
#include "tests/app/ClientProcess.h"
#include "tests/app/CuttableProxy.h"
#include "tests/gameserver/ServerProcess.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace kerno {
namespace {

// Room time runs this many times faster than real time, on the server and in the clients alike.
constexpr const char* TimeScale = "20";
constexpr double GameBound = 360; // real seconds a whole game may take at that pace (a long 400 game)

std::vector<std::string> ClientOptions(const std::string& address, const std::string& transport, int game,
                                       const std::string& role) {
    return {"--server", address, "--transport",  transport, "--game",  std::to_string(game),
            "--role",   role,    "--time-scale", TimeScale, "--limit", std::to_string(int(GameBound) + 60)};
}

std::vector<std::string> ServerOptions() {
    return {"--time-scale", TimeScale, "--start-wait", "5", "--idle-timeout", "600"};
}

struct OnlineCase {
    const char* name;
    int game;
    const char* transport;
};
void PrintTo(const OnlineCase& c, std::ostream* out) {
    *out << c.name;
}

class OnlineEndToEndTest : public ::testing::TestWithParam<OnlineCase> {
protected:
    ServerProcess server{ServerOptions()};

    std::vector<std::string> Options(const std::string& role) const {
        const OnlineCase& c = GetParam();
        const std::string address = std::string(c.transport) == "ws"
                                        ? "ws://127.0.0.1:" + std::to_string(server.webPort) + "/WS"
                                        : "127.0.0.1:" + std::to_string(server.textPort);
        return ClientOptions(address, c.transport, c.game, role);
    }
};

TEST_P(OnlineEndToEndTest, TwoPeopleSignUpMeetInTheLobbyAndPlayToGameOver) {
    ASSERT_NE(server.textPort, 0) << "no listening line from kerno-server";
    // Both start at once: Nadim waits in the lobby for Layla's room and takes his seat early, most
    // often before the first deal (the room deals as soon as Layla's table is up).
    ClientProcess layla("Layla", Options("create"));
    ClientProcess nadim("Nadim", Options("join"));
    ASSERT_NE(layla.Await("logged-in", 30), "") << "Layla's sign-up";
    const std::string room = layla.Await("room", 30);
    ASSERT_NE(room, "") << "Layla's room";
    ASSERT_NE(nadim.Await("logged-in", 30), "") << "Nadim's sign-up";
    ASSERT_EQ(nadim.Await("room", 30), room) << "Nadim at Layla's table";

    EXPECT_EQ(layla.Await("hand", 60), "hand 1");
    // On a loaded machine he may sit down after the first deal: his table then starts at the second.
    const std::string nadimsFirstHand = nadim.Await("hand", 60);
    EXPECT_TRUE(nadimsFirstHand == "hand 1" || nadimsFirstHand == "hand 2") << nadimsFirstHand;
    // Each table's Auto button path: the server's robot plays the seat and the table follows it.
    EXPECT_NE(layla.Await("robot plays for him", 60), "");
    EXPECT_NE(nadim.Await("robot plays for him", 60), "");
    EXPECT_EQ(layla.Await("game-over", GameBound), "game-over") << layla.Told();
    EXPECT_EQ(nadim.Await("game-over", 30), "game-over") << nadim.Told();
}

INSTANTIATE_TEST_SUITE_P(Games, OnlineEndToEndTest,
                         ::testing::Values(OnlineCase{"TarneebTcp", 1, "tcp"},
                                           OnlineCase{"TarneebWs", 1, "ws"},
                                           OnlineCase{"FourHundred", 0, "tcp"},
                                           OnlineCase{"Leekha", 2, "tcp"}, OnlineCase{"Uno", 6, "tcp"}),
                         [](const auto& info) { return std::string(info.param.name); });

class OnlineDropTest : public ::testing::TestWithParam<const char*> {};

TEST_P(OnlineDropTest, ADroppedConnectionMidHandComesBackToItsSeatByItself) {
    ServerProcess server{ServerOptions()};
    ASSERT_NE(server.textPort, 0) << "no listening line from kerno-server";
    const bool ws = std::string(GetParam()) == "ws";
    CuttableProxy network(ws ? server.webPort : server.textPort);
    const std::string port = std::to_string(network.port);
    ClientProcess layla("Layla", ClientOptions(ws ? "ws://127.0.0.1:" + port + "/WS" : "127.0.0.1:" + port,
                                               GetParam(), 1, "create"));
    const std::string room = layla.Await("room", 60);
    ASSERT_NE(room, "");
    ASSERT_EQ(layla.Await("at hand", 60), "at hand 1");

    ASSERT_GE(network.Cut(), 1);
    EXPECT_NE(layla.Await("scene Lobby", 30), "") << "the table leaves for the lobby";
    EXPECT_NE(layla.Await("logged-in", 60), "") << "logged in again by itself";
    EXPECT_EQ(layla.Await("room", 60), room) << "back in his room";
    const std::string caughtUp = layla.Await("at hand", 60);
    // A table back from the lobby starts empty: a hand number again means the catch-up dealt it.
    EXPECT_NE(caughtUp, "") << "the catch-up brings the hand under way: " << layla.Told();
    EXPECT_EQ(layla.Await("game-over", GameBound), "game-over") << layla.Told();
}

INSTANTIATE_TEST_SUITE_P(Transports, OnlineDropTest, ::testing::Values("tcp", "ws"),
                         [](const auto& info) { return std::string(info.param); });

class OnlineMeetingTest : public ::testing::Test {
protected:
    std::string Address() const { return "127.0.0.1:" + std::to_string(server.textPort); }

    ServerProcess server{ServerOptions()};
};

TEST_F(OnlineMeetingTest, TwoQuickPlaysAtOnceSitAtOneTable) {
    ASSERT_NE(server.textPort, 0) << "no listening line from kerno-server";
    ClientProcess layla("Layla", ClientOptions(Address(), "tcp", 1, "quick"));
    ClientProcess nadim("Nadim", ClientOptions(Address(), "tcp", 1, "quick"));
    const std::string room = layla.Await("room", 60);
    ASSERT_NE(room, "");
    EXPECT_EQ(nadim.Await("room", 60), room) << nadim.Told();
}

TEST_F(OnlineMeetingTest, APhotoUploadedByOneIsFetchedByTheOtherAtTheTable) {
    ASSERT_NE(server.textPort, 0) << "no listening line from kerno-server";
    std::vector<std::string> withPhoto = ClientOptions(Address(), "tcp", 1, "create");
    withPhoto.insert(withPhoto.end(), {"--photo", "assets/images/Flag/AE.png"});
    ClientProcess layla("Layla", withPhoto);
    const std::string login = layla.Await("logged-in", 30);
    ASSERT_NE(login, "");
    ASSERT_NE(layla.Await("room", 30), "");
    // With KERNO_SCREENSHOTS set, Nadim's client draws his lobby and his table into that folder.
    std::vector<std::string> joining = ClientOptions(Address(), "tcp", 1, "join");
    if (const char* folder = std::getenv("KERNO_SCREENSHOTS"))
        joining.insert(joining.end(), {"--screenshots", folder});
    ClientProcess nadim("Nadim", joining);
    ASSERT_NE(nadim.Await("room", 60), "");

    // Nadim's client has no copy: it asks the server, which sends the stored photo back.
    const std::filesystem::path fetched =
        nadim.DataDir() / "Data" / "Pictures" / ("P_" + login.substr(login.find(' ') + 1) + ".png");
    EXPECT_NE(nadim.Await("picture " + fetched.filename().string(), 30), "") << nadim.Told();
    ASSERT_TRUE(std::filesystem::exists(fetched));
    std::ifstream file(fetched, std::ios::binary);
    std::string signature(8, '\0');
    file.read(signature.data(), 8);
    EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");
    EXPECT_NE(nadim.Await("at hand", 30), "");
    EXPECT_NE(nadim.Await("hand 2", 60), "") << "his table drawn meanwhile, Layla's photo at her seat";
}

} // namespace
} // namespace kerno
