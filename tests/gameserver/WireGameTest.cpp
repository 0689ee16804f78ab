/*
 * Plays a whole Tarneeb game between two people and a server in this process, once for each
 * WireSetup. SetUp builds store, accounts and server on top of each other; Enter then connects a
 * person, signs him up and brings him to the lobby. A person's own thread only collects frames:
 * they are handled and answered when Until polls on the test's thread, so the game moves on only
 * while the test waits there. After the end, the stored game and both people's statistics are
 * compared with what was played.
 */
#include "../base/TempDataDir.h"
#include "LoopbackPerson.h"
#include "LoopbackServer.h"
#include "WirePlayer.h"
#include "gameserver/Accounts.h"
#include "gameserver/GameServer.h"
#include "gameserver/GameServerApp.h"
#include "gameserver/Store.h"
#include "protocol/HiddenCard.h"
#include "protocol/TextFields.h"

#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <gtest/gtest.h>
#include <thread>

namespace kerno {
namespace {

namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;
using asio::ip::tcp;

// Read runs on the reader thread of WirePlayer while the test's thread sends.
class WebSocketWire : public Wire {
public:
    explicit WebSocketWire(std::uint16_t port) : ws(io) {
        ws.next_layer().connect({asio::ip::make_address("127.0.0.1"), port});
        ws.handshake("127.0.0.1", "/WS");
        // Stays in force for later writes, so Send need not set it again.
        ws.text(true);
        ws.write(asio::buffer(std::string("Hello from Client!")));
    }
    bool Send(const std::string& text) override {
        // Read does not take this lock: it waits inside ws.read, and holding the lock there would
        // keep Send waiting until the next frame came.
        std::lock_guard guard(writing);
        boost::system::error_code ec;
        ws.write(asio::buffer(text), ec);
        return !ec;
    }
    // Cuts the TCP connection without a WebSocket closing handshake. That makes a waiting Read
    // return, which the destructor of WirePlayer needs before it can join its thread. An error
    // only means the connection had already ended.
    void Shutdown() override {
        boost::system::error_code ignored;
        ws.next_layer().shutdown(tcp::socket::shutdown_both, ignored);
    }
    std::optional<std::string> Read() override {
        boost::beast::flat_buffer buffer;
        boost::system::error_code ec;
        ws.read(buffer, ec);
        // A normal close is reported as an error too, so every kind of ending gives nullopt and
        // stops the reader's loop.
        if (ec) return std::nullopt;
        return boost::beast::buffers_to_string(buffer.data());
    }

private:
    // Must stay above ws, which is built from it and has to be destroyed before it.
    asio::io_context io;
    websocket::stream<tcp::socket> ws;
    std::mutex writing;
};

using LoopbackPerson::Message;

struct WireSetup {
    Channel channel;
    bool roomsOnIoThreads;
};

// kerno-server's parts in this process on free loopback ports, its rooms' clock sped up.
class WireGame : public ::testing::TestWithParam<WireSetup> {
protected:
    // At 400 a pause of 2 seconds in a room takes 5 ms.
    static constexpr double kScale = 400;

    void SetUp() override {
        store = Store::Open("", data.path);
        accounts =
            std::make_unique<Accounts>(*store, Accounts::Settings{PasswordHasher::Cost::Cheapest(), 209, {}});
        loopback = std::make_unique<LoopbackServer>(
            *accounts, data.path,
            [](GameServerSettings& settings, AppSettings& appSettings) {
                // The people answer as fast as the rooms run, so the message limits grow by the
                // same factor; otherwise ordinary play could exceed them.
                settings.limits.messagesPerSecond *= kScale;
                settings.limits.messageBurst *= kScale;
                appSettings.roomTimeScale = kScale;
                appSettings.messageRate *= kScale;
                appSettings.messageBurst *= kScale;
            },
            GetParam().roomsOnIoThreads);
        ASSERT_TRUE(loopback->started);
        server = loopback->server.get();
    }
    void TearDown() override {
        loopback->Stop();
        // Destroying a person shuts his connection down and joins his reader thread.
        people.clear();
    }

