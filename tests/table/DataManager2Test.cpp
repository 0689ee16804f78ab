/*
 * Checks that the player's settings, money, score totals and sound levels are kept in the
 * preferences and come back after a restart. Values go in through DataManager2 or SoundManager and
 * are read back after Restart, or looked up in Prefs by key. Since these classes keep static
 * state, the fixture resets it before and after each test.
 */
#include "table/DataManager2.h"

#include "platform/Prefs.h"
#include "protocol/DataManager.h"
#include "table/PrefsStore.h"
#include "tests/base/LogCapture.h"
#include "tests/base/TempDataDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace kerno {
namespace {

class DataManager2Test : public ::testing::Test {
protected:
    // Declared in the fixture so that it exists before the constructor body touches Prefs and is
    // removed only after the destructor body has run.
    TempDataDir data;
    DataManager2Test() {
        Prefs::Reset();
        DataManager2::SetStore(PrefsStore::Shared());
    }
    // Puts back what outlives the test: the game number some tests change, and sound volumes held
    // in memory, so that later tests do not work on the preferences.
    ~DataManager2Test() override {
        Prefs::Reset();
        DataManager::typeGame = 6;
        SoundManager::volumes = SoundManager::InMemoryVolumes();
    }
    // As after a restart of the application: nothing cached, the file read again.
    void Restart() {
        // Only the copy in memory is dropped; values set before a restart are still read back
        // after it.
        Prefs::Reset();
        DataManager2::SetStore(PrefsStore::Shared());
    }
};

// The defaults are given without being written, so a missing key still means the player never
// chose a value.
TEST_F(DataManager2Test, AFreshDeviceGivesTheDefaults) {
    EXPECT_EQ(DataManager2::GetPlayLevel(), 1);
    EXPECT_EQ(DataManager2::GetCashMoney(), 20);
    EXPECT_EQ(DataManager2::GetBackgroundId(), 1);
    EXPECT_FLOAT_EQ(DataManager2::GetMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(DataManager2::GetSoundsVolume(), 0.5f);
    EXPECT_FALSE(Prefs::HasKey("CashMoney")) << "reading stores nothing";
}

// The key names are part of what is checked: with a renamed key, values already saved on a device
// would no longer be found.
TEST_F(DataManager2Test, ValuesSurviveARestartUnderTheirKeys) {
    LogCapture log;
    DataManager2::SetPlayLevel(3);
    DataManager2::SetCashMoney(145);
    DataManager2::SetBackgroundId(2);
    DataManager2::SetMusicVolume(0.2f);
    DataManager2::SetSoundsVolume(0);
    EXPECT_TRUE(log.Contains("SetPlayLevel 3"));
    EXPECT_EQ(DataManager2::CashMoney, 145);
    Restart();
    EXPECT_EQ(DataManager2::GetPlayLevel(), 3);
    EXPECT_EQ(DataManager2::GetCashMoney(), 145);
    EXPECT_EQ(DataManager2::GetBackgroundId(), 2);
    EXPECT_FLOAT_EQ(DataManager2::GetMusicVolume(), 0.2f);
    EXPECT_FLOAT_EQ(DataManager2::GetSoundsVolume(), 0);
    for (const char* key : {"PlayLevel", "CashMoney", "Background-Id", "MusicVolume", "SoundsVolume"})
        EXPECT_TRUE(Prefs::HasKey(key)) << key;
}

// The restart after storing 0 makes the getter read the preferences, where 0 becomes 1. Once 3 is
// set, a direct write of 2 goes unnoticed.
TEST_F(DataManager2Test, BackgroundNumberIsNeverBelowOneAndTheCachedOneWins) {
    Prefs::SetInt("Background-Id", 0);
    Restart();
    EXPECT_EQ(DataManager2::GetBackgroundId(), 1);
    DataManager2::SetBackgroundId(3);
    Prefs::SetInt("Background-Id", 2); // changed behind its back: the cached value stays
    EXPECT_EQ(DataManager2::GetBackgroundId(), 3);
}

// The game number picks the key, so 31 + 12 gives 43 for one game and the 5 stays apart. The
// fallback of -1 tells a missing total from a total of zero.
TEST_F(DataManager2Test, LocalScoreTotalAddsUpPerGame) {
    LogCapture log;
    DataManager::typeGame = 1;
    DataManager2::SetLeaderbordScore(31);
    DataManager2::SetLeaderbordScore(12);
    DataManager::typeGame = 0;
    DataManager2::SetLeaderbordScore(5);
    EXPECT_EQ(Prefs::GetInt("Tarneeb-Score", -1), 43);
    EXPECT_EQ(Prefs::GetInt("400-Score", -1), 5);
    EXPECT_TRUE(log.Contains("SetLeaderbordScore Latscore was 31  Added score:12   New score:43"));
}

// Numbers 1 to 7 have colours of their own; 0 and 8, just outside, both fall back to white.
TEST_F(DataManager2Test, ColourTable) {
    const std::vector<std::pair<int, Color>> cases{
        {1, {0, 1, 1, 1}},          {2, {1, 0, 1, 1}}, {3, {0, 1, 0, 1}},
        {4, {0, 0, 1, 1}},          {5, {1, 0, 0, 1}}, {6, {1, 235.f / 255, 4.f / 255, 1}},
        {7, {0.5f, 0.5f, 0.5f, 1}}, {0, {1, 1, 1, 1}}, {8, {1, 1, 1, 1}},
    };
    for (auto& [n, c] : cases) EXPECT_EQ(DataManager2::GetColor(n), c) << n;
}

// The sound level starts from the default of a fresh device. Reading both levels after a restart
// shows that SoundManager's changes reached the store and not just its own memory.
TEST_F(DataManager2Test, SoundLevelsGoThroughTheStore) {
    SoundManager sound(nullptr, nullptr, nullptr, nullptr);
    sound.SetMusicVolume(0.3f);
    sound.ChangeSoundLevel(false); // 0.5 → 0.2
    Restart();
    EXPECT_FLOAT_EQ(DataManager2::GetMusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(DataManager2::GetSoundsVolume(), 0.2f);
}

} // namespace
} // namespace kerno
