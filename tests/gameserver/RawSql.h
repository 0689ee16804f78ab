#pragma once

#include <filesystem>
#include <pqxx/pqxx>
#include <sqlite3.h>
#include <string>

namespace kerno {

// SQL run behind a store's back, by the database's own library: fixtures written in bulk, damage done
// on purpose. False when the database refuses it.
struct RawSql {
    static bool Postgres(const std::string& uri, const std::string& sql) {
        try {
            pqxx::connection c(uri);
            pqxx::nontransaction(c).exec(sql);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    static bool Sqlite(const std::filesystem::path& file, const std::string& sql) {
        sqlite3* db = nullptr;
        const bool done = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                          sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return done;
    }
};

} // namespace kerno
