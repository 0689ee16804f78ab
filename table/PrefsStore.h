#pragma once

#include "table/KeyValueStore.h"

namespace kerno {

// The platform's persistent key-value store ("Prefs.json" in the data folder).
class PrefsStore : public KeyValueStore {
public:
    static PrefsStore& Shared();

    bool HasKey(std::string_view key) override;
    int GetInt(std::string_view key, int defaultValue) override;
    float GetFloat(std::string_view key, float defaultValue) override;
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
};

} // namespace kerno
