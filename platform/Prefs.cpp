/*
 * Keeps the values in one JSON object in memory, read from disk at the first access. Getters look
 * keys up through Find and check the kind; setters go through Put, which writes the whole file
 * when something changed. All of them reach the object through Loaded, and there is no locking.
 */
#include "platform/Prefs.h"

#include "base/AtomicFile.h"
#include "base/Config.h"
#include "base/JsonDepth.h"
#include "base/Log.h"

#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace kerno {

namespace {

struct Store {
    bool loaded = false;
    nlohmann::json values = nlohmann::json::object();
};

Store& Loaded() {
    static Store store;
    if (store.loaded) return store;
    // Set before reading, so a missing or corrupt file is dealt with once and not again at every
    // access.
    store.loaded = true;
    store.values = nlohmann::json::object();
    std::filesystem::path path = Prefs::FilePath();
    std::ifstream in(path, std::ios::binary);
    if (!in) return store;
    std::stringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    // Text nested too deeply is not parsed and gives a null value; a syntax error gives a
    // discarded one, as exceptions are off. Neither is an object, so both end in the branch that
    // sets the file aside.
    nlohmann::json parsed = JsonDepth::Within(content, JsonDepth::RecordLimit, "Prefs: " + path.string())
                                ? nlohmann::json::parse(content, nullptr, false)
                                : nlohmann::json();
    if (parsed.is_object()) {
        store.values = std::move(parsed);
        return store;
    }
    // Keep the unreadable file for inspection; the store starts empty.
    std::filesystem::path aside = path;
    aside += ".corrupt";
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    Log::w("Prefs: " + path.string() + " is not a JSON object, ignored" +
               (ec ? "" : " (kept as " + aside.filename().string() + ")"),
           5);
    return store;
}

// The pointer leads into the store itself and holds only until the key is changed or erased or the
// file is loaded again.
const nlohmann::json* Find(std::string_view key) {
    const nlohmann::json& values = Loaded().values;
    auto it = values.find(key);
    return it == values.end() ? nullptr : &*it;
}

bool Save() {
    std::string error;
    if (AtomicFile::Write(Prefs::FilePath(), Loaded().values.dump(1), &error)) return true;
    Log::w("Prefs: " + error, 5);
    return false;
}

// A value that is already stored as it is costs no write.
bool Put(std::string_view key, nlohmann::json value) {
    // A new key gets a null slot here, whose type differs from any value the setters pass, so it
    // is written.
    nlohmann::json& slot = Loaded().values[std::string(key)];
    // The types are compared too because JSON equality holds between 1 and 1.0, and a change of
    // kind would otherwise be lost.
    if (slot.type() == value.type() && slot == value) return true;
    slot = std::move(value);
    return Save();
}

} // namespace

std::filesystem::path Prefs::FilePath() {
    return Config::DataRoot() / FileName;
}

void Prefs::Reset() {
    // Only the mark is cleared; the next access empties the values before it reads the file.
    Loaded().loaded = false;
}

bool Prefs::HasKey(std::string_view key) {
    return Find(key) != nullptr;
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    const nlohmann::json* v = Find(key);
    return v && v->is_number_integer() ? v->get<int>() : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    const nlohmann::json* v = Find(key);
    return v && v->is_number() ? v->get<float>() : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    const nlohmann::json* v = Find(key);
    return v && v->is_string() ? v->get<std::string>() : std::string(defaultValue);
}

bool Prefs::SetInt(std::string_view key, int value) {
    return Put(key, value);
}

// Stored as the shortest decimal that reads back as the same float: 0.2, not 0.20000000298023224.
bool Prefs::SetFloat(std::string_view key, float value) {
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double shortest = 0;
    std::from_chars(text, end, shortest);
    return Put(key, shortest);
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
    return Put(key, std::string(value));
}

bool Prefs::DeleteKey(std::string_view key) {
    // Erasing gives the number of keys removed; 0 means there was nothing to delete, which counts
    // as success without a write.
    if (!Loaded().values.erase(std::string(key))) return true;
    return Save();
}

} // namespace kerno
