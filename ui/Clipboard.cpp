/*
 * Sends reads and writes to the installed functions, or to a string in memory while there are
 * none.
 */
#include "ui/Clipboard.h"

namespace kerno {

namespace {

std::string held;
std::function<std::string()> getter;
std::function<void(const std::string&)> setter;

} // namespace

// Install both or neither; with one alone, Get and Set would work on different texts.
void Clipboard::Install(std::function<std::string()> get, std::function<void(const std::string&)> set) {
    getter = std::move(get);
    setter = std::move(set);
}

std::string Clipboard::Get() {
    return getter ? getter() : held;
}

void Clipboard::Set(const std::string& text) {
    if (setter)
        setter(text);
    else
        held = text;
}

} // namespace kerno
