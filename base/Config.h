#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kerno {

// The configuration file: key=value lines next to the application's data, written at every change.
// The data folder is --data-dir / KERNO_DATA_DIR, else $XDG_DATA_HOME/kerno, else ~/.local/share/kerno.
class Config {
public:
    using Value = std::variant<int, std::string>;

    static inline const std::string FileName = "ConfigZovoze.ini";

    // Loads the file once per process; a missing or unreadable file is (re)created with "CreationDate".
    static void init();
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    // A text that does not read as an integer gives defaultValue and a level-5 line.
    static int GetInt(std::string_view key, int defaultValue = 0);
    // Store and write the file; false (with a log line) when the file cannot be written, the value stays.
    static bool Set(std::string_view key, std::string_view value);
    static bool Set(std::string_view key, int value);
    // Writes every entry in order, replacing the file atomically (temporary file, flush, rename).
    static bool SaveToFile();

    // "Data" under the data folder, created when missing.
    static std::filesystem::path GetDataPath();
    // dir under the data folder, created when missing.
    static std::filesystem::path GetDataDir(std::string_view dir);

    // The application's data folder; SetDataRoot overrides the environment (--data-dir).
    static std::filesystem::path DataRoot();
    static void SetDataRoot(std::filesystem::path root);
    // Forgets what was loaded, so the next init reads the file again (tests, a new data folder).
    static void Reset();

    static inline std::string filename;

private:
    static void ReadLine(const std::string& line);
    static Value* Find(std::string_view key);
    static bool Store(std::string_view key, Value value);

    static inline std::vector<std::pair<std::string, Value>> settings;
    static inline std::filesystem::path dataRoot;
};

} // namespace kerno
