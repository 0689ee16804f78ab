#pragma once

#include "gameserver/SqlStore.h"

#include <memory>
#include <pqxx/pqxx>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kerno {

// The Store in a PostgreSQL database (libpqxx), named by a "postgresql://…" address. A lost
// connection is opened again at the next call.
class PostgresStore : public SqlStore {
public:
    // nullptr (logged, without the address's password) when the database cannot be reached or its
    // schema cannot be brought up to date.
    static std::unique_ptr<PostgresStore> Open(std::string_view uri);
    ~PostgresStore() override;

    // The address with its password, if any, replaced by "***": the form that may be logged.
    static std::string Redacted(std::string_view uri);

protected:
    KERNO_SQL_STEPS(KERNO_SQL_STEP_OVERRIDE)

private:
    explicit PostgresStore(std::string uri);
    bool Connect();
    bool Connected();

    std::string uri;
    std::unique_ptr<pqxx::connection> connection;
    std::unique_ptr<pqxx::work> transaction;
    std::vector<std::pair<std::string, std::string>> prepared; // prepared again after a reconnection
};

} // namespace kerno
