// A leaderboard page and one player's rank among 1,000,000 accounts, on SQLite and on the PostgreSQL
// database named by KERNO_BENCH_PG (a postgresql:// address without options; skipped without it).
// The accounts are written by the database itself in one statement (sqlite3 / psql), the queries
// go through the store as the server makes them.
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
                         "(i % 100000) * 7919 % 100000 FROM n";

struct Seeded {
    std::filesystem::path dir;
    std::unique_ptr<Store> store;
};

Seeded Open(bool postgres) {
    Seeded s;
    std::random_device rd;
    s.dir = std::filesystem::temp_directory_path() / ("kerno-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(s.dir);
    std::string uri, command;
    if (postgres) {
        const char* given = std::getenv("KERNO_BENCH_PG");
        if (!given) return s;
        // A schema of its own for each run, so runs never meet.
        const std::string schema = "bench" + std::to_string(rd());
        if (std::system(("psql -q '" + std::string(given) + "' -c 'CREATE SCHEMA " + schema + "'").c_str()) !=
            0)
            return s;
        uri = std::string(given) + "?options=-csearch_path%3D" + schema;
        command = "psql -q '" + uri + "' -c \"" + Seed + "\"";
    }
    s.store = Store::Open(uri, s.dir);
    if (!postgres) command = "sqlite3 '" + (s.dir / "kerno-server.db").string() + "' \"" + Seed + "\"";
    if (s.store && std::system(command.c_str()) != 0) s.store.reset();
    return s;
}

// The kind, and the requester whose rank is counted with the page.
void Ranking(benchmark::State& state, bool postgres, RankQuery::Scope scope, int requesterId) {
    Seeded s = Open(postgres);
    std::error_code ignored;
    if (!s.store) {
        std::filesystem::remove_all(s.dir, ignored);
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
    s.store.reset();
    std::filesystem::remove_all(s.dir, ignored);
}

void BM_GlobalPageAndRank(benchmark::State& state) {
    Ranking(state, state.range(0) == 1, RankQuery::Scope::Global, int(state.range(1)));
}
void BM_CountryPageAndRank(benchmark::State& state) {
    Ranking(state, state.range(0) == 1, RankQuery::Scope::Country, int(state.range(1)));
}

// Arguments: database (0 SQLite, 1 PostgreSQL), requester id (an account with a middling score).
BENCHMARK(BM_GlobalPageAndRank)
    ->Args({0, 500000})
    ->Args({1, 500000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CountryPageAndRank)
    ->Args({0, 500000})
    ->Args({1, 500000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace kerno
