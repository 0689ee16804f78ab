// Friends, blocks, private chat and leaderboards. Every statement is prepared once; what a person typed
// only ever reaches the database as a parameter.
#include "gameserver/SqlStore.h"
#include "protocol/TextFields.h"

#include <algorithm>
#include <array>

namespace kerno {

namespace {

// A listed person as the viewer ($1) sees him: his public fields, the viewer's relation, his.
const std::string PersonColumns =
    "SELECT a.id, a.nickname, a.first_name, a.last_name, a.avatar_file, a.avatar_type, a.country_code, "
    "COALESCE(f.status, 0), COALESCE(f.likes, 0), COALESCE(r.status, 0) ";
// Finds the row the listed person keeps about the viewer. It is a left join, so someone who has no
// such row is still listed, and PersonColumns turns the missing status into 0.
const std::string TheirRelation = "LEFT JOIN friends r ON r.owner_id = a.id AND r.friend_id = $1 ";

// The messages between $1 and $2 that $1 did not hide.
const std::string BetweenTheTwo = "((sender_id = $1 AND target_id = $2 AND sender_hidden = 0) OR "
                                  "(sender_id = $2 AND target_id = $1 AND target_hidden = 0))";

// Pieces of SQL that CommunityQueries splices into FROM, WHERE and ORDER BY. Each source has to
// call the accounts table "a", because the filters and the selected columns refer to it by that
// alias.
struct RankSource {
    const char* name;
    const char* from;
    const char* score;
    const char* where; // its own parameter, when it has one, is $1
    // How many placeholders `where` uses. The filter's own placeholders are numbered after them,
    // so they start at $1 for "all" and at $2 for "game".
    int params;
};
// The order matters: Leaderboard takes index 0 for a negative game type and index 1 otherwise. "1
// = 1" keeps the WHERE valid for the source that has no condition, since " AND " and a filter
// always follow it.
const std::array<RankSource, 2> RankSources = {{
    {"all", "accounts a", "a.total_score", "1 = 1", 0},
    {"game", "stats s JOIN accounts a ON a.id = s.account_id", "s.score", "s.game_type = $1", 1},
}};
// Each kind's filter on the account a; {A} and {B} are its parameters.
const std::array<const char*, 5> RankFilters = {
    "1 = 1",
    "(a.id = {A} OR a.id IN (SELECT friend_id FROM friends WHERE owner_id = {A} AND status > 0))",
    "a.country_code = {A}",
    "a.country_code = {A} AND a.city = {B}",
    "a.sex = {A}",
};

std::string Placeholders(std::string text, int first) {
    for (const auto& [token, at] : {std::pair{"{A}", first}, std::pair{"{B}", first + 1}})
        for (std::size_t k = text.find(token); k != std::string::npos; k = text.find(token))
            text.replace(k, 3, "$" + std::to_string(at));
    return text;
}

// The name a ranking statement is both prepared and run under, such as "rank_page_4_game".
// CommunityQueries and Leaderboard both build it here, so the two cannot drift apart.
std::string RankName(const char* what, int scope, const RankSource& source) {
    return std::string("rank_") + what + "_" + std::to_string(scope) + "_" + source.name;
}

// How many values the kind's entry in RankFilters takes. It has to agree with that text and with
// what Leaderboard pushes for the kind, or the placeholder that follows the filter gets the wrong
// number.
int FilterParams(RankQuery::Scope scope) {
    switch (scope) {
    case RankQuery::Scope::Global:
        return 0;
    case RankQuery::Scope::City:
        return 2;
    default:
        return 1;
    }
}

// "%text%" for LIKE … ESCAPE '\': the text's own %, _ and \ stand for themselves.
std::string ContainsPattern(std::string_view text) {
    std::string pattern = "%";
    for (char c : text) {
        // For example, "5%_a" becomes "%5\%\_a%". Empty text gives "%%", which matches any
        // nickname.
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

// The kinds whose ranks are counted ahead; a friends' board is small and counted when asked.
const std::string CountedKinds =
    "(SELECT 1 AS kind UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL SELECT 5)";
// The columns that identify one count row. The same list serves as insert columns, GROUP BY and ON
// CONFLICT target, so rank_counts needs a unique key over exactly these columns, and RankBoards
// has to name its output columns the same way.
const std::string RankKey = "game_type, kind, filter1, filter2, width, slot";

} // namespace

// Joins each total and each game score to its account, then crosses it with four kinds and two
// widths, so one score gives eight rows. Filters a kind does not use are '', the value Leaderboard
// looks them up with. The slot is the score divided by the width, rounded down for negative scores
// too: -1 at width 256 has remainder 255 after the correction, and (-1 - 255) / 256 = -1. BandOf
// has to compute the same number.
std::string SqlStore::RankBoards(std::string_view accountsWhere, std::string_view statsWhere) {
    // The band rows carry this width in the table. After a change of RankBand, lookups find no
    // rows of the new width until the ranks are recounted.
    const std::string band = std::to_string(RankBand);
    return "SELECT s.game_type AS game_type, k.kind AS kind, CASE WHEN k.kind IN (3, 4) THEN a.country_code "
           "WHEN k.kind = 5 THEN a.sex ELSE '' END AS filter1, CASE WHEN k.kind = 4 THEN a.city ELSE '' END "
           "AS filter2, w.width AS width, (s.score - ((s.score % w.width) + w.width) % w.width) / w.width AS "
           "slot FROM (SELECT id AS account_id, -1 AS game_type, total_score AS score FROM accounts WHERE " +
           std::string(accountsWhere) + " UNION ALL SELECT account_id, game_type, score FROM stats WHERE " +
           std::string(statsWhere) + ") s JOIN accounts a ON a.id = s.account_id CROSS JOIN " + CountedKinds +
           " k CROSS JOIN (SELECT 1 AS width UNION ALL SELECT " + band + ") w";
}

// Empties the table and fills it again in two statements, so it has to run inside a transaction;
// otherwise a failed insert would leave the counts empty.
std::string SqlStore::RecountScript() {
    return "DELETE FROM rank_counts; INSERT INTO rank_counts (" + RankKey + ", n) SELECT " + RankKey +
           ", COUNT(*) FROM (" + RankBoards("1 = 1", "1 = 1") + ") b GROUP BY " + RankKey + ";";
}

// In rank_move, RankBoards reads the account's rows as they are at that moment, and the upsert
// adds $3 to each count. Its condition on $2 lets -1 match every game, while another value matches
// that game alone; the total is moved in both cases. The "WHERE 1 = 1" before ON CONFLICT is
// needed by SQLite, whose parser could otherwise take ON for a join condition.
std::vector<std::pair<std::string, std::string>> SqlStore::CommunityQueries() const {
    // Several statements use RETURNING so that callers can count the rows really changed.
    // friend_save selects nothing when both ids are equal or the friend has no account, so it then
    // returns no row. chat_read requires unread = 1 and chat_hide a message still visible to $1,
    // so repeating either returns no row. chat_hide sets the flag of $1's side, and the other
    // person keeps the message.
    std::vector<std::pair<std::string, std::string>> q = {
        {"account_total_add", "UPDATE accounts SET total_score = total_score + $2 WHERE id = $1"},
        {"friends_forget", "DELETE FROM friends WHERE owner_id = $1 OR friend_id = $1"},
        {"blocks_forget", "DELETE FROM blocks WHERE owner_id = $1 OR blocked_id = $1"},
        {"chat_forget", "DELETE FROM chat_messages WHERE sender_id = $1 OR target_id = $1"},
        {"friend_save",
         "INSERT INTO friends (owner_id, friend_id, status, likes) SELECT CAST($1 AS INTEGER), CAST($2 AS "
         "INTEGER), CAST($3 AS INTEGER), CAST($4 AS INTEGER) WHERE CAST($1 AS INTEGER) <> CAST($2 AS "
         "INTEGER) AND EXISTS (SELECT 1 FROM accounts WHERE id = CAST($2 AS INTEGER)) ON CONFLICT (owner_id, "
         "friend_id) DO UPDATE SET status = excluded.status, likes = excluded.likes RETURNING owner_id"},
        {"friends_of", PersonColumns + "FROM friends f JOIN accounts a ON a.id = f.friend_id " +
                           TheirRelation +
                           "WHERE f.owner_id = $1 AND (f.status > 0) = ($2 = 1) ORDER BY f.likes DESC, "
                           "a.nickname_key"},
        {"people_search", PersonColumns +
                              "FROM accounts a LEFT JOIN friends f ON f.owner_id = $1 AND "
                              "f.friend_id = a.id " +
                              TheirRelation +
                              "WHERE a.nickname_key LIKE $2 ESCAPE '\\' AND a.id <> $1 ORDER BY "
                              "a.nickname_key LIMIT $3 OFFSET $4"},
        {"person_for", PersonColumns +
                           "FROM accounts a LEFT JOIN friends f ON f.owner_id = $1 AND f.friend_id "
                           "= a.id " +
                           TheirRelation + "WHERE a.id = $2"},
        {"block_add", "INSERT INTO blocks (owner_id, blocked_id) VALUES ($1, $2) ON CONFLICT DO NOTHING"},
        {"block_remove", "DELETE FROM blocks WHERE owner_id = $1 AND blocked_id = $2"},
        {"block_find", "SELECT 1 FROM blocks WHERE owner_id = $1 AND blocked_id = $2"},
        {"chat_add",
         "INSERT INTO chat_messages (sender_id, target_id, sent_at, text) VALUES ($1, $2, $3, $4) "
         "RETURNING id"},
        {"chat_between", "SELECT id, sent_at, sender_id, target_id, text, unread FROM chat_messages WHERE " +
                             BetweenTheTwo + " ORDER BY id DESC LIMIT $3"},
        {"chat_list",
         "SELECT c.other, c.n, c.fresh, m.id, m.sent_at, m.sender_id, m.target_id, m.text, a.nickname, "
         "a.avatar_type, a.avatar_file FROM (SELECT other, COUNT(*) AS n, SUM(fresh) AS fresh, MAX(id) AS "
         "last FROM (SELECT CASE WHEN sender_id = $1 THEN target_id ELSE sender_id END AS other, id, CASE "
         "WHEN "
         "target_id = $1 AND unread = 1 THEN 1 ELSE 0 END AS fresh FROM chat_messages WHERE (sender_id = $1 "
         "AND sender_hidden = 0) OR (target_id = $1 AND target_hidden = 0)) mine GROUP BY other) c JOIN "
         "chat_messages m ON m.id = c.last JOIN accounts a ON a.id = c.other ORDER BY m.id DESC LIMIT $2"},
        {"chat_read",
         "UPDATE chat_messages SET unread = 0 WHERE id = $3 AND target_id = $1 AND sender_id = $2 "
         "AND unread = 1 RETURNING id"},
        {"chat_hide", "UPDATE chat_messages SET sender_hidden = CASE WHEN sender_id = $1 THEN 1 ELSE "
                      "sender_hidden END, target_hidden = CASE WHEN target_id = $1 THEN 1 ELSE target_hidden "
                      "END WHERE id = $3 AND " +
                          BetweenTheTwo + " RETURNING id"},
        {"rank_move",
         "INSERT INTO rank_counts (" + RankKey + ", n) SELECT " + RankKey + ", CAST($3 AS INTEGER) FROM (" +
             RankBoards("id = $1", "account_id = $1 AND CAST($2 AS INTEGER) IN (-1, game_type)") +
             ") b WHERE 1 = 1 ON CONFLICT (" + RankKey + ") DO UPDATE SET n = rank_counts.n + excluded.n"},
        // SQLite writes one transaction at a time anyway.
        {"rank_lock", dialect == Dialect::Postgres ? "SELECT pg_advisory_xact_lock(1801)" : "SELECT 1"},
        // The accounts above a score: the bands above its band, and the scores above it in its band.
        {"rank_counted_above",
         "SELECT (SELECT COALESCE(SUM(n), 0) FROM rank_counts WHERE game_type = $1 AND kind = $2 AND filter1 "
         "= "
         "$3 AND filter2 = $4 AND width = " +
             std::to_string(RankBand) +
             " AND slot > $5) + (SELECT COALESCE(SUM(n), 0) FROM rank_counts WHERE game_type = $1 AND kind "
             "= $2 AND filter1 = $3 AND filter2 = $4 AND width = 1 AND slot > $6 AND slot < $7)"},
        {"chat_unread", "SELECT COUNT(*) FROM chat_messages WHERE target_id = $1 AND unread = 1 AND "
                        "target_hidden = 0"},
    };
    // The scope number picks the filter at scope - 1 and becomes part of the statement's name.
    // Leaderboard refuses numbers outside 1 to 5, so it asks just for names prepared here.
    for (int scope = 1; scope <= 5; ++scope)
        for (const RankSource& source : RankSources) {
            // Placeholders run in the order source, filter, then one last value. For a game's city
            // board next is 2, the filter takes $2 and $3, and after is 4; for the worldwide total
            // both are 1. The last value is the page size, a score or an account id, depending on
            // the statement.
            const int next = source.params + 1;
            const std::string filter = Placeholders(RankFilters[scope - 1], next);
            const int after = next + FilterParams(static_cast<RankQuery::Scope>(scope));
            const std::string body =
                std::string(" FROM ") + source.from + " WHERE " + source.where + " AND " + filter;
            // The id as second sort key gives equal scores a fixed order, so the same accounts
            // make the page each time.
            q.emplace_back(
                RankName("page", scope, source),
                std::string("SELECT a.id, a.nickname, a.country_code, a.avatar_file, a.avatar_type, ") +
                    source.score + body + " ORDER BY " + source.score + " DESC, a.id LIMIT $" +
                    std::to_string(after));
            // Strictly greater, so accounts with an equal score are not counted and share one
            // rank.
            if (scope == static_cast<int>(RankQuery::Scope::Friends))
                q.emplace_back(RankName("above", scope, source), "SELECT COUNT(*)" + body + " AND " +
                                                                     source.score + " > $" +
                                                                     std::to_string(after));
            // Keeps the board's filter beside the account id, so an account that does not belong
            // on the board, such as one from another country, yields no row.
            q.emplace_back(RankName("own", scope, source),
                           std::string("SELECT a.id, a.nickname, a.country_code, "
                                       "a.avatar_file, a.avatar_type, ") +
                               source.score + body + " AND a.id = $" + std::to_string(after));
        }
    return q;
}

bool SqlStore::SaveFriend(int ownerId, int friendId, int status, int likes) {
    std::lock_guard guard(lock);
    Result r = Run("friend_save", {std::int64_t{ownerId}, std::int64_t{friendId}, std::int64_t{status},
                                   std::int64_t{likes}});
    // An update of an existing relation returns a row as well, so no row means that the ids were
    // equal or the friend's account does not exist.
    return r.status == Result::Status::Ok && !r.rows.empty();
}

// Reads columns by position, so the order has to follow PersonColumns, and the query has to select
// exactly those. The caller holds the lock already; taking the non-recursive mutex again here
// would be an error.
std::vector<FriendEntry> SqlStore::People(const std::string& query, const std::vector<Param>& params) {
    std::vector<FriendEntry> people;
    for (const Row& c : Run(query, params).rows)
        people.push_back({TextFields::IntOrZero(c[0]), c[1], c[2], c[3], c[4], c[5], c[6],
                          TextFields::IntOrZero(c[7]), TextFields::IntOrZero(c[8]),
                          TextFields::IntOrZero(c[9]) > 0});
    return people;
}

// With `friends` false it lists the owner's other relations, those whose status is 0 or below. The
// most liked come first, then by nickname.
std::vector<FriendEntry> SqlStore::FriendsOf(int ownerId, bool friends) {
    std::lock_guard guard(lock);
    return People("friends_of", {std::int64_t{ownerId}, std::int64_t{friends ? 1 : 0}});
}

std::vector<FriendEntry> SqlStore::SearchPeople(int viewerId, std::string_view text, int limit, int offset) {
    std::lock_guard guard(lock);
    // Folding has to come before escaping: NFKC turns a full-width percent sign into a plain %,
    // which would act as a wildcard if it appeared after the escaping.
    return People("people_search", {std::int64_t{viewerId}, ContainsPattern(CaseKey(text)),
                                    std::int64_t{limit}, std::int64_t{offset}});
}

// Unlike the search, this also finds the viewer himself. Without a relation on either side, the
// statuses and likes come back as 0.
std::optional<FriendEntry> SqlStore::PersonFor(int viewerId, int personId) {
    std::lock_guard guard(lock);
    std::vector<FriendEntry> found = People("person_for", {std::int64_t{viewerId}, std::int64_t{personId}});
    if (found.empty()) return std::nullopt;
    return found[0];
}

// Blocking someone twice skips the insert, and unblocking someone not blocked deletes nothing;
// neither is an SQL error, so true says that the statement ran, not that anything changed.
bool SqlStore::SetBlocked(int ownerId, int otherId, bool blocked) {
    std::lock_guard guard(lock);
    return Run(blocked ? "block_add" : "block_remove", {std::int64_t{ownerId}, std::int64_t{otherId}})
               .status == Result::Status::Ok;
}

// Looks in one direction: whether the owner blocked the other. The reverse needs a second call
// with the ids swapped.
bool SqlStore::IsBlocked(int ownerId, int otherId) {
    std::lock_guard guard(lock);
    return !Run("block_find", {std::int64_t{ownerId}, std::int64_t{otherId}}).rows.empty();
}

std::int64_t SqlStore::AddChat(int senderId, int targetId, std::string_view when, std::string_view text) {
    std::lock_guard guard(lock);
    Result r = Run("chat_add",
                   {std::int64_t{senderId}, std::int64_t{targetId}, std::string(when), std::string(text)});
    // The new message's id comes from RETURNING; -1 tells the caller that there is none.
    if (r.status != Result::Status::Ok || r.rows.empty()) return -1;
    return Int64(r.rows[0][0]);
}

// One record per other person, carrying the newest message still visible to the account, with the
// latest conversation first. The highest id stands for the newest message. Hidden messages are
// left out of the counts, and a person whose account is gone drops out through the join.
std::vector<ChatRecord> SqlStore::Conversations(int accountId, int limit) {
    std::lock_guard guard(lock);
    std::vector<ChatRecord> list;
    for (const Row& c : Run("chat_list", {std::int64_t{accountId}, std::int64_t{limit}}).rows) {
        ChatRecord r;
        r.otherId = TextFields::IntOrZero(c[0]);
        r.count = TextFields::IntOrZero(c[1]);
        r.unreadCount = TextFields::IntOrZero(c[2]);
        r.id = Int64(c[3]);
        r.sentAt = c[4];
        r.senderId = TextFields::IntOrZero(c[5]);
        r.targetId = TextFields::IntOrZero(c[6]);
        r.text = c[7];
        r.otherNickname = c[8];
        r.otherAvatarType = c[9];
        r.otherAvatarFile = c[10];
        list.push_back(std::move(r));
    }
    return list;
}

std::vector<ChatRecord> SqlStore::Conversation(int accountId, int otherId, int limit) {
    std::lock_guard guard(lock);
    std::vector<ChatRecord> list;
    for (const Row& c :
         Run("chat_between", {std::int64_t{accountId}, std::int64_t{otherId}, std::int64_t{limit}}).rows) {
        ChatRecord r;
        r.id = Int64(c[0]);
        r.sentAt = c[1];
        r.senderId = TextFields::IntOrZero(c[2]);
        r.targetId = TextFields::IntOrZero(c[3]);
        r.text = c[4];
        // The flag belongs to the receiver: on a message the account sent, it says that the other
        // person has not read it yet.
        r.unread = TextFields::IntOrZero(c[5]) != 0;
        r.otherId = otherId;
        list.push_back(std::move(r));
    }
    // The query sorts newest first so that LIMIT keeps the latest messages; the caller gets them
    // oldest first. With ids 5, 7, 9 and a limit of 2, the rows arrive as 9, 7 and leave as 7, 9.
    std::reverse(list.begin(), list.end());
    return list;
}

// Applies the statement to all ids or to none. Takes the lock itself, so the caller must not hold
// it. The query has to take account, other and message id in this order and return a row for each
// message changed.
int SqlStore::ChangeEach(const std::string& query, int accountId, int otherId,
                         const std::vector<std::int64_t>& ids) {
    std::lock_guard guard(lock);
    int changed = 0;
    const bool done = InTransaction([&] {
        for (std::int64_t id : ids) {
            Result r = Run(query, {std::int64_t{accountId}, std::int64_t{otherId}, id});
            if (r.status != Result::Status::Ok) return false;
            // An id from another conversation, or one already changed, returns no row and adds 0
            // without failing the batch. Marking {7, 7, 12} read, where 7 is unread and 12 belongs
            // to someone else, gives 1.
            changed += static_cast<int>(r.rows.size());
        }
        return true;
    });
    // After a rollback `changed` may still hold the rows counted before the failure, so it is
    // dropped.
    return done ? changed : 0;
}

// Affects messages the other person sent to the account; ids of the account's own messages change
// nothing.
int SqlStore::MarkRead(int accountId, int otherId, const std::vector<std::int64_t>& ids) {
    return ChangeEach("chat_read", accountId, otherId, ids);
}

int SqlStore::HideMessages(int accountId, int otherId, const std::vector<std::int64_t>& ids) {
    return ChangeEach("chat_hide", accountId, otherId, ids);
}

// Counts across all senders, leaving out messages the account has hidden.
int SqlStore::UnreadCount(int accountId) {
    std::lock_guard guard(lock);
    Result r = Run("chat_unread", {std::int64_t{accountId}});
    return r.rows.empty() ? 0 : TextFields::IntOrZero(r.rows[0][0]);
}

// Call inside a transaction and before the first MoveRanks: PostgreSQL releases this lock at
// commit or rollback. The mutex orders the users of this store, while the advisory lock also
// orders other connections to the same database.
bool SqlStore::LockRanks() {
    return Run("rank_lock", {}).status == Result::Status::Ok;
}

// Call with -1 before the change and +1 after it, in one transaction, because the boards are read
// from the stored score, country, city and sex. When a total goes from 300 to 600, the first call
// lowers slot 300 at width 1 and slot 1 at width 256, and the second raises slots 600 and 2.
bool SqlStore::MoveRanks(int accountId, int gameType, int change) {
    return Run("rank_move", {std::int64_t{accountId}, std::int64_t{gameType}, std::int64_t{change}}).status ==
           Result::Status::Ok;
}

bool SqlStore::RecountRankings() {
    std::lock_guard guard(lock);
    // The lock comes first, so no writer that takes it can move counts between the delete and the
    // refill. If a step fails, the rollback brings the old counts back.
    return InTransaction([&] { return LockRanks() && RunScript(RecountScript()); });
}

// Returns the top page and, when the requester is on the board but below the page, his own entry
// after it, so the list can hold pageSize + 1 entries.
std::vector<RankQuery::Entry> SqlStore::Leaderboard(const RankQuery& query) {
    const int scope = static_cast<int>(query.scope);
    if (scope < 1 || scope > 5) return {};
    const RankSource& source = RankSources[query.gameType >= 0 ? 1 : 0];
    std::vector<Param> params;
    // Values are pushed in placeholder order: the game type first, then the filter's values as
    // FilterParams counts them. Each statement below adds its last value to a copy.
    if (source.params) params.emplace_back(std::int64_t{query.gameType});
    switch (query.scope) {
    case RankQuery::Scope::Global:
        break;
    case RankQuery::Scope::Friends:
        params.emplace_back(std::int64_t{query.requesterId});
        break;
    case RankQuery::Scope::Country:
        params.emplace_back(query.countryCode);
        break;
    case RankQuery::Scope::City:
        params.emplace_back(query.countryCode);
        params.emplace_back(query.city);
        break;
    case RankQuery::Scope::Gender:
        params.emplace_back(query.sex);
        break;
    }
    auto entryOf = [](const Row& c) {
        return RankQuery::Entry{0,    TextFields::IntOrZero(c[0]), c[1], c[2], c[3],
                                c[4], TextFields::IntOrZero(c[5])};
    };
    std::lock_guard guard(lock);
    std::vector<Param> page = params;
    page.emplace_back(std::int64_t{query.pageSize});
    std::vector<RankQuery::Entry> entries;
    bool ownShown = false;
    for (const Row& c : Run(RankName("page", scope, source), page).rows) {
        RankQuery::Entry e = entryOf(c);
        const bool tied = !entries.empty() && entries.back().score == e.score;
        // Equal scores share a rank, and the next lower score skips ahead by position: 90, 80, 80,
        // 70 get ranks 1, 2, 2, 4.
        e.rank = tied ? entries.back().rank : static_cast<int>(entries.size()) + 1;
        ownShown = ownShown || e.id == query.requesterId;
        entries.push_back(std::move(e));
    }
    if (ownShown) return entries;
    std::vector<Param> own = params;
    own.emplace_back(std::int64_t{query.requesterId});
    Result mine = Run(RankName("own", scope, source), own);
    // The requester is not on this board, for example because he has no statistics for the game,
    // so the page stands alone.
    if (mine.rows.empty()) return entries;
    RankQuery::Entry e = entryOf(mine.rows[0]);
    Result count;
    if (query.scope == RankQuery::Scope::Friends) {
        std::vector<Param> above = params;
        above.emplace_back(std::int64_t{e.score});
        count = Run(RankName("above", scope, source), above);
    } else {
        const bool byCountry =
            query.scope == RankQuery::Scope::Country || query.scope == RankQuery::Scope::City;
        // Both filters have to be what RankBoards stores for the kind: country for kinds 3 and 4,
        // sex for 5, and empty text where a filter is unused.
        const std::string filter1 = byCountry                                 ? query.countryCode
                                    : query.scope == RankQuery::Scope::Gender ? query.sex
                                                                              : "";
        const std::string filter2 = query.scope == RankQuery::Scope::City ? query.city : "";
        const std::int64_t band = BandOf(e.score);
        // Any negative game type becomes -1, the number totals are stored under. For a score of
        // 600 the band is 2: the query adds the bands above 2, which hold scores from 768 up, and
        // the exact scores from 601 to 767.
        count =
            Run("rank_counted_above", {std::int64_t{std::max(query.gameType, -1)}, std::int64_t{scope},
                                       filter1, filter2, band, std::int64_t{e.score}, (band + 1) * RankBand});
    }
    // One more than the number of accounts strictly above, which agrees with the page's ranks for
    // ties. Rank 0 means that no count came back.
    e.rank = count.rows.empty() ? 0 : TextFields::IntOrZero(count.rows[0][0]) + 1;
    entries.push_back(std::move(e));
    return entries;
}

} // namespace kerno
