/*
 * Picks an unused file name for a screenshot and leaves the writing to the plugged-in capture
 * function.
 */
#include "menus/ScreenShot.h"

#include "base/Config.h"
#include "base/Log.h"
#include "profile/ProfileManager.h"

namespace kerno {

ScreenShot::ScreenShot() {
    // The first object made stays the shared one; later ones do not replace it.
    if (!Instance) Instance = this;
}

ScreenShot::~ScreenShot() {
    if (Instance == this) Instance = nullptr;
}

std::string ScreenShot::FileName(int width, int height, int n) {
    return "ScreenShots/" + ProfileManager::language + "_" + std::to_string(width) + "X" +
           std::to_string(height) + "_" + std::to_string(n) + ".png";
}

std::filesystem::path ScreenShot::ScreenCaptureShot(int width, int height) {
    const std::filesystem::path root = Config::GetDataPath();
    std::error_code ec;
    // Counting restarts at 1 on each call, so gaps are filled: with 1 and 3 present, 2 is used. An
    // error while checking ends the search instead of throwing.
    for (screenshotCount = 1; std::filesystem::exists(root / FileName(width, height, screenshotCount), ec);)
        ++screenshotCount;
    const std::string name = FileName(width, height, screenshotCount);
    Log::w("ScreenShot " + name, 1);
    std::filesystem::create_directories(root / "ScreenShots", ec);
    if (!capture || !capture(root / name)) {
        Log::w("ScreenShot failed: " + name, 5);
        return {};
    }
    return root / name;
}

void ScreenShot::OnKey(char key) {
    if (key == 'S' || key == 's') Log::w("S key is pressed.", 1);
}

} // namespace kerno
