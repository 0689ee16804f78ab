// The configuration file as found on the device: loading never breaks, and every key keeps its value
// when the file is written again and reloaded.
#include "base/Config.h"
#include "fuzz/FuzzSupport.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace kerno;

namespace {

// The keys as the loader sees them: the text before the first "=" of each line, without blanks around.
std::vector<std::string> Keys(std::string_view text) {
    std::vector<std::string> keys;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        if (std::size_t eq = line.find('='); eq != std::string_view::npos) {
            std::string_view key = line.substr(0, eq);
            const std::size_t first = key.find_first_not_of(" \t\r\n");
            key = first == std::string_view::npos
                      ? ""
                      : key.substr(first, key.find_last_not_of(" \t\r\n") - first + 1);
            keys.emplace_back(key);
        }
        start = end + 1;
    }
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    fuzz::Scratch().Put(Config::FileName, text);
    Config::Reset();
    Config::init();
    std::vector<std::pair<std::string, std::string>> before;
    for (const std::string& key : Keys(text)) {
        before.emplace_back(key, Config::GetString(key));
        Config::GetInt(key, -1);
    }
    fuzz::Check(Config::SaveToFile(), "the configuration file cannot be written");
    Config::Reset();
    Config::init();
    for (const auto& [key, value] : before)
        if (Config::GetString(key) != value) fuzz::Fail("key \"" + key + "\" changed on rewrite: " + value);
    return 0;
}
