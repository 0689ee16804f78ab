#include "tests/gameserver/StoreBackends.h"

#include "tests/gameserver/PgServer.h"
#include "tests/gameserver/RawSql.h"

namespace kerno {

const std::vector<StoreBackend>& StoreBackends() {
    static const std::vector<StoreBackend> backends = {
        {"SQLite", [](const std::filesystem::path& folder) { return (folder / "store.db").string(); },
         [](const std::filesystem::path& folder) { return folder; },
         [](const std::string& db, const std::string& sql) { return RawSql::Sqlite(db, sql); }},
        {"PostgreSQL", [](const std::filesystem::path&) { return SharedPgServer().FreshDatabase(); },
         [](const std::filesystem::path&) { return SharedPgServer().DataDir(); },
         [](const std::string& db, const std::string& sql) { return RawSql::Postgres(db, sql); }},
    };
    return backends;
}

} // namespace kerno
