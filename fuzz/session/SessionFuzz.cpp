// A whole game server session: bytes from three connections (two TCP text channels and a WebSocket)
// through FrameIntake into the application (GameServerApp) over its own SQLite store in a fresh
// folder, with rooms run on the input's demand. The input is a list of steps, each a byte
// (connection = byte % 3, action = byte / 3 % 4) and for actions 0 and 3 two bytes of length and that
// many bytes:
//   0  bytes read from the connection (TCP: a stream of frames; WebSocket: one text message)
//   1  the connection closes and a new one opens in its place
//   2  the rooms run for a millisecond (ten seconds of room time)
//   3  one whole frame (TCP: framed here; WebSocket: one binary message)
// Checked after every input: a connection the application never logged in received only account
// replies, no table, lobby or picture frame; every text the application sent reads as messages;
// nothing but the accounts' own photos was written to the data folder's "Pictures".
#include "fuzz/FuzzSupport.h"
#include "gameserver/Accounts.h"
#include "gameserver/FrameIntake.h"
#include "gameserver/GameServerApp.h"
#include "gameserver/Store.h"
#include "protocol/FrameCodec.h"
#include "protocol/MessageStruct.h"
#include "protocol/TextFields.h"
#include "tests/gameserver/ServerHarness.h"

#include <array>
#include <boost/asio/io_context.hpp>

using namespace kerno;

namespace {

constexpr std::size_t kSteps = 200;

struct Link {
    SessionId id = 0;
    Channel channel = Channel::Text;
    std::optional<FrameIntake> intake;
    bool open = false;
};

AppSettings Settings(const std::filesystem::path& dataDir) {
    AppSettings settings;
    settings.assetsDir = std::filesystem::absolute("assets");
    settings.dataDir = dataDir;
    settings.roomTimeScale = 1e4;
    // The input's steps come faster than any person's: only the transport's limits apply.
    settings.messageRate = 1e6;
    settings.messageBurst = 1e6;
    settings.loginsPerMinute = 1e6;
    settings.loginBurst = 1e6;
    // Account calls answer on the caller's thread, so an input replays the same every time.
    settings.accountThreads = 0;
    return settings;
}

// Runs what the frames set going (the rooms' answers), a bounded number of handlers: a room's next step
// may already be due again.
void Settle(boost::asio::io_context& io) {
    io.restart();
    for (int n = 0; n < 256 && io.poll_one(); ++n) {
    }
}

void CheckSession(bool loggedIn, const std::vector<std::string>& frames) {
    for (const std::string& frame : frames) {
        if (frame.starts_with("I;")) {
            fuzz::Check(loggedIn, "a picture sent before log-in");
            continue;
        }
        for (const std::string& text : TextFields::Split(frame, '#')) {
            MessageStruct m;
            fuzz::Check(m.DeSerialize(text), "the application sent an unreadable text: " + text);
            fuzz::Check(loggedIn || m.Dest == "F", "\"" + m.CodeMsg + "\" sent before log-in");
        }
    }
}

void CheckPictures(const std::filesystem::path& dataDir) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir / "Pictures", ec)) {
        const std::string name = entry.path().filename().string();
        fuzz::Check(name.starts_with("P_") && name.ends_with(".png"), "a file written as " + name);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Scratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path dataDir = fuzz::Scratch().path / "session";
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    std::filesystem::create_directories(dataDir);
    std::unique_ptr<Store> store = Store::Open("", dataDir);
    if (!store) fuzz::Fail("the store does not open");
    Accounts accounts(*store, Accounts::Settings{PasswordHasher::Cost::Cheapest(), 209, {}});
    FakeOutbox outbox;
    const TransportLimits limits{}; // the intakes keep a reference to it
    boost::asio::io_context io;
    auto app = std::make_unique<GameServerApp>(io, outbox, accounts, Settings(dataDir));

    SessionId next = 1;
    std::array<Link, 3> links;
    const auto open = [&](std::size_t k) {
        Link& link = links[k];
        link.id = next++;
        link.channel = k == 2 ? Channel::WebSocket : Channel::Text;
        link.intake.emplace(link.channel, limits);
        link.open = true;
        app->OnOpen(SessionInfo{link.id, link.channel, "127.0.0." + std::to_string(k + 1)});
    };
    const auto close = [&](Link& link) {
        if (!link.open) return;
        link.open = false;
        app->OnClose(link.id);
    };
    for (std::size_t k = 0; k < links.size(); ++k) open(k);

    const std::string_view input = fuzz::Text(data, size);
    std::size_t steps = 0;
    for (std::size_t at = 0; at < input.size() && steps < kSteps; ++steps) {
        const auto op = static_cast<unsigned char>(input[at++]);
        const std::size_t k = op % 3;
        const int action = op / 3 % 4;
        Link& link = links[k];
        if (action == 1) {
            close(link);
            open(k);
            continue;
        }
        if (action == 2) {
            io.restart();
            io.run_for(std::chrono::milliseconds(1));
            continue;
        }
        std::size_t length = 0;
        if (at + 2 <= input.size()) {
            length = static_cast<unsigned char>(input[at]) << 8 | static_cast<unsigned char>(input[at + 1]);
            at += 2;
        }
        length = std::min(length, input.size() - std::min(at, input.size()));
        const std::string_view bytes = input.substr(std::min(at, input.size()), length);
        at += length;
        if (!link.open) continue;
        const auto deliver = [&](std::string frame) { app->OnFrame(link.id, std::move(frame)); };
        const auto now = FrameIntake::Clock::now();
        std::optional<std::string> refused;
        if (link.channel == Channel::WebSocket)
            refused = link.intake->Take(std::string(bytes), action == 0, now, deliver);
        else
            refused =
                link.intake->Feed(action == 0 ? std::string(bytes) : FrameCodec::Encode(bytes), now, deliver);
        if (refused) close(link);
        Settle(io);
    }
    app->OnStopping();
    for (Link& link : links) close(link);
    Settle(io);
    for (SessionId id = 1; id < next; ++id) CheckSession(outbox.IsLoggedIn(id), outbox.Frames(id));
    CheckPictures(dataDir);
    app.reset();
    io.stop();
    return 0;
}
