// A leaderboard page and one player's rank among 1,000,000 accounts, on SQLite and on the PostgreSQL
// server named by KERNO_BENCH_PG (a postgresql:// address without options; skipped without it). The
// accounts are written by the database itself in one statement, through its own library (SQLite's,
// libpqxx), then the store counts the ranks as after a bulk import; the queries go through the store
// as the server makes them.
#include "RawSql.h"
#include "gameserver/Store.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace kerno {
namespace {

constexpr int Accounts = 1'000'000;

// 50 countries, 500 cities, two genders, scores spread over 0…99,999.
const std::string Seed = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                         std::to_string(Accounts) +
                         ") INSERT INTO accounts (nickname, nickname_key, password_hash, sex, country_code, "
                         "city, created_at, updated_at, total_score) SELECT 'p' || i, 'p' || i, 'x', CASE "
                         "WHEN i % 2 = 0 THEN 'M' ELSE 'F' END, 'C' || (i % 50), 'T' || (i % 500), '', '', "
                         "(i % 100000) * 7919 % 100000 FROM n; ANALYZE;";

// A store of the seeded accounts in a folder (SQLite) or a schema (PostgreSQL) of its own, removed
// with it.
class Seeded {
public:
    explicit Seeded(bool postgres) {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("kerno-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        if (postgres) {
            const char* given = std::getenv("KERNO_BENCH_PG");
            if (!given) return;
            server = given;
            schema = "bench" + std::to_string(rd());
            if (!RawSql::Postgres(server, "CREATE SCHEMA " + schema)) return;
            const std::string uri = server + "?options=-csearch_path%3D" + schema;
            store = Store::Open(uri, dir);
            if (store && !RawSql::Postgres(uri, Seed)) store.reset();
        } else {
            store = Store::Open("", dir);
            if (store && !RawSql::Sqlite(dir / "kerno-server.db", Seed)) store.reset();
        }
        if (store && !store->RecountRankings()) store.reset();
    }
    ~Seeded() {
        store.reset();
        if (!schema.empty()) RawSql::Postgres(server, "DROP SCHEMA " + schema + " CASCADE");
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::unique_ptr<Store> store;

private:
    std::filesystem::path dir;
    std::string server, schema;
};

// The kind, and the requester whose rank is counted with the page.
void Ranking(benchmark::State& state, bool postgres, RankQuery::Scope scope, int requesterId) {
    Seeded s(postgres);
    if (!s.store) {
        state.SkipWithError("no seeded store");
        return;
    }
    RankQuery q;
    q.requesterId = requesterId;
    q.scope = scope;
    q.countryCode = "C" + std::to_string(requesterId % 50);
    q.city = "T" + std::to_string(requesterId % 500);
    q.sex = requesterId % 2 == 0 ? "M" : "F";
    for (auto _ : state) benchmark::DoNotOptimize(s.store->Leaderboard(q));
}

void BM_GlobalPageAndRank(benchmark::State& state) {
    Ranking(state, state.range(0) == 1, RankQuery::Scope::Global, int(state.range(1)));
}
void BM_CountryPageAndRank(benchmark::State& state) {
    Ranking(state, state.range(0) == 1, RankQuery::Scope::Country, int(state.range(1)));
}

// Arguments: database (0 SQLite, 1 PostgreSQL), requester id (an account with a middling score). A fixed
// count of iterations runs each once, so the million accounts are written once per benchmark.
BENCHMARK(BM_GlobalPageAndRank)
    ->Args({0, 500000})
    ->Args({1, 500000})
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_CountryPageAndRank)
    ->Args({0, 500000})
    ->Args({1, 500000})
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace
} // namespace kerno
