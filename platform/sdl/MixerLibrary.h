#pragma once

#include <SDL_mixer.h>

namespace kerno {

// SDL_mixer, opened at run time rather than linked: its codecs pull in some forty libraries whose
// loading would delay the first frame. Only the functions the audio players use.
struct MixerLibrary {
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_QuerySpec) QuerySpec;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_Volume) Volume;
    decltype(&Mix_Playing) Playing;
    decltype(&Mix_LoadMUS) LoadMUS;
    decltype(&Mix_FreeMusic) FreeMusic;
    decltype(&Mix_PlayMusic) PlayMusic;
    decltype(&Mix_HaltMusic) HaltMusic;
    decltype(&Mix_VolumeMusic) VolumeMusic;
    decltype(&Mix_PlayingMusic) PlayingMusic;
    decltype(&Mix_MusicDuration) MusicDuration;

    // The library, opened on first use; nullptr (logged once) when it or one of its functions is missing.
    static const MixerLibrary* Get();
};

} // namespace kerno
