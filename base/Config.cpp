/*
 * Keeps the settings as an ordered list in static storage, shared by the whole process, with a
 * file that mirrors it. init picks the file name and passes each line to ReadLine; the getters
 * then answer from memory through Find. Both Set overloads go through Store, which changes the
 * list first and then has SaveToFile rewrite the whole file. File and folders all start from
 * DataRoot, so SetDataRoot belongs before init, or before a Reset and a new init.
 */
#include "base/Config.h"

#include "base/AtomicFile.h"
#include "base/Log.h"

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <system_error>

namespace kerno {

namespace {

std::string Trim(std::string_view s) {
    auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return "";
    auto last = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(first, last - first + 1));
}

// Accepts a number only when it fills the whole text: "12ab" stops early and "3000000000"
// overflows int, so both stay text. from_chars does not take a leading plus sign, hence the cut; a
// lone "+" leaves nothing to parse and fails.
bool ParseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    std::string_view digits = s.front() == '+' ? s.substr(1) : s;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    return ec == std::errc() && end == digits.data() + digits.size();
}

std::string ToText(const Config::Value& v) {
    if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
    return std::get<std::string>(v);
}

// The error_code form reports a failure without throwing. The path is returned even then, so the
// caller meets the problem when it opens a file there.
std::filesystem::path EnsureFolder(std::filesystem::path folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) Log::w("Config: cannot create " + folder.string() + ": " + ec.message(), 5);
    return folder;
}

std::string Today() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
    return buf;
}

} // namespace

// Only works out the path and creates nothing. An environment variable that is set but empty
// counts as unset and the next source is tried.
std::filesystem::path Config::DataRoot() {
    if (!dataRoot.empty()) return dataRoot;
    if (const char* env = std::getenv("KERNO_DATA_DIR"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "kerno";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "kerno";
    return std::filesystem::current_path() / "kerno-data";
}

void Config::SetDataRoot(std::filesystem::path root) {
    dataRoot = std::move(root);
}

void Config::Reset() {
    filename.clear();
    settings.clear();
}

std::filesystem::path Config::GetDataPath() {
    std::filesystem::path folder = DataRoot() / "Data";
    if (!std::filesystem::is_directory(folder)) {
        Log::w(folder.string() + " does no exists, it will be created", 5);
        EnsureFolder(folder);
    }
    return folder;
}

// dir must be relative: joining an absolute path would drop the data folder.
std::filesystem::path Config::GetDataDir(std::string_view dir) {
    return EnsureFolder(DataRoot() / dir);
}

// The pointer leads into the vector, so it is valid only until the next emplace_back.
Config::Value* Config::Find(std::string_view key) {
    for (auto& [k, v] : settings)
        if (k == key) return &v;
    return nullptr;
}

// Splits at the first '=' only: "a = b=c" gives key "a" and value "b=c". A line without '=' is
// skipped and so is gone after the next save. A repeated key keeps its first position and takes
// the last value.
void Config::ReadLine(const std::string& line) {
    auto eq = line.find('=');
    if (eq == std::string::npos) return;
    std::string key = Trim(std::string_view(line).substr(0, eq));
    std::string text = Trim(std::string_view(line).substr(eq + 1));
    int number = 0;
    Value value = ParseInt(text, number) ? Value(number) : Value(text);
    if (Value* existing = Find(key))
        *existing = std::move(value);
    else
        settings.emplace_back(std::move(key), std::move(value));
}

void Config::init() {
    // Must run before the first Set: SaveToFile also fills filename, and after that this test
    // returns without reading the file.
    if (!filename.empty()) return;
    filename = (EnsureFolder(DataRoot()) / FileName).string();
    Log::w("** Config File " + filename, 2);
    std::ifstream in(filename, std::ios::binary);
    if (in) {
        std::string line;
        while (std::getline(in, line)) ReadLine(line);
        if (!in.bad()) return;
        Log::w("Config: reading " + filename + " failed part-way", 5);
    }
    Set("CreationDate", Today());
}

std::string Config::GetString(std::string_view key, std::string_view defaultValue) {
    const Value* v = Find(key);
    return v ? ToText(*v) : std::string(defaultValue);
}

int Config::GetInt(std::string_view key, int defaultValue) {
    const Value* v = Find(key);
    if (!v) return defaultValue;
    if (const int* i = std::get_if<int>(v)) return *i;
    int number = 0;
    // A number stored as text, as by Set(key, "42"), stays text until the file is read again;
    // parsing it here gives 42 in both cases.
    if (ParseInt(Trim(std::get<std::string>(*v)), number)) return number;
    Log::w("The value for key '" + std::string(key) + "' cannot be cast to type int.", 5);
    return defaultValue;
}

bool Config::Store(std::string_view key, Value value) {
    if (Value* existing = Find(key))
        *existing = std::move(value);
    else
        settings.emplace_back(std::string(key), std::move(value));
    return SaveToFile();
}

bool Config::Set(std::string_view key, std::string_view value) {
    return Store(key, std::string(value));
}

bool Config::Set(std::string_view key, int value) {
    Log::w("Config Set " + std::string(key) + " =" + std::to_string(value), 4);
    return Store(key, value);
}

bool Config::SaveToFile() {
    if (filename.empty()) filename = (EnsureFolder(DataRoot()) / FileName).string();
    std::string content;
    for (const auto& [k, v] : settings) content += k + "=" + ToText(v) + "\n";
    std::string error;
    if (AtomicFile::Write(filename, content, &error)) return true;
    Log::w("Config: " + error, 5);
    return false;
}

} // namespace kerno