    // The reference stays valid when more people enter, because the vector holds pointers and
    // moves only those when it grows.
    WirePlayer& Enter(const std::string& nickname) {
        const bool webSocket = GetParam().channel == Channel::WebSocket;
        const std::uint16_t port = webSocket ? server->WebPort() : server->TextPort();
        std::unique_ptr<Wire> wire;
        if (webSocket)
            wire = std::make_unique<WebSocketWire>(port);
        else
            wire = std::make_unique<TcpWire>(port);
        WirePlayer& p = *people.emplace_back(std::make_unique<WirePlayer>(std::move(wire)));
        p.Send(LoopbackPerson::SignUpMessage(nickname));
        // The id comes with the log-in confirmation, and WirePlayer::Send puts it into the
        // messages that follow.
        Until([&] { return p.id != 0; });
        MessageStruct scene = Message("F", Consts::EV_PROFILE_SCENE_NAME);
        scene.s1 = "Lobby";
        p.Send(scene);
        MessageStruct list = Message("L", Consts::EV_LOBY_PLAYER_ASK_AVAILABLE_ROOMS);
        list.i1 = 1;
        p.Send(list);
        return p;
    }
    // Polls everyone before each check, so pred sees the newest messages. The limit is real time,
    // not the rooms' faster clock.
    bool Until(const std::function<bool()>& pred, std::chrono::seconds limit = std::chrono::seconds(60)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            for (auto& p : people) p->Poll();
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return pred();
    }

    TempDataDir data;
    std::unique_ptr<Store> store;
    std::unique_ptr<Accounts> accounts;
    std::unique_ptr<LoopbackServer> loopback;
    GameServer* server = nullptr;
    std::vector<std::unique_ptr<WirePlayer>> people;
};

TEST_P(WireGame, TwoPeoplePlayATarneebGameToItsEndOverRealConnections) {
    WirePlayer& a = Enter("Nour");
    WirePlayer& b = Enter("Adam");
    a.Send([] {
        MessageStruct m = Message("L", Consts::EV_LOBY_PLAYER_ASK_TO_CREATE_ROOM);
        m.i1 = 1;
        return m;
    }());
    // Set by WirePlayer when the server confirms the room; the join message below needs it.
    ASSERT_TRUE(Until([&] { return a.roomId != 0; }));
    MessageStruct join = Message("L", Consts::EV_LOBY_PLAYER_ASK_TO_JOIN_ROOM);
    join.i1 = b.id;
    join.i2 = a.roomId;
    // Seats count from 1 in this message but from 0 in the stored game: seat 3 is seats[2] below,
    // the partner of seats[0].
    join.i3 = 3;
    b.Send(join);
    ASSERT_TRUE(Until([&] { return b.roomId == a.roomId; }));
    MessageStruct start = Message("S", Consts::EV_START_GAME);
    start.PlayerTarget = -99;
    a.Send(start);
    // The code alone is not enough to end the wait: s2 must be "O" as well.
    const auto over = [](const MessageStruct& m) { return m.CodeMsg == Consts::EV_HAND_END && m.s2 == "O"; };
    ASSERT_TRUE(Until([&] { return a.Saw(over) && b.Saw(over); }, std::chrono::seconds(300)));

    // The database is new for each test, so the only game played has the id 1.
    const auto game = store->LoadGame(1);
    ASSERT_TRUE(game);
    EXPECT_FALSE(game->endedAt.empty());
    EXPECT_EQ(game->seats[0].playerId, a.id);
    EXPECT_EQ(game->seats[2].playerId, b.id);
    for (const WirePlayer* p : {&a, &b}) {
        // Partners win or lose together, and the store counted it so.
        const auto stats = accounts->Stats(p->id);
        ASSERT_EQ(stats.size(), 1u);
        EXPECT_EQ(stats[0].gamesCount, 1);
        // Exactly one of the two counters went up, so the game was counted once and not as both.
        EXPECT_EQ(stats[0].gamesWon + stats[0].gamesLost, 1);
        // Each person must have been dealt at least one message with hidden cards in it, whichever
        // of the four strings holds them.
        EXPECT_TRUE(p->Saw([](const MessageStruct& m) {
            return m.CodeMsg == Consts::EV_CARD_DISTRIBUTION &&
                   (m.s1 + m.s2 + m.s3 + m.s4).find(HiddenCard::Code) != std::string::npos;
        }));
    }
    EXPECT_EQ(accounts->Stats(a.id)[0].gamesWon, accounts->Stats(b.id)[0].gamesWon);
}

INSTANTIATE_TEST_SUITE_P(TcpAndWebSocket, WireGame,
                         ::testing::Values(WireSetup{Channel::Text, false},
                                           WireSetup{Channel::WebSocket, false},
                                           WireSetup{Channel::Text, true}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // the names must differ: Tcp, WebSocket and TcpRoomsOnIoThreads.
                             const char* channel = info.param.channel == Channel::Text ? "Tcp" : "WebSocket";
                             return std::string(channel) +
                                    (info.param.roomsOnIoThreads ? "RoomsOnIoThreads" : "");
                         });

} // namespace
} // namespace kerno
