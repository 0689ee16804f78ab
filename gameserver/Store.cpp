/*
 * Picks the database from the form of the text it is given and opens it. PostgreSQL addresses lead
 * to a pool of connections, everything else to a single SQLite file, whose folder is made first.
 */
#include "gameserver/Store.h"

#include "base/Log.h"
#include "gameserver/PostgresStore.h"
#include "gameserver/SqliteStore.h"
#include "gameserver/StorePool.h"

#include <system_error>

namespace kerno {

std::unique_ptr<Store> Store::Open(std::string_view db, const std::filesystem::path& dataDir,
                                   std::size_t connections) {
    // The function handed to the pool keeps its own string, because db is only a view of the
    // caller's text.
    if (db.starts_with("postgresql://") || db.starts_with("postgres://"))
        return StorePool::Open(connections, [uri = std::string(db)]() -> std::unique_ptr<Store> {
            return PostgresStore::Open(uri);
        });
    // "sqlite:" has 7 characters, so "sqlite:data/a.db" leaves "data/a.db".
    std::filesystem::path file = db.empty()                  ? dataDir / "kerno-server.db"
                                 : db.starts_with("sqlite:") ? std::filesystem::path(db.substr(7))
                                                             : std::filesystem::path(db);
    std::error_code ec;
    // A bare file name has no folder to make.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        Log::w("Store: cannot make the folder " + file.parent_path().string() + ": " + ec.message(), 5);
        return nullptr;
    }
    return SqliteStore::Open(file);
}

} // namespace kerno
