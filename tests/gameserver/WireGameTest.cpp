#include "../base/TempDataDir.h"
#include "LoopbackClient.h"
#include "LoopbackServer.h"
#include "TableReplies.h"
#include "gameserver/Accounts.h"
#include "gameserver/GameServer.h"
#include "gameserver/GameServerApp.h"
#include "gameserver/Store.h"
#include "protocol/HiddenCard.h"
#include "protocol/Json.h"
#include "protocol/Scrambling.h"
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

// One client connection of a person: frames out, frames in (nothing when the connection ended).
class Wire {
public:
    virtual ~Wire() = default;
    virtual bool Send(const std::string& text) = 0;
    virtual std::optional<std::string> Read() = 0;
};

class TcpWire : public Wire {
public:
    explicit TcpWire(std::uint16_t port) : client(port) {}
    bool Send(const std::string& text) override { return client.Send(text); }
    std::optional<std::string> Read() override { return client.Read(); }

private:
    LoopbackClient client;
};

class WebSocketWire : public Wire {
public:
    explicit WebSocketWire(std::uint16_t port) : ws(io) {
        ws.next_layer().connect({asio::ip::make_address("127.0.0.1"), port});
        ws.handshake("127.0.0.1", "/WS");
        ws.text(true);
        ws.write(asio::buffer(std::string("Hello from Client!")));
    }
    bool Send(const std::string& text) override {
        std::lock_guard guard(writing);
        boost::system::error_code ec;
        ws.write(asio::buffer(text), ec);
        return !ec;
    }
    std::optional<std::string> Read() override {
        boost::beast::flat_buffer buffer;
        boost::system::error_code ec;
        ws.read(buffer, ec);
        if (ec) return std::nullopt;
        return boost::beast::buffers_to_string(buffer.data());
    }

private:
    asio::io_context io;
    websocket::stream<tcp::socket> ws;
    std::mutex writing;
};

// A person's client over a real connection: a thread reads its frames, the test answers them as the
// table does; every message it received is kept.
class WirePlayer {
public:
    explicit WirePlayer(std::unique_ptr<Wire> connection) : wire(std::move(connection)) {
        reader = std::thread([this] {
            while (auto frame = wire->Read()) {
                std::lock_guard guard(lock);
                inbox.push_back(std::move(*frame));
            }
        });
    }
    // The reader ends when the connection does: the server closes it first.
    ~WirePlayer() { reader.join(); }

    void Send(MessageStruct m) {
        if (m.RoomId == 0) m.RoomId = roomId;
        if (m.PlayerSender == 0) m.PlayerSender = id;
        wire->Send(m.Serialize());
    }
    // Handles what arrived: kept, and answered as the table does.
    void Poll() {
        std::deque<std::string> frames;
        {
            std::lock_guard guard(lock);
            frames.swap(inbox);
        }
        for (const std::string& frame : frames)
            for (const std::string& piece : TextFields::Split(frame, '#')) {
                MessageStruct m;
                if (piece.empty() || !m.DeSerialize(piece)) continue;
                received.push_back(m);
                if (m.CodeMsg == Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN)
                    id = Json::JsonToPlayerData(Scrambling::XorDecrypt(m.x)).Id;
                if (m.CodeMsg == Consts::EV_LOBY_ROOM_JOINED) roomId = m.i1;
                for (MessageStruct& r : TableReplies(m, id, true)) Send(r);
            }
    }
    bool Saw(const std::function<bool(const MessageStruct&)>& pred) const {
        return std::any_of(received.begin(), received.end(), pred);
    }

    int id = 0;
    int roomId = 0;
    std::vector<MessageStruct> received;

private:
    std::unique_ptr<Wire> wire;
    std::mutex lock;
    std::deque<std::string> inbox;
    std::thread reader;
};

MessageStruct message(const std::string& dest, const std::string& code) {
    MessageStruct m;
    m.Dest = dest;
    m.CodeMsg = code;
    return m;
}

struct WireSetup {
    Channel channel;
    bool roomsOnIoThreads;
};

// kerno-server's parts in this process on free loopback ports, its rooms' clock sped up.
class WireGame : public ::testing::TestWithParam<WireSetup> {
protected:
    static constexpr double kScale = 400;

    void SetUp() override {
        store = Store::Open("", data.path);
        accounts =
            std::make_unique<Accounts>(*store, Accounts::Settings{PasswordHasher::Cost::Cheapest(), 209, {}});
        loopback = std::make_unique<LoopbackServer>(
            *accounts, data.path,
            [](GameServerSettings& settings, AppSettings& appSettings) {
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
        people.clear();
    }

    WirePlayer& Enter(const std::string& nickname) {
        const bool webSocket = GetParam().channel == Channel::WebSocket;
        const std::uint16_t port = webSocket ? server->WebPort() : server->TextPort();
        std::unique_ptr<Wire> wire;
        if (webSocket)
            wire = std::make_unique<WebSocketWire>(port);
        else
            wire = std::make_unique<TcpWire>(port);
        WirePlayer& p = *people.emplace_back(std::make_unique<WirePlayer>(std::move(wire)));
        PlayerData profile;
        profile.NickName = nickname;
        profile.Password = "pw-" + nickname;
        MessageStruct signUp = message("F", Consts::EV_PROFILE_PLAYER_ASK_CREATE);
        signUp.i2 = 209;
        signUp.x = Scrambling::XorEncrypt(Json::PlayerDataToJson(profile));
        p.Send(signUp);
        Until([&] { return p.id != 0; });
        MessageStruct scene = message("F", Consts::EV_PROFILE_SCENE_NAME);
        scene.s1 = "Lobby";
        p.Send(scene);
        MessageStruct list = message("L", Consts::EV_LOBY_PLAYER_ASK_AVAILABLE_ROOMS);
        list.i1 = 1;
        p.Send(list);
        return p;
    }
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
        MessageStruct m = message("L", Consts::EV_LOBY_PLAYER_ASK_TO_CREATE_ROOM);
        m.i1 = 1;
        return m;
    }());
    ASSERT_TRUE(Until([&] { return a.roomId != 0; }));
    MessageStruct join = message("L", Consts::EV_LOBY_PLAYER_ASK_TO_JOIN_ROOM);
    join.i1 = b.id;
    join.i2 = a.roomId;
    join.i3 = 3;
    b.Send(join);
    ASSERT_TRUE(Until([&] { return b.roomId == a.roomId; }));
    MessageStruct start = message("S", Consts::EV_START_GAME);
    start.PlayerTarget = -99;
    a.Send(start);
    const auto over = [](const MessageStruct& m) { return m.CodeMsg == Consts::EV_HAND_END && m.s2 == "O"; };
    ASSERT_TRUE(Until([&] { return a.Saw(over) && b.Saw(over); }, std::chrono::seconds(300)));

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
        EXPECT_EQ(stats[0].gamesWon + stats[0].gamesLost, 1);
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
                             const char* channel = info.param.channel == Channel::Text ? "Tcp" : "WebSocket";
                             return std::string(channel) +
                                    (info.param.roomsOnIoThreads ? "RoomsOnIoThreads" : "");
                         });

} // namespace
} // namespace kerno
