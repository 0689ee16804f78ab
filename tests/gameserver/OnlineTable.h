#pragma once

#include "ScriptedPlayer.h"

#include <memory>

namespace kerno {

// Two people at one online room of a game type, robots on the two other seats: the first creates the
// room from his lobby, the second finds it in his lobby's list and takes seat 2.
class OnlineTable {
public:
    OnlineTable(ServerHarness& h, int gameType, const std::array<std::string, 2>& names = {"Nadia", "Samir"})
        : h(h), gameType(gameType) {
        first = enter(names[0]);
        second = enter(names[1]);
        first->Send("L", Consts::EV_LOBY_PLAYER_ASK_TO_CREATE_ROOM,
                    [&](MessageStruct& m) { m.i1 = gameType; });
        h.RunUntil([&] {
            first->Poll();
            return first->roomId != 0;
        });
        roomId = first->roomId;
        second->Send("L", Consts::EV_LOBY_PLAYER_ASK_TO_JOIN_ROOM, [&](MessageStruct& m) {
            m.i1 = second->id;
            m.i2 = roomId;
            m.i3 = 2;
        });
        h.RunUntil([&] {
            Poll();
            return second->roomId != 0;
        });
    }

    // The master starts the game.
    void Start() {
        first->Send("S", Consts::EV_START_GAME, [](MessageStruct& m) { m.PlayerTarget = -99; });
    }
    void Poll() {
        first->Poll();
        second->Poll();
    }
    bool RunUntilGameOver(std::chrono::milliseconds limit = std::chrono::seconds(300)) {
        return h.RunUntil(
            [&] {
                Poll();
                for (const auto& g : h.Games())
                    if (!g.endedAt.empty()) return true;
                return false;
            },
            limit);
    }

    std::unique_ptr<ScriptedPlayer> enter(const std::string& nickname) {
        SessionId session = 0;
        const int id = h.NewPerson(session, nickname);
        auto person = std::make_unique<ScriptedPlayer>(h, session, id);
        person->Send("F", Consts::EV_PROFILE_SCENE_NAME, [](MessageStruct& m) { m.s1 = "Lobby"; });
        person->Send("L", Consts::EV_LOBY_PLAYER_ASK_AVAILABLE_ROOMS,
                     [&](MessageStruct& m) { m.i1 = gameType; });
        return person;
    }

    ServerHarness& h;
    int gameType;
    int roomId = 0;
    std::unique_ptr<ScriptedPlayer> first;
    std::unique_ptr<ScriptedPlayer> second;
};

} // namespace kerno
