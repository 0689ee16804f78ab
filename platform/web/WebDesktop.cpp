// The desktop's small services as a browser offers them.
#include "base/Log.h"
#include "platform/sdl/Desktop.h"
#include "platform/web/PageBindings.h"

#include <algorithm>
#include <cctype>

namespace kerno {

bool Desktop::OpenUrl(const std::string& url) {
    // Addresses may come from the network: only web pages and mail open.
    std::string scheme = url.substr(0, 8);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (!scheme.starts_with("https://") && !scheme.starts_with("http://") && !scheme.starts_with("mailto:")) {
        Log::w("OpenUrl: refused (not a web or mail address): " + url, 5);
        return false;
    }
    if (kw_open_url(url.c_str()) != 0) return true;
    Log::w("OpenUrl: the browser did not open " + url, 4);
    return false;
}

void Desktop::SetKeepAwake(bool on) {
    kw_keep_awake(on);
}

// The toolkit keeps copied text in memory: the browser's clipboard answers only later, after a prompt.
void Desktop::InstallClipboard() {}

} // namespace kerno
