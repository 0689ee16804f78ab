/*
 * Carries out the basic SQL steps on one SQLite connection: scripts, named prepared statements and
 * transactions. Open makes the connection and sets it up before passing it to Ready. Prepare
 * compiles a statement and files it under its name; Run finds it there, binds the parameters and
 * collects the rows as text. The connection and the statements belong to the object and end with
 * it.
 */
#include "gameserver/SqliteStore.h"

#include "base/Log.h"

#include <sqlite3.h>

namespace kerno {

namespace {

// "$1" → "?1": the statements are written once for both databases.
std::string SqlitePlaceholders(const std::string& sql) {
    std::string out = sql;
    // Only the sign changes and the number stays, so a parameter used twice in a statement is
    // still bound once. A dollar sign inside a quoted text would change too.
    for (char& c : out)
        if (c == '$') c = '?';
    return out;
}

} // namespace

SqliteStore::SqliteStore() : SqlStore(Dialect::Sqlite) {}

// Statements go before the connection they belong to. A null db is harmless to sqlite3_close_v2.
SqliteStore::~SqliteStore() {
    for (auto& entry : statements) sqlite3_finalize(entry.second);
    sqlite3_close_v2(db);
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::filesystem::path& file) {
    std::unique_ptr<SqliteStore> store(new SqliteStore());
    // Even a failed open usually leaves a handle, which holds the error text for Fail; the store's
    // destructor then closes it.
    if (sqlite3_open_v2(file.c_str(), &store->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        store->Fail("cannot open " + file.string());
        return nullptr;
    }
    // Waits up to 5 seconds for another connection's lock before a call fails as busy.
    sqlite3_busy_timeout(store->db, 5000);
    // Hashes and e-mails: for the server's user only (the log files SQLite adds take these rights).
    std::error_code ec;
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
    // WAL lets readers go on during a write; FULL syncs the log at every commit, so what is
    // acknowledged survives a crash or a power cut.
    const bool ready = store->RunScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    return Ready(std::move(store), ready, "SQLite database " + file.string());
}

// Returns false so that a caller can return the call itself. The text is that of the connection's
// latest error, so call it before using the connection for anything else.
bool SqliteStore::Fail(std::string_view what) {
    Log::w("Store: SQLite " + std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no connection"), 5);
    return false;
}

bool SqliteStore::RunScript(std::string_view sql) {
    char* error = nullptr;
    // The copy adds the closing NUL that sqlite3_exec needs and a string_view may lack.
    if (sqlite3_exec(db, std::string(sql).c_str(), nullptr, nullptr, &error) == SQLITE_OK) return true;
    Log::w("Store: SQLite script failed: " + std::string(error ? error : "?"), 5);
    sqlite3_free(error);
    return false;
}

bool SqliteStore::Prepare(const std::string& name, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    const std::string text = SqlitePlaceholders(sql);
    if (sqlite3_prepare_v3(db, text.c_str(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT,
                           &statement, nullptr) != SQLITE_OK)
        return Fail("cannot prepare " + name);
    // The old statement of that name goes only once the new one has compiled, so a failed Prepare
    // leaves it usable.
    if (auto it = statements.find(name); it != statements.end()) sqlite3_finalize(it->second);
    statements[name] = statement;
    return true;
}

SqlStore::Result SqliteStore::Run(const std::string& name, const std::vector<Param>& params) {
    Result result;
    auto it = statements.find(name);
    if (it == statements.end()) {
        Log::w("Store: no statement " + name, 5);
        return result;
    }
    sqlite3_stmt* s = it->second;
    // A statement must be reset before it can be bound again, and a reset alone keeps the old
    // values.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    for (std::size_t i = 0; i < params.size(); ++i) {
        const int at = static_cast<int>(i + 1);
        if (const auto* n = std::get_if<std::int64_t>(&params[i]))
            sqlite3_bind_int64(s, at, *n);
        else {
            const std::string& text = std::get<std::string>(params[i]);
            // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
            sqlite3_bind_text(s, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
    }
    int step;
    while ((step = sqlite3_step(s)) == SQLITE_ROW) {
        Row row;
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            // A NULL column comes back as a null pointer and becomes empty text. The pointer lasts
            // only until the next step, hence the copy.
            const unsigned char* text = sqlite3_column_text(s, c);
            row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        result.rows.push_back(std::move(row));
    }
    sqlite3_reset(s);
    // The low byte is the primary code: a UNIQUE violation may come as 2067, and 2067 & 0xff is
    // 19, SQLITE_CONSTRAINT.
    if (step == SQLITE_DONE)
        result.status = Result::Status::Ok;
    else if ((step & 0xff) == SQLITE_CONSTRAINT)
        result.status = Result::Status::Constraint;
    else
        Fail(name);
    return result;
}

bool SqliteStore::Begin() {
    // IMMEDIATE takes the write lock now, so no other connection can write between this
    // transaction's reads and its own writes.
    return RunScript("BEGIN IMMEDIATE");
}

bool SqliteStore::Commit() {
    return RunScript("COMMIT");
}

void SqliteStore::Rollback() {
    // SQLite ends the transaction by itself after some errors, and a ROLLBACK without one would
    // fail.
    if (!sqlite3_get_autocommit(db)) RunScript("ROLLBACK");
}

} // namespace kerno
