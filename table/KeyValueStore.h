#pragma once

#include <string_view>

namespace kerno {

// Where the device-local values are kept; the application uses the platform's store, tests their own.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual bool HasKey(std::string_view key) = 0;
    // A missing key gives the default.
    virtual int GetInt(std::string_view key, int defaultValue) = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
};

} // namespace kerno
