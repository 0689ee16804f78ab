#pragma once

#include "base/AudioPlayer.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kerno {

// The scene's sound effects: one music player and three effect players, so that up to three effects
// overlap, the spoken bids and the sound-level button. Clips are files named by number under the sounds
// folder: "fx/<n>.wav" and "bids/<en|fr|ar>/<bid>.wav".
class SoundManager {
public:
    // Where the two levels are kept. The settings store plugs its own functions in; until then they
    // live in memory, starting at 0.5 like the store's defaults.
    struct VolumeStore {
        std::function<float()> GetSoundsVolume;
        std::function<void(float)> SetSoundsVolume;
        std::function<float()> GetMusicVolume;
        std::function<void(float)> SetMusicVolume;
    };
    static VolumeStore InMemoryVolumes();

    static inline SoundManager* Instance = nullptr;
    static inline VolumeStore volumes = InMemoryVolumes();
    // False while the table replays a backlog of messages: effects and bids stay silent then.
    static inline std::function<bool()> isLastEvent = [] { return true; };
    // True when effects play even during a backlog (the Uno table).
    static inline std::function<bool()> alwaysPlays = [] { return false; };
    // Presses of the sound button; the eighth opens the information panel of the menu.
    static inline int ShowDebugInfoCount = 0;
    static inline bool isInfoPanelShow = false;

    AudioPlayer* audioSrc = nullptr;
    AudioPlayer* FSXSource = nullptr;
    AudioPlayer* FSXSource2 = nullptr;
    AudioPlayer* FSXSource3 = nullptr;
    // Clip paths by effect number ("" where there is none); bid lists: entry k speaks the bid k + 2.
    std::vector<std::string> clip;
    std::vector<std::string> BidClipEn, BidClipFr, BidClipAr;
    // The sound-level button, when the scene has one: shows the label and the image's opacity.
    std::function<void(const std::string& label, float opacity)> SoundButton;

    // The players belong to the scene and outlive the manager; any of them may be missing.
    SoundManager(AudioPlayer* music, AudioPlayer* fx1, AudioPlayer* fx2, AudioPlayer* fx3,
                 const std::filesystem::path& soundsDir = "assets/sounds");
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Scene start: applies the stored effect level.
    void Start();
    // Plays effect n on the first idle effect player (the third when all are busy); its length in seconds.
    float play(int n);
    // Speaks bid n (2–13) in the chosen language (Arabic, French, else English).
    void PlayBid(int n);
    // Applies the stored effect level, or with init false steps it 1 → 0.5 → 0.2 → 0 → 1.
    void ChangeSoundLevel(bool init);
    void SetMusicVolume(float v);
    void SetSoundsVolume(float v);

private:
    void ApplyEffectsVolume(float v);
};

} // namespace kerno
