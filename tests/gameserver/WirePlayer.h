#pragma once

#include "LoopbackClient.h"
#include "TableReplies.h"
#include "protocol/Json.h"
#include "protocol/Scrambling.h"
#include "protocol/TextFields.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace kerno {

// One client connection of a person: frames out, frames in (nothing once the connection ended).
class Wire {
public:
    virtual ~Wire() = default;
    virtual bool Send(const std::string& text) = 0;
    virtual std::optional<std::string> Read() = 0;
    // Ends the connection from this side, so that a waiting `Read` returns.
    virtual void Shutdown() = 0;
};

class TcpWire : public Wire {
public:
    explicit TcpWire(std::uint16_t port) : client(port) {}
    bool Send(const std::string& text) override { return client.Send(text); }
    // Waits through quiet moments until a frame comes or the connection ends.
    std::optional<std::string> Read() override {
        for (;;) {
            if (auto frame = client.Read()) return frame;
            if (client.Ended()) return std::nullopt;
        }
    }
    void Shutdown() override { client.Shutdown(); }

private:
    LoopbackClient client;
};

// A person's client over a real connection: a thread reads its frames, the test answers them as the
// table does; every message it received is kept. With `playsAuto` his seat stays on the table's Auto
// (robot play for him): switched on when he sits down, and again whenever the room says he plays.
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
    ~WirePlayer() {
        wire->Shutdown();
        reader.join();
    }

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
                answer(m);
            }
    }
    bool Saw(const std::function<bool(const MessageStruct&)>& pred) const {
        return std::any_of(received.begin(), received.end(), pred);
    }
    bool Saw(const std::string& code) const {
        return Saw([&](const MessageStruct& m) { return m.CodeMsg == code; });
    }

    int id = 0;
    int roomId = 0;
    bool playsAuto = false;
    std::vector<MessageStruct> received;

private:
    void answer(const MessageStruct& m) {
        if (m.CodeMsg == Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN)
            id = Json::JsonToPlayerData(Scrambling::XorDecrypt(m.x)).Id;
        if (m.CodeMsg == Consts::EV_LOBY_ROOM_JOINED) roomId = m.i1;
        for (MessageStruct& r : TableReplies(m, id, !playsAuto)) Send(r);
        const bool seated = m.CodeMsg == Consts::EV_LOBY_ROOM_JOINED;
        const bool playsHimself = m.CodeMsg == Consts::EV_PLAYER_AUTO && m.i1 == id && m.s1 == "Y";
        if (playsAuto && (seated || playsHimself)) {
            MessageStruct toggle;
            toggle.Dest = "S";
            toggle.CodeMsg = Consts::EV_PLAYER_AUTO;
            toggle.i1 = id;
            Send(toggle);
        }
    }

    std::unique_ptr<Wire> wire;
    std::mutex lock;
    std::deque<std::string> inbox;
    std::thread reader;
};

} // namespace kerno
