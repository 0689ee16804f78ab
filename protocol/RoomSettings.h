#pragma once

#include "protocol/GameType.h"

#include <cstdint>
#include <optional>

namespace kerno {

// Everything one room reads, handed to it when it is made: the room copies it and never looks at a
// process-wide setting, so rooms of every game type and mode run side by side.
struct RoomSettings {
    enum class Mode { Single, Online };

    Mode mode = Mode::Single;
    GameType game;

    // Seconds a turn, a robot's move, a trick's end and the pause between hands take.
    float PlayDelay = 7;
    float BidDelay = 10;
    float AutoDelay = 0.1f;
    float TrickEndDelay = 1.5f;
    float NewHandDelay = 5;

    // Online: seconds a departed person's seat is held for him.
    float SeatHoldSeconds = 180;
    // Online: seconds an unstarted room waits for its master's start before starting by itself.
    float StartWaitLimit = 120;
    // Seconds a pause lasts at most before the room continues by itself; 0: no limit.
    float PauseLimit = 60;
    // Seconds between two resends ("GARM") one seat may have; earlier asks are refused.
    float ResendInterval = 2;
    // Seconds between two table messages (emoji, stock text, chat) from one seat.
    float ChatInterval = 1;

    // The room's own generator seed. Unset: online rooms seed from the operating system, single
    // mode rooms draw from the thread's generator (what `kerno --seed` replays).
    std::optional<std::uint64_t> seed;

    bool isOnline() const { return mode == Mode::Online; }

    // The timings the single-mode table uses today (DataManager's, read once).
    static RoomSettings Single(GameType game);
    // A server's room with the default online rules.
    static RoomSettings Online(GameType game);
};

} // namespace kerno
