#pragma once

#include <string>

namespace kerno {

// The desktop's small services: web pages, keep-awake, clipboard. They need SDL's video started.
class Desktop {
public:
    // Opens an http(s) or mailto address in the user's browser or mail program; other schemes (file:,
    // custom handlers) are refused with a log line, since addresses may come from the network.
    static bool OpenUrl(const std::string& url);
    // True keeps the screen from dimming or locking while the app runs.
    static void SetKeepAwake(bool on);
    // Hands the system clipboard to the toolkit's text fields.
    static void InstallClipboard();
};

} // namespace kerno
