#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kerno {

// The persistent key-value store of device-local values (volumes, wallet, background, local scores):
// string, integer and real values by key, kept as JSON in "Prefs.json" of the data folder. Every change
// rewrites the file whole. A corrupt file is logged, set aside as "Prefs.json.corrupt" and ignored.
class Prefs {
public:
    static inline const std::string FileName = "Prefs.json";

    static bool HasKey(std::string_view key);
    // A missing key, or a value of another kind, gives the default (an integer reads as a real).
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    // Store and write the file; false (with a log line) when it cannot be written, the value stays in memory.
    static bool SetInt(std::string_view key, int value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);
    static bool DeleteKey(std::string_view key);

    static std::filesystem::path FilePath();
    // Forgets what was loaded, so the next access reads the file again (tests, a new data folder).
    static void Reset();
};

} // namespace kerno
