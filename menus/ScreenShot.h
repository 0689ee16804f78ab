#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace kerno {

// Saves the screen to "ScreenShots/<lang>_<W>X<H>_<n>.png" under the data folder, n the first free number.
class ScreenShot {
public:
    static inline ScreenShot* Instance = nullptr;
    int screenshotCount = 1;
    // Writes the current screen to the path; the platform plugs it in.
    std::function<bool(const std::filesystem::path&)> capture;

    ScreenShot();
    ~ScreenShot();
    ScreenShot(const ScreenShot&) = delete;
    ScreenShot& operator=(const ScreenShot&) = delete;

    // The file written, or "" when the capture failed.
    std::filesystem::path ScreenCaptureShot(int width, int height);
    static std::string FileName(int width, int height, int n);
    // The per-event handler: the S key.
    void OnKey(char key);
};

} // namespace kerno
