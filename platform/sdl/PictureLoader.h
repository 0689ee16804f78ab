#pragma once

#include <SDL.h>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace kerno {

class SdlRenderer;

// Decodes a screen's pictures on worker threads while the window opens, so that the first frame does
// not wait for them one after the other.
class PictureLoader {
public:
    // Starts decoding the pictures (names as the renderer resolves them) found under root.
    PictureLoader(const std::filesystem::path& root, std::vector<std::string> names);
    ~PictureLoader();
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // Waits for the decoding and gives the pictures to the renderer; missing ones are left to it.
    void HandTo(SdlRenderer& renderer);

private:
    struct Picture {
        std::string name;
        std::future<SDL_Surface*> surface; // one worker each; null when unreadable
    };
    std::vector<Picture> work;
};

} // namespace kerno
