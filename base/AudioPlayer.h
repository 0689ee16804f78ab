#pragma once

#include <string>

namespace kerno {

// One audio channel of the platform (music or one effect player). Failures are false, never fatal.
class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;
    // Starts the clip (a file path), replacing what the channel was playing.
    virtual bool Play(const std::string& clipPath, bool loop) = 0;
    virtual void Stop() = 0;
    // 0 (silent) to 1.
    virtual void SetVolume(float volume) = 0;
    virtual bool IsPlaying() const = 0;
    // Length of a clip in seconds, 0 when it cannot be read.
    virtual float ClipLength(const std::string& clipPath) = 0;
};

} // namespace kerno
