#include "tests/gameserver/StoreBackends.h"

#include "tests/gameserver/PgServer.h"

#include <pqxx/pqxx>
#include <sqlite3.h>

namespace kerno {

const std::vector<StoreBackend>& StoreBackends() {
    static const std::vector<StoreBackend> backends = {
        {"SQLite", [](const std::filesystem::path& folder) { return (folder / "store.db").string(); },
         [](const std::filesystem::path& folder) { return folder; },
         [](const std::string& db, const std::string& sql) {
             sqlite3* c = nullptr;
             bool done = sqlite3_open(db.c_str(), &c) == SQLITE_OK &&
                         sqlite3_exec(c, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
             sqlite3_close(c);
             return done;
         }},
        {"PostgreSQL", [](const std::filesystem::path&) { return SharedPgServer().FreshDatabase(); },
         [](const std::filesystem::path&) { return SharedPgServer().DataDir(); },
         [](const std::string& db, const std::string& sql) {
             try {
                 pqxx::connection c(db);
                 pqxx::nontransaction(c).exec(sql);
                 return true;
             } catch (const std::exception&) {
                 return false;
             }
         }},
    };
    return backends;
}

} // namespace kerno
