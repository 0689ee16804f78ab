/*
 * Plays numbered effects and spoken bids on three effect players and keeps the volume levels. The
 * constructor looks up the clip paths once, so playing only indexes into lists. Start applies the
 * stored sound level, and later calls of ChangeSoundLevel step it through a fixed cycle, passing
 * it to the store, the button and the players. Music shares the volume store but has its own
 * player.
 */
#include "base/SoundManager.h"

#include "base/I18n.h"
#include "base/Log.h"

#include <cmath>
#include <memory>
#include <sstream>

namespace kerno {

namespace {

constexpr int FirstBid = 2;
constexpr int LastBid = 13;
constexpr int LevelChangedEffect = 16;

// The clip file of a stem ("24"), WAV preferred; "" when there is none.
std::string FindClip(const std::filesystem::path& dir, const std::string& stem) {
    for (const char* ext : {".wav", ".ogg"}) {
        std::filesystem::path path = dir / (stem + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path.string();
    }
    return {};
}

// The file name is the index: "24.wav" fills entry 24, and numbers without a file stay empty,
// which play checks. At most three digits are accepted, which caps the list at 1000 entries and
// keeps stoul in range.
std::vector<std::string> LoadEffects(const std::filesystem::path& dir) {
    std::vector<std::string> clips;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string stem = entry.path().stem().string();
        if (stem.empty() || stem.find_first_not_of("0123456789") != std::string::npos || stem.size() > 3)
            continue;
        std::size_t n = std::stoul(stem);
        if (clips.size() <= n) clips.resize(n + 1);
        // 24.wav and 24.ogg lead to the same entry; FindClip prefers the WAV whichever is listed
        // first.
        if (clips[n].empty()) clips[n] = FindClip(dir, stem);
    }
    if (ec) Log::w("SoundManager: no effects in " + dir.string() + ": " + ec.message(), 5);
    return clips;
}

std::vector<std::string> LoadBids(const std::filesystem::path& dir) {
    std::vector<std::string> clips;
    // A missing clip still adds an empty path, so the entry of a bid stays bid - FirstBid.
    for (int bid = FirstBid; bid <= LastBid; ++bid) clips.push_back(FindClip(dir, std::to_string(bid)));
    return clips;
}

// Stored levels may not come back bit for bit, so they are compared with a tolerance.
bool Same(float a, float b) {
    return std::fabs(a - b) < 0.001f;
}

// The cycle is 1, 0.5, 0.2, 0 and back to 1. A level outside these steps, such as 0.7, goes to 1.
float NextLevel(float level) {
    if (Same(level, 1.0f)) return 0.5f;
    if (Same(level, 0.5f)) return 0.2f;
    if (Same(level, 0.2f)) return 0.0f;
    return 1.0f;
}

float ButtonOpacity(float level) {
    if (level >= 1.0f - 0.001f) return 1.0f;
    if (level >= 0.5f - 0.001f) return 0.75f;
    if (level >= 0.2f - 0.001f) return 0.5f;
    return 0.3f;
}

} // namespace

// Each getter and setter pair shares one float through a shared_ptr, so copies of the store still
// see the same value, which lives as long as any of them.
SoundManager::VolumeStore SoundManager::InMemoryVolumes() {
    auto sounds = std::make_shared<float>(0.5f);
    auto music = std::make_shared<float>(0.5f);
    return {[sounds] { return *sounds; }, [sounds](float v) { *sounds = v; }, [music] { return *music; },
            [music](float v) { *music = v; }};
}

SoundManager::SoundManager(AudioPlayer* music, AudioPlayer* fx1, AudioPlayer* fx2, AudioPlayer* fx3,
                           const std::filesystem::path& soundsDir)
    : audioSrc(music), FSXSource(fx1), FSXSource2(fx2), FSXSource3(fx3), clip(LoadEffects(soundsDir / "fx")),
      BidClipEn(LoadBids(soundsDir / "bids" / "en")), BidClipFr(LoadBids(soundsDir / "bids" / "fr")),
      BidClipAr(LoadBids(soundsDir / "bids" / "ar")) {
    Instance = this;
}

SoundManager::~SoundManager() {
    // A newer manager may have been created before this one ends; its registration must stay.
    if (Instance == this) Instance = nullptr;
}

void SoundManager::Start() {
    ChangeSoundLevel(true);
}

float SoundManager::play(int n) {
    if (!isLastEvent() && !alwaysPlays()) return 0;
    // The negative test comes first because the cast would turn -1 into a huge index.
    if (n < 0 || static_cast<std::size_t>(n) >= clip.size() || clip[n].empty()) {
        Log::w("SoundManager: no clip for effect " + std::to_string(n), 5);
        return 0;
    }
    const std::string& path = clip[n];
    // The first two players are used only when idle. If neither takes the clip, the third plays
    // it, cutting off what it was playing. The result is the clip's length in seconds, or 0 when
    // nothing was started.
    for (AudioPlayer* player : {FSXSource, FSXSource2})
        if (player != nullptr && !player->IsPlaying() && player->Play(path, false))
            return player->ClipLength(path);
    if (FSXSource3 != nullptr && FSXSource3->Play(path, false)) return FSXSource3->ClipLength(path);
    return 0;
}

// Languages other than Arabic and French use the English clips. Bid 5 is entry 3, as the lists
// start at 2. It always takes the first effect player, replacing its current sound.
void SoundManager::PlayBid(int n) {
    if (!isLastEvent()) return;
    std::string lang = I18n::language;
    for (char& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::vector<std::string>& clips = lang == "ar" ? BidClipAr : lang == "fr" ? BidClipFr : BidClipEn;
    int entry = n - FirstBid;
    if (entry < 0 || static_cast<std::size_t>(entry) >= clips.size() || clips[entry].empty()) {
        Log::w("SoundManager: no spoken bid " + std::to_string(n) + " for " + lang, 5);
        return;
    }
    if (FSXSource != nullptr) FSXSource->Play(clips[entry], false);
}

// With init the stored level is applied unchanged; otherwise it moves one step. Calls with init
// count too: from 0, the eighth call shows the info panel if it is a press, and the next call
// hides it.
void SoundManager::ChangeSoundLevel(bool init) {
    ++ShowDebugInfoCount;
    if (!init && ShowDebugInfoCount >= 8) {
        isInfoPanelShow = true;
        ShowDebugInfoCount = 0;
    } else {
        isInfoPanelShow = false;
    }

    float level = volumes.GetSoundsVolume();
    if (!init) level = NextLevel(level);
    volumes.SetSoundsVolume(level);

    // Rounding gives the button whole tenths: 0.2 becomes "2" and 1 becomes "10".
    if (SoundButton)
        SoundButton(std::to_string(static_cast<int>(std::lround(level * 10))), ButtonOpacity(level));
    // Set before the effect plays, so the player hears the new level.
    ApplyEffectsVolume(level);
    play(LevelChangedEffect);
}

void SoundManager::SetMusicVolume(float v) {
    volumes.SetMusicVolume(v);
    if (audioSrc != nullptr) audioSrc->SetVolume(v);
}

void SoundManager::SetSoundsVolume(float v) {
    std::ostringstream text;
    text << "SetMusicVolume V=" << v;
    Log::w(text.str(), 1);
    volumes.SetSoundsVolume(v);
    ApplyEffectsVolume(v);
}

void SoundManager::ApplyEffectsVolume(float v) {
    for (AudioPlayer* player : {FSXSource, FSXSource2, FSXSource3})
        if (player != nullptr) player->SetVolume(v);
}

} // namespace kerno
