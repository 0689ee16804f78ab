#include "table/PrefsStore.h"

#include "platform/Prefs.h"

namespace kerno {

PrefsStore& PrefsStore::Shared() {
    static PrefsStore store;
    return store;
}

bool PrefsStore::HasKey(std::string_view key) {
    return Prefs::HasKey(key);
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) {
    return Prefs::GetInt(key, defaultValue);
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) {
    return Prefs::GetFloat(key, defaultValue);
}

// A failed write is logged by the store and the value stays in memory for this run.
void PrefsStore::SetInt(std::string_view key, int value) {
    Prefs::SetInt(key, value);
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    Prefs::SetFloat(key, value);
}

} // namespace kerno
