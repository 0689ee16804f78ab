#pragma once

#include "gameserver/SqlStore.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace kerno {

// The Store in one SQLite file: write-ahead log, every commit synced (synchronous=FULL).
class SqliteStore : public SqlStore {
public:
    // nullptr (logged) when the file does not open or its schema cannot be brought up to date.
    static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& file);
    ~SqliteStore() override;

protected:
    KERNO_SQL_STEPS(KERNO_SQL_STEP_OVERRIDE)

private:
    SqliteStore();
    bool Fail(std::string_view what);

    sqlite3* db = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> statements;
};

} // namespace kerno
