#pragma once

#include "protocol/Consts.h"
#include "protocol/MessageStruct.h"
#include "rules/CardGameRules52.h"
#include "server/SrvRoom.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kerno {

// A room with its own seed, its own clock and a record of everything it delivered.
class RoomDriver {
public:
    struct Delivered {
        MessageStruct message;
        std::string text;
        std::string dest;
    };

    std::vector<Delivered> delivered;
    // What the people's tables were sent, projected for their seats.
    struct SeatDelivered {
        int seat;
        int userId;
        std::string text;
        std::string dest;
    };
    std::vector<SeatDelivered> seatDelivered;
    // Called for every delivered message, while the room is still in the state that sent it.
    std::function<void(const Delivered&)> onMessage;
    std::unique_ptr<SrvRoom> room;
    std::uint64_t digest = 14695981039346656037ULL;

    RoomDriver(int typeGame, std::uint64_t seed, std::array<int, 4> ids = {-1, -2, -3, -4}) {
        CardGameRules52::Seed(seed);
        room = std::make_unique<SrvRoom>(RoomSettings::Single(*GameType::FromNumber(typeGame)));
        room->SetRecordDelivery([this](const std::string& text, const std::string& dest) {
            Delivered d{MessageStruct{}, text, dest};
            d.message.DeSerialize(text);
            for (char c : text + dest) digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
            delivered.push_back(d);
            if (onMessage) onMessage(delivered.back());
        });
        room->SetSeatDelivery([this](int seat, int userId, const std::string& text, const std::string& dest) {
            seatDelivered.push_back({seat, userId, text, dest});
        });
        room->init();
        room->SetPlayerId(ids[0], ids[1], ids[2], ids[3], "P1", "P2", "P3", "P4");
    }

    RoomDriver(const RoomDriver&) = delete;
    RoomDriver& operator=(const RoomDriver&) = delete;

    void Start() { room->StartGame(); }

    int ids(int seat) const { return room->getPlayerId(seat); }

    // One message from the table of the person with this id, as the router hands it to the room (a
    // robot's or a stranger's id names no person's seat).
    SrvRoom::Intake Send(const std::string& code, int sender,
                         const std::function<void(MessageStruct&)>& fill = {}) {
        MessageStruct m;
        m.Dest = "S";
        m.CodeMsg = code;
        m.PlayerSender = sender;
        m.PlayerTarget = -99;
        if (fill) fill(m);
        return room->ReceiveFrom(room->SeatOf(sender), m.Serialize());
    }

    // Moves the room's clock to its next step and runs it.
    void Step() { room->DoEvents(room->TimeToNextStep() + 0.001f); }

    // Steps until a message with this code has been delivered (true), or gives up after maxSteps.
    bool StepUntil(const std::string& code, int maxSteps = 2000) {
        const std::size_t from = delivered.size();
        for (int i = 0; i < maxSteps; ++i) {
            Step();
            for (std::size_t k = from; k < delivered.size(); ++k)
                if (delivered[k].message.CodeMsg == code) return true;
        }
        return false;
    }

    // Steps until the room is in this state (true), or gives up after maxSteps.
    bool StepUntilStatus(SrvRoom::Status status, int maxSteps = 2000) {
        for (int i = 0; i < maxSteps && room->status != status; ++i) Step();
        return room->status == status;
    }

    const MessageStruct* Last(const std::string& code) const {
        for (auto it = delivered.rbegin(); it != delivered.rend(); ++it)
            if (it->message.CodeMsg == code) return &it->message;
        return nullptr;
    }

    int Count(const std::string& code) const {
        int n = 0;
        for (const Delivered& d : delivered) n += d.message.CodeMsg == code;
        return n;
    }
};

} // namespace kerno
