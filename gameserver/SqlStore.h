#pragma once

#include "base/Log.h"
#include "gameserver/Store.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kerno {

// The Store written once in SQL over the few operations both databases provide: prepared statements
// with $1… placeholders, transactions, and a script for schema changes. One connection, used under
// one lock.
class SqlStore : public Store {
public:
    KERNO_STORE_CALLS(KERNO_STORE_OVERRIDE)

    // The form nicknames and e-mails are compared in: compatibility forms and letter case folded
    // (NFKC_Casefold), so "ÉMILE", "émile" and an "é" written as "e" + accent are one name.
    static std::string CaseKey(std::string_view text);
    // The whole number a column's text holds; 0 for none.
    static std::int64_t Int64(std::string_view column);

protected:
    using Param = std::variant<std::int64_t, std::string>;
    using Row = std::vector<std::string>; // every column as text, NULL as ""
    struct Result {
        enum class Status { Ok, Constraint, Failed } status = Status::Failed;
        std::vector<Row> rows;
    };
    enum class Dialect { Sqlite, Postgres };

    explicit SqlStore(Dialect dialect) : dialect(dialect) {}

    // Brings the schema up to date and prepares every statement; the derived class calls it once
    // connected, before the store is shared.
    bool Setup();

    // The database's own steps: a script of statements, a statement prepared under a name and run with
    // its parameters, and the transaction around several.
#define KERNO_SQL_STEPS(STEP)                                                                                \
    STEP(bool, RunScript, (std::string_view sql))                                                            \
    STEP(bool, Prepare, (const std::string& name, const std::string& sql))                                   \
    STEP(Result, Run, (const std::string& name, const std::vector<Param>& params))                           \
    STEP(bool, Begin, ())                                                                                    \
    STEP(bool, Commit, ())                                                                                   \
    STEP(void, Rollback, ())
#define KERNO_SQL_STEP_PURE(Result, Name, Params) virtual Result Name Params = 0;
#define KERNO_SQL_STEP_OVERRIDE(Result, Name, Params) Result Name Params override;
    KERNO_SQL_STEPS(KERNO_SQL_STEP_PURE)

    // The store once connected and its schema brought up to date, else nullptr; `database` names it
    // in the log line.
    template <class Derived>
    static std::unique_ptr<Derived> Ready(std::unique_ptr<Derived> store, bool connected,
                                          const std::string& database);

private:
    // The width of a score band the ranks are counted in besides each score: a rank adds up the bands
    // above and the scores above within its own band, a few hundred rows whatever the accounts.
    static constexpr int RankBand = 256;
    // The band a score is in: the score divided by RankBand, rounded down.
    static constexpr std::int64_t BandOf(std::int64_t score) {
        return (score - ((score % RankBand) + RankBand) % RankBand) / RankBand;
    }
    // What counts the ranks again from scratch.
    static std::string RecountScript();

    template <class Body> bool InTransaction(Body&& body);
    bool Migrate();
    int ReadVersion();
    std::optional<AccountRecord> FindOne(const std::string& query, const Param& key);
    bool AddStats(const std::vector<GameStats>& deltas);
    std::string SchemaText(std::string_view sql) const;
    // The friends, chat and leaderboard statements, by name.
    std::vector<std::pair<std::string, std::string>> CommunityQueries() const;
    // Every leaderboard an account is counted on, one row (game_type, kind, filter1, filter2, width,
    // slot) each: its total over all games (game_type -1) and each game's score from the statistics,
    // on the worldwide, country, city and gender boards, counted by exact score (width 1) and by band.
    // accountsWhere and statsWhere choose the accounts' and statistics' rows.
    static std::string RankBoards(std::string_view accountsWhere, std::string_view statsWhere);
    // Takes the rank counts out (-1) or puts them back (+1) for an account on every board of the game
    // (or all games for -1); the score change between them is then counted.
    bool MoveRanks(int accountId, int gameType, int change);
    // Held until the transaction ends by every write that changes rank counts, so concurrent writers
    // take the shared count rows in one order.
    bool LockRanks();
    std::vector<FriendEntry> People(const std::string& query, const std::vector<Param>& params);
    int ChangeEach(const std::string& query, int accountId, int otherId,
                   const std::vector<std::int64_t>& ids);

    Dialect dialect;
    std::mutex lock;
    int version = 0;
};

template <class Derived>
std::unique_ptr<Derived> SqlStore::Ready(std::unique_ptr<Derived> store, bool connected,
                                         const std::string& database) {
    if (!connected || !store->Setup()) {
        Log::w("Store: " + database + " is not usable", 5);
        return nullptr;
    }
    Log::w("Store: " + database, 6);
    return store;
}

template <class Body> bool SqlStore::InTransaction(Body&& body) {
    if (!Begin()) return false;
    if (body() && Commit()) return true;
    Rollback();
    return false;
}

} // namespace kerno
