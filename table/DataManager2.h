#pragma once

#include "base/SoundManager.h"
#include "table/KeyValueStore.h"
#include "ui/Geometry.h"

namespace kerno {

// Device-local settings and wallet: difficulty, wallet amount, background, volumes and the local score
// total of each game, kept in the key-value store. Each value has a cached copy of the same name.
class DataManager2 {
public:
    static inline int PlayLevel = 1;
    static inline int CashMoney = 20;
    static inline int BackgroundId = 0; // 0: not read yet
    static inline float MusicVolume = 0.5f;
    static inline float SoundsVolume = 0.5f;
    // Seconds a person has for a card or a bid at a single-mode table; 0: no limit.
    static constexpr int TurnTimerChoices[] = {0, 15, 30, 60};
    static constexpr int DefaultTurnTimer = 30;

    // Keeps the values in this store (the application's, a test's) from now on, forgets the cached
    // copies and gives the sound manager its levels from here.
    static void SetStore(KeyValueStore& store);
    static KeyValueStore& Store();

    static void SetPlayLevel(int v);
    static int GetPlayLevel();
    static int GetTurnTimer();
    static void SetTurnTimer(int seconds);
    // The choice after the stored one, round the list (the Options button steps through them).
    static int NextTurnTimer();
    static int GetCashMoney();
    static void SetCashMoney(int v);
    static int GetBackgroundId();
    static void SetBackgroundId(int v);
    static float GetMusicVolume();
    static void SetMusicVolume(float v);
    static float GetSoundsVolume();
    static void SetSoundsVolume(float v);
    // Adds v to the stored total of the game being played (DataManager::typeGame).
    static void SetLeaderbordScore(int v);

    // Colour number n of the floating texts; white for an unknown number.
    static Color GetColor(int n);
    // The sound manager's volume levels, kept here.
    static SoundManager::VolumeStore VolumeStore();
};

} // namespace kerno
