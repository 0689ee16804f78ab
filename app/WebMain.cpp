// The web page's program: options from the page's address, then the browser's frame loop.
#include "app/WebClient.h"

#include <string>
#include <vector>

int main() {
    std::vector<std::string> words = kerno::WebPage::QueryWords();
    std::vector<char*> argv{const_cast<char*>("kerno")};
    for (std::string& word : words) argv.push_back(word.data());
    kerno::CommandLine options;
    if (auto exitCode = kerno::CommandLine::Parse(int(argv.size()), argv.data(), options)) return *exitCode;
    // Lives as long as the page: the browser keeps calling its frame loop after main returns.
    static kerno::WebClient client(std::move(options));
    return client.Start() ? 0 : 1;
}
