#include "protocol/RoomSettings.h"

#include "protocol/DataManager.h"

namespace kerno {

RoomSettings RoomSettings::Single(GameType game) {
    RoomSettings s;
    s.game = game;
    s.PlayDelay = DataManager::PlayDelay;
    s.BidDelay = DataManager::BidDelay;
    s.AutoDelay = DataManager::AutoDelay;
    s.TrickEndDelay = DataManager::TrickEndDelay;
    s.NewHandDelay = DataManager::NewHandDelay;
    // Alone against robots, a pause lasts as long as the player likes.
    s.PauseLimit = 0;
    return s;
}

RoomSettings RoomSettings::Online(GameType game) {
    RoomSettings s;
    s.mode = Mode::Online;
    s.game = game;
    return s;
}

} // namespace kerno
