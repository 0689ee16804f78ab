/*
 * Connects the program to the desktop through SDL: opening links, keeping the screen awake and
 * sharing the clipboard. Links pass a scheme check before SDL sees them, and SDL's failures are
 * logged.
 */
#include "platform/sdl/Desktop.h"

#include "base/Log.h"
#include "ui/Clipboard.h"

#include <SDL.h>
#include <algorithm>
#include <cctype>

namespace kerno {

namespace {

bool HasAllowedScheme(const std::string& url) {
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("mailto:");
}

} // namespace

bool Desktop::OpenUrl(const std::string& url) {
    if (!HasAllowedScheme(url)) {
        Log::w("OpenUrl refused (not http, https or mailto): " + url, 5);
        return false;
    }
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::w("OpenUrl failed for " + url + ": " + SDL_GetError(), 5);
    return false;
}

void Desktop::SetKeepAwake(bool on) {
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void Desktop::InstallClipboard() {
    Clipboard::Install(
        [] {
            std::string text;
            if (char* got = SDL_GetClipboardText()) {
                text = got;
                // SDL allocated the text, so SDL must free it, once it has been copied.
                SDL_free(got);
            }
            return text;
        },
        [](const std::string& text) {
            if (SDL_SetClipboardText(text.c_str()) != 0)
                Log::w(std::string("Clipboard: ") + SDL_GetError(), 5);
        });
}

} // namespace kerno
