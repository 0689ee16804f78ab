/*
 * Answers a leaderboard request as one line of text. Reply checks the game and the kind, fills a
 * RankQuery from the requester's stored profile, and joins the store's rows with "/", each turned
 * by Entry into fields separated by "*". An empty optional means a refused request or an unknown
 * account, while an empty text is a valid answer without rows.
 */
#include "gameserver/Rankings.h"

#include "base/Log.h"
#include "gameserver/Accounts.h"
#include "gameserver/PersonText.h"
#include "protocol/TextFields.h"

namespace kerno {

namespace {

constexpr int GameTypes = 7;

} // namespace

std::string Rankings::Entry(int scope, const RankQuery::Entry& e) {
    const std::vector<std::string> fields = {
        std::to_string(scope),
        std::to_string(e.rank),
        std::to_string(e.id),
        PersonText::Shown(e.nickname),
        std::to_string(static_cast<int>(Accounts::LevelForScore(e.score))),
        PersonText::Clean(e.countryCode),
        "",
        "",
        PersonText::Clean(e.avatarFile),
        PersonText::Clean(e.avatarType),
        std::to_string(e.score)};
    std::string text;
    // The "*" goes before every field but the first, and empty fields keep their place: country
    // "FR" is followed by "***" and then the avatar file.
    for (std::size_t k = 0; k < fields.size(); ++k) text += (k ? "*" : "") + fields[k];
    return text;
}

std::optional<std::string> Rankings::Reply(int requesterId, int scope, std::string_view gameText) {
    const std::string who = "Leaderboard: account " + std::to_string(requesterId);
    int gameType = -1;
    // Blank text skips the parsing and leaves -1, all games; otherwise only 0 to 6 pass.
    if (!PersonText::Trimmed(gameText).empty() &&
        (!TextFields::ParseInt(gameText, gameType) || gameType < 0 || gameType >= GameTypes)) {
        Log::w(who + " asked for no game \"" + PersonText::Clean(gameText, 32) + "\"; refused", 5);
        return std::nullopt;
    }
    if (scope < 1 || scope > 5) {
        Log::w(who + " asked for no kind " + std::to_string(scope) + "; refused", 5);
        return std::nullopt;
    }
    const auto account = store.FindAccount(requesterId);
    if (!account) return std::nullopt;
    const PlayerData& p = account->profile;
    // The cast relies on the range check above: 1 to 5 are exactly the Scope values.
    RankQuery q{requesterId,  static_cast<RankQuery::Scope>(scope),
                gameType,     p.PlayerCountryCode,
                p.PlayerCity, p.PlayerSex};
    const bool unfiltered = (q.scope == RankQuery::Scope::Country && q.countryCode.empty()) ||
                            (q.scope == RankQuery::Scope::City && q.city.empty()) ||
                            (q.scope == RankQuery::Scope::Gender && q.sex.empty());
    // A person with no stored city, say, gets an empty board by city: the empty filter never
    // reaches the store.
    if (unfiltered) return std::string();
    std::string text;
    for (const RankQuery::Entry& e : store.Leaderboard(q)) {
        if (!text.empty()) text += '/';
        text += Entry(scope, e);
    }
    return text;
}

} // namespace kerno
