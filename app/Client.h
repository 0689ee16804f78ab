#pragma once

#include "app/ClientCore.h"
#include "base/SoundManager.h"
#include "platform/sdl/FontLibrary.h"

#include <future>
#include <memory>

namespace kerno {

class SdlRenderer;

// The kerno program: the frame loop in a window or, headless, on a simulated clock (screenshots).
class Client : public ClientCore {
public:
    explicit Client(CommandLine options);
    // The process exit code.
    int Run();

    // The renderer asked for: --renderer, else KERNO_RENDERER, else the stored "Renderer", else software.
    std::string ChosenRenderer() const;

private:
    int RunWindow();
    int RunHeadless();
    // --headless --single GAME --autoplay: a whole game on the simulated clock (Autoplay.cpp).
    int RunAutoplay();
    void Shown(Scene& shown) override;
    void Mark(const std::string& what) const;
    void Use(SdlRenderer* drawing);

    FontLibrary fonts;
    std::future<bool> fontsReady;
    SdlRenderer* output = nullptr;        // where the scenes are drawn and their text measured
    std::unique_ptr<SoundManager> sounds; // once the audio device is open (window only)
};

} // namespace kerno
