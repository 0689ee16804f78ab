/*
 * Runs the desktop program: Run prepares the core, starts loading the fonts on another thread and
 * picks one of three loops. Each loop waits for the fonts, makes its renderer current through Use
 * and advances the scenes with Step. A window steps by the real time elapsed, the loops without
 * one by simulated frames. `output` only borrows a renderer that belongs to the loop's own canvas
 * or window, so the loops here call Use(nullptr) before that object goes away.
 */
#include "app/Client.h"

#include "app/FrameTimes.h"
#include "app/MenuScenes.h"
#include "base/Log.h"
#include "base/SoundManager.h"
#include "platform/PictureFiles.h"
#include "platform/Prefs.h"
#include "platform/sdl/Desktop.h"
#include "platform/sdl/MixerAudio.h"
#include "platform/sdl/PictureLoader.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/soft/SoftCanvas.h"
#include "ui/Image.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>

namespace kerno {

namespace {

long long MonotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Every picture the tree shows, for decoding ahead.
void CollectPictures(const Node& n, std::vector<std::string>& names) {
    if (n.image && !n.image->sprite.empty()) names.push_back(n.image->sprite);
    for (const auto& child : n.Children()) CollectPictures(*child, names);
}

} // namespace

// Quitting posts an SDL_QUIT event instead of ending the process, so the frame loop leaves by its
// normal way and its clean-up still runs.
Client::Client(CommandLine o)
    : ClientCore(std::move(o), [] {
          SDL_Event quit{};
          quit.type = SDL_QUIT;
          SDL_PushEvent(&quit);
      }) {}

// A KERNO_RENDERER that is set but empty counts as not set, and the stored choice applies.
std::string Client::ChosenRenderer() const {
    if (!options.renderer.empty()) return options.renderer;
    if (const char* env = std::getenv("KERNO_RENDERER"); env && *env) return env;
    return Prefs::GetString("Renderer", SdlWindow::DefaultRenderer);
}

// The steady clock has an arbitrary origin, so only differences between these numbers mean
// something. The flush lets a program reading the output through a pipe see each mark at once.
void Client::Mark(const std::string& what) const {
    if (!options.printTimings) return;
    std::printf("%s %lld\n", what.c_str(), MonotonicNs());
    std::fflush(stdout);
}

// The first call comes from Prepare, before a renderer or sounds exist, hence both checks. Use
// then gives that first scene its view size, and RunWindow starts its sounds.
void Client::Shown(Scene& shown) {
    if (output) shown.SetViewSize(output->ViewSize());
    if (sounds) sounds->Start();
    Mark("scene " + shown.name);
}

// Needs a scene, so Prepare must have succeeded first. Null only detaches the renderer; the scene
// keeps the size it had.
void Client::Use(SdlRenderer* drawing) {
    output = drawing;
    Renderer::SetActive(drawing);
    if (drawing) scene->SetViewSize(drawing->ViewSize());
}

int Client::Run() {
    if (!Prepare()) return 1;
    // fontconfig reads its configuration while the display starts; a missing font only hides texts.
    fontsReady = std::async(std::launch::async, [this] { return fonts.Open(); });
    // --screenshot alone is enough to do without a window. With a window, --autoplay does not
    // change the choice of loop.
    bool windowed = !options.headless && options.screenshot.empty();
    if (!windowed && options.autoplay) return RunAutoplay();
    return windowed ? RunWindow() : RunHeadless();
}

int Client::RunHeadless() {
    SoftCanvas canvas(int(SdlRenderer::DesignWidth), int(SdlRenderer::DesignHeight), fonts,
                      AssetFolder() / "images");
    // The canvas shares `fonts` with the loading task, so no scene may measure or draw text before
    // the task ends. Its result is not looked at: missing fonts do not stop the run.
    fontsReady.wait();
    if (!canvas.IsValid()) return 1;
    Use(&canvas.Draw());
    // Whole frames of simulated time, the last one shortened so the clock ends exactly at --after.
    for (double t = 0; t < options.after;) {
        // With --after 0.04 the steps are 1/60, 1/60 and about 0.0067 s. With --after 0 there is
        // no step at all and the scene is drawn as it was built.
        double dt = std::min(FrameTime, options.after - t);
        Step(dt);
        t += dt;
    }
    canvas.Draw().BeginFrame({0, 0, 0, 1});
    scene->Draw(canvas.Draw());
    Use(nullptr);
    if (options.screenshot.empty()) return 0;
    if (!canvas.SavePng(options.screenshot)) return 1;
    Log::w("Screenshot written: " + options.screenshot, 2);
    return 0;
}

int Client::RunWindow() {
    SdlWindow window;
    std::vector<std::string> pictures;
    CollectPictures(scene->Root(), pictures);
    // The loader gets its list before the window opens; the pictures can only be handed over
    // further down, once there is a renderer to take them.
    PictureLoader decoding(AssetFolder() / "images", std::move(pictures));
    bool opened = window.Open("Kerno", ChosenRenderer(), fonts, AssetFolder() / "images");
    fontsReady.wait();
    if (!opened) return 1;
    decoding.HandTo(window.Draw());
    Use(&window.Draw());
    Desktop::InstallClipboard();
    MenuScenes::WatchDroppedFiles();
    MixerAudio audio;
    Uint64 last = SDL_GetPerformanceCounter();
    const double tick = double(SDL_GetPerformanceFrequency());
    bool shown = false;
    FrameTimes frames; // with --print-timings: update + drawing + presenting of every frame
    while (window.PumpEvents(*scene)) {
        Uint64 now = SDL_GetPerformanceCounter();
        // A long stall (window dragged, machine asleep) counts as one slow frame, not a jump.
        Step(std::min((now - last) / tick, 0.1));
        last = now;
        if (window.IsHidden()) { // scenes keep running; nothing to draw, so ten frames a second do
            SDL_Delay(100);
            continue;
        }
        window.Draw().BeginFrame({0, 0, 0, 1});
        scene->Draw(window.Draw());
        window.Draw().EndFrame();
        if (!shown) {
            shown = true;
            Mark("first-frame");
            // After the first frame, so that the window shows without waiting for these.
            if (audio.Open()) {
                // Shown ran for the current scene while `sounds` was still null, so Start is
                // called here by hand; for later scenes Shown does it.
                sounds = std::make_unique<SoundManager>(&audio.Music(), &audio.Effect(0), &audio.Effect(1),
                                                        &audio.Effect(2), AssetFolder() / "sounds");
                sounds->Start();
            }
            window.SetIcon(PictureFiles::Find(AssetFolder() / "images", "ui/Icon"));
        }
        // Waits out the rest of the frame: after 5 ms of work 11.67 ms remain, cut to a delay of
        // 11 whole milliseconds. A frame that already took 1/60 s or more gets no delay.
        double spent = (SDL_GetPerformanceCounter() - now) / tick;
        if (options.printTimings) frames.Add(spent * 1000);
        if (spent < FrameTime) SDL_Delay(Uint32((FrameTime - spent) * 1000));
    }
    frames.Print("window", "frame (update + drawing + present)");
    // The sound manager holds pointers into the local `audio`, so it has to go before this
    // function returns.
    sounds.reset();
    Use(nullptr);
    return 0;
}

} // namespace kerno
