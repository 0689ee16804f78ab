/*
 * Fills a table of SDL_mixer function pointers from the shared library at run time. Get runs Load
 * on its first call and returns the same result ever after, a failure included, so callers must be
 * ready for null.
 */
#include "platform/sdl/MixerLibrary.h"

#include "base/Log.h"
#include "platform/RuntimeLibrary.h"

#include <string>

namespace kerno {

namespace {

template <class F> bool Bind(void* object, F& slot, const char* name) {
    return RuntimeLibrary::Bind(object, slot, name, "Audio: SDL_mixer");
}

// The table is handed out only when complete. The library handle is not kept on success, so the
// library stays loaded until the process ends.
MixerLibrary* Load() {
    static MixerLibrary mix;
    std::string error;
    void* object = RuntimeLibrary::Open("libSDL2_mixer-2.0.so.0", error);
    if (!object) {
        Log::w("Audio: SDL_mixer not found: " + error, 5);
        return nullptr;
    }
    // The list is built in full before AllBound looks at it, so one missing function does not stop
    // the others from being looked up.
    if (RuntimeLibrary::AllBound(
            object,
            {Bind(object, mix.OpenAudio, "Mix_OpenAudio"), Bind(object, mix.CloseAudio, "Mix_CloseAudio"),
             Bind(object, mix.AllocateChannels, "Mix_AllocateChannels"),
             Bind(object, mix.QuerySpec, "Mix_QuerySpec"), Bind(object, mix.LoadWAV_RW, "Mix_LoadWAV_RW"),
             Bind(object, mix.FreeChunk, "Mix_FreeChunk"),
             Bind(object, mix.PlayChannelTimed, "Mix_PlayChannelTimed"),
             Bind(object, mix.HaltChannel, "Mix_HaltChannel"), Bind(object, mix.Volume, "Mix_Volume"),
             Bind(object, mix.Playing, "Mix_Playing"), Bind(object, mix.LoadMUS, "Mix_LoadMUS"),
             Bind(object, mix.FreeMusic, "Mix_FreeMusic"), Bind(object, mix.PlayMusic, "Mix_PlayMusic"),
             Bind(object, mix.HaltMusic, "Mix_HaltMusic"), Bind(object, mix.VolumeMusic, "Mix_VolumeMusic"),
             Bind(object, mix.PlayingMusic, "Mix_PlayingMusic"),
             Bind(object, mix.MusicDuration, "Mix_MusicDuration")}))
        return &mix;
    return nullptr;
}

} // namespace

const MixerLibrary* MixerLibrary::Get() {
    // C++ initialises a local static once, even when several threads arrive together.
    static const MixerLibrary* loaded = Load();
    return loaded;
}

} // namespace kerno
