#pragma once

#include <functional>
#include <string>

namespace kerno {

// The system clipboard as the toolkit sees it. The platform installs its functions; until then a
// text held in memory serves (tests).
class Clipboard {
public:
    static void Install(std::function<std::string()> get, std::function<void(const std::string&)> set);
    static std::string Get();
    static void Set(const std::string& text);
};

} // namespace kerno
