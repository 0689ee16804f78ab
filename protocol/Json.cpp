/*
 * Converts player, statistics and location records to and from JSON text through one member list
 * per record. Write and Read pass a callback to Members, which calls it with each JSON name and
 * field; the ToJson or FromJson overload is then picked by the field's type. A new field needs one
 * line in its list, and a new field type needs an overload for each direction used.
 */
#include "protocol/Json.h"

#include "base/JsonDepth.h"
#include "base/Log.h"
#include "protocol/TextFields.h"

#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>

namespace kerno {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Accepts the record both const, as Write passes it, and mutable, as Read does, so one list serves
// both. It also keeps the Members templates apart, as they otherwise have the same signature.
template <typename R, typename T>
concept RecordOf = std::is_same_v<std::remove_const_t<R>, T>;

// Every member of a record with its JSON name, in declaration order.
template <RecordOf<PlayerData> P, typename F> void Members(P& p, F&& f) {
    f("Id", p.Id);
    f("NickName", p.NickName);
    f("Password", p.Password);
    f("PlayerSex", p.PlayerSex);
    f("PlayerFirstName", p.PlayerFirstName);
    f("PlayerLastName", p.PlayerLastName);
    f("PlayerCountryCode", p.PlayerCountryCode);
    f("PlayerCountry", p.PlayerCountry);
    f("PlayerCity", p.PlayerCity);
    f("PlayerEMAIL", p.PlayerEMAIL);
    f("PlayerAvatarFileName", p.PlayerAvatarFileName);
    f("PlayerAvatarType", p.PlayerAvatarType);
    f("DateFirstConnexion", p.DateFirstConnexion);
    f("PlayerMoney", p.PlayerMoney);
    f("IP_port", p.IP_port);
    f("isServerSingUpDone", p.isServerSingUpDone);
    f("PlayerLevels", p.PlayerLevels);
    f("LastUpdate", p.LastUpdate);
}

template <RecordOf<GameStats> S, typename F> void Members(S& s, F&& f) {
    f("GameCode", s.GameCode);
    f("Id", s.Id);
    f("PlayerScore", s.PlayerScore);
    f("PlayerLevel", s.PlayerLevel);
    f("gamesCount", s.gamesCount);
    f("gamesWon", s.gamesWon);
    f("gamesLost", s.gamesLost);
}

template <RecordOf<GEO> G, typename F> void Members(G& g, F&& f) {
    f("country_code", g.country_code);
    f("country", g.country);
    f("city", g.city);
}

// A float goes out as the double with the float's shortest text, so 0.1f is written 0.1.
double FloatAsDouble(float value) {
    // Widening 0.1f directly would write 0.10000000149011612; going through the short text gives
    // the double nearest to 0.1.
    std::string text = TextFields::FloatText(value);
    double d = 0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return d;
}

ordered_json ToJson(int v) {
    return v;
}
ordered_json ToJson(bool v) {
    return v;
}
ordered_json ToJson(float v) {
    return FloatAsDouble(v);
}
ordered_json ToJson(const std::string& v) {
    return v;
}

bool FromJson(const json& j, int& out) {
    // A number written as 3.0 is a float to the parser and is refused here.
    if (!j.is_number_integer()) return false;
    // Must come before the signed read: 18446744073709551615 would turn into -1 there and pass the
    // range check.
    if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max()))
        return false;
    auto v = j.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
}
bool FromJson(const json& j, bool& out) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
}
bool FromJson(const json& j, float& out) {
    if (!j.is_number()) return false;
    out = j.get<float>();
    return true;
}
bool FromJson(const json& j, std::string& out) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
}

template <typename Record> std::string Write(const Record& r) {
    ordered_json j = ordered_json::object();
    Members(r, [&](const char* name, const auto& field) { j[name] = ToJson(field); });
    // The replace handler writes U+FFFD for invalid UTF-8, where the default handler would throw.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Fills r from text; false when the text is not a JSON object. The text is never logged: it may hold a
// password.
template <typename Record> bool Read(std::string_view text, Record& r, const char* what) {
    // Runs before the parser, so a text refused for its depth is never parsed.
    if (!JsonDepth::Within(text, JsonDepth::RecordLimit, what)) return false;
    // With exceptions off, a syntax error gives a discarded value, which the object check below
    // turns away.
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (!j.is_object()) {
        Log::w(std::string(what) + ": the text is not a JSON object", 5);
        return false;
    }
    Members(r, [&](const char* name, auto& field) {
        auto it = j.find(name);
        // A missing or null member silently keeps its default. FromJson assigns only on success,
        // so a wrong type costs that one field and the others are still read.
        if (it != j.end() && !it->is_null() && !FromJson(*it, field))
            Log::w(std::string(what) + ": member " + name + " has the wrong type, default kept", 5);
    });
    return true;
}

} // namespace

std::string Json::PlayerDataToJson(const PlayerData& profile) {
    return Write(profile);
}

PlayerData Json::JsonToPlayerData(std::string_view text) {
    PlayerData profile;
    if (!Read(text, profile, "JsonToPlayerData")) return PlayerData();
    return profile;
}

std::string Json::GameStatsToJson(const GameStats& stats) {
    return Write(stats);
}

GameStats Json::JsonToGameStats(std::string_view text) {
    GameStats stats;
    if (!Read(text, stats, "JsonToGameStats")) return GameStats();
    return stats;
}

std::optional<GEO> Json::JsonToGEO(std::string_view text) {
    GEO geo;
    // GEO's defaults already name a country, so returning them on failure would look like a real
    // answer; nullopt lets the caller tell the difference.
    if (!Read(text, geo, "JsonToGEO")) return std::nullopt;
    return geo;
}

} // namespace kerno
