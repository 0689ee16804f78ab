#pragma once

#include "table/KeyValueStore.h"

#include <map>
#include <string>

namespace kerno {

// An in-memory store, so that each test starts from a fresh device.
class MemoryStore : public KeyValueStore {
public:
    std::map<std::string, float, std::less<>> values;
    bool HasKey(std::string_view k) override { return values.find(k) != values.end(); }
    int GetInt(std::string_view k, int d) override { return HasKey(k) ? int(values.find(k)->second) : d; }
    float GetFloat(std::string_view k, float d) override { return HasKey(k) ? values.find(k)->second : d; }
    void SetInt(std::string_view k, int v) override { values[std::string(k)] = float(v); }
    void SetFloat(std::string_view k, float v) override { values[std::string(k)] = v; }
};

} // namespace kerno
