/*
 * Keeps the player's settings, money, level and scores in a key-value store, with a static copy of
 * some of them. Setters write the copy and the store together, while most getters read the store
 * again and refresh the copy. The background number is the exception, answered from its copy once
 * that is 1 or more. SetStore replaces the store and resets these copies, so it belongs before the
 * first use.
 */
#include "table/DataManager2.h"

#include "base/Log.h"
#include "protocol/DataManager.h"
#include "table/PrefsStore.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace kerno {

namespace {

KeyValueStore* store = nullptr;

constexpr const char* kPlayLevel = "PlayLevel";
constexpr const char* kCashMoney = "CashMoney";
constexpr const char* kBackgroundId = "Background-Id";
constexpr const char* kMusicVolume = "MusicVolume";
constexpr const char* kSoundsVolume = "SoundsVolume";
constexpr const char* kTurnTimer = "TurnTimer";

} // namespace

void DataManager2::SetStore(KeyValueStore& s) {
    // Only the address is kept, so the store must outlive its use here.
    store = &s;
    PlayLevel = 1;
    CashMoney = 20;
    // 0 marks the number as not loaded, which makes GetBackgroundId read the new store.
    BackgroundId = 0;
    MusicVolume = SoundsVolume = 0.5f;
    // Gives the sound code the volume functions below, so its settings come from this store too.
    SoundManager::volumes = VolumeStore();
}

KeyValueStore& DataManager2::Store() {
    // Without SetStore the shared preferences are used.
    return store ? *store : PrefsStore::Shared();
}

void DataManager2::SetPlayLevel(int v) {
    Log::w("SetPlayLevel " + std::to_string(v));
    PlayLevel = v;
    Store().SetInt(kPlayLevel, v);
}

int DataManager2::GetPlayLevel() {
    return PlayLevel = Store().GetInt(kPlayLevel, 1);
}

// A stored value that is none of the choices (an older build, a hand edit) gives the default.
int DataManager2::GetTurnTimer() {
    const int v = Store().GetInt(kTurnTimer, DefaultTurnTimer);
    return std::find(std::begin(TurnTimerChoices), std::end(TurnTimerChoices), v) !=
                   std::end(TurnTimerChoices)
               ? v
               : DefaultTurnTimer;
}

void DataManager2::SetTurnTimer(int seconds) {
    // The value is not checked here; one outside TurnTimerChoices would be read back as the
    // default.
    Store().SetInt(kTurnTimer, seconds);
}

int DataManager2::NextTurnTimer() {
    // Relies on DefaultTurnTimer being one of the choices: GetTurnTimer then returns a listed
    // value and the search cannot reach the end. After the last choice the first follows.
    const auto at = std::find(std::begin(TurnTimerChoices), std::end(TurnTimerChoices), GetTurnTimer());
    const auto next = at + 1 == std::end(TurnTimerChoices) ? std::begin(TurnTimerChoices) : at + 1;
    SetTurnTimer(*next);
    return *next;
}

int DataManager2::GetCashMoney() {
    return CashMoney = Store().GetInt(kCashMoney, 20);
}

void DataManager2::SetCashMoney(int v) {
    CashMoney = v;
    Store().SetInt(kCashMoney, v);
}

int DataManager2::GetBackgroundId() {
    if (BackgroundId >= 1) return BackgroundId;
    // A stored 0 or negative number becomes 1, as Backgrounds uses the number minus 1 as an index.
    return BackgroundId = std::max(1, Store().GetInt(kBackgroundId, 1));
}

void DataManager2::SetBackgroundId(int v) {
    BackgroundId = v;
    Store().SetInt(kBackgroundId, v);
}

float DataManager2::GetMusicVolume() {
    // Half volume until something has been stored.
    return MusicVolume = Store().GetFloat(kMusicVolume, 0.5f);
}

void DataManager2::SetMusicVolume(float v) {
    MusicVolume = v;
    Store().SetFloat(kMusicVolume, v);
}

float DataManager2::GetSoundsVolume() {
    return SoundsVolume = Store().GetFloat(kSoundsVolume, 0.5f);
}

void DataManager2::SetSoundsVolume(float v) {
    SoundsVolume = v;
    Store().SetFloat(kSoundsVolume, v);
}

void DataManager2::SetLeaderbordScore(int v) {
    int type = DataManager::typeGame;
    // The game type is an index into gameNames, which gives the key, so one without a name has
    // nowhere to store its score.
    if (type < 0 || type >= int(DataManager::gameNames.size())) {
        Log::w("SetLeaderbordScore: no game " + std::to_string(type), 5);
        return;
    }
    std::string key = DataManager::gameNames[type] + "-Score";
    int old = Store().GetInt(key, 0);
    // The argument is added to the game's total and does not replace it: 120 stored and 15 given
    // make 135.
    int now = old + v;
    Store().SetInt(key, now);
    Log::w("SetLeaderbordScore Latscore was " + std::to_string(old) + "  Added score:" + std::to_string(v) +
           "   New score:" + std::to_string(now));
}

Color DataManager2::GetColor(int n) {
    static const std::array<Color, 7> colors{{
        {0, 1, 1, 1},
        {1, 0, 1, 1},
        {0, 1, 0, 1},
        {0, 0, 1, 1},
        {1, 0, 0, 1},
        {1, 235.f / 255, 4.f / 255, 1},
        {0.5f, 0.5f, 0.5f, 1},
    }};
    // Colours are numbered from 1 to 7; any other number gives a default Color.
    return n >= 1 && n <= 7 ? colors[n - 1] : Color{};
}

SoundManager::VolumeStore DataManager2::VolumeStore() {
    // The order matters: sounds come first, then music, each as getter and setter. Both pairs have
    // the same types, so a swap would still compile.
    return {GetSoundsVolume, SetSoundsVolume, GetMusicVolume, SetMusicVolume};
}

} // namespace kerno
