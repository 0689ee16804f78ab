/*
 * Carries out the database steps of SqlStore over one libpqxx connection and at most one open
 * transaction. While Begin has a transaction open, RunScript and Run work inside it until Commit
 * or Rollback; otherwise each of these calls wraps itself in a short transaction of its own and
 * commits at once. Prepared statements belong to the connection, so their texts are kept and
 * Connect prepares them again on a new one. Database exceptions end here and become false or a
 * Result status.
 */
#include "gameserver/PostgresStore.h"

#include "base/Log.h"

#include <algorithm>
#include <pqxx/pqxx>

namespace kerno {

namespace {

// Runs one database call; libpqxx reports failures by exceptions, which stop here.
template <class Call> bool Attempt(std::string_view what, Call&& call) {
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        Log::w("Store: PostgreSQL " + std::string(what) + ": " + e.what(), 5);
        return false;
    }
}

} // namespace

PostgresStore::PostgresStore(std::string uri) : SqlStore(Dialect::Postgres), uri(std::move(uri)) {}

PostgresStore::~PostgresStore() {
    // The transaction refers to the connection, so it must go first, as in Connect; libpqxx rolls
    // back one left uncommitted.
    transaction.reset();
    if (connection) Attempt("close", [&] { connection->disconnect(); });
}

std::string PostgresStore::Redacted(std::string_view uri) {
    std::string out(uri);
    // user:password@ in the authority (the last "@" before the path)
    const std::size_t scheme = out.find("://");
    if (scheme != std::string::npos) {
        const std::size_t start = scheme + 3;
        const std::size_t end = std::min(out.find('/', start), out.find('?', start));
        // In "ann:pw@db/x" the search back from the "/" finds the "@", and what lies between the
        // first colon and it is replaced: "ann:***@db/x". In "ann@db:5432/x" the colon comes after
        // the "@" and belongs to the port, so nothing changes.
        const std::size_t at = out.rfind('@', end == std::string::npos ? out.size() : end);
        const std::size_t colon = out.find(':', start);
        if (at != std::string::npos && at >= start && colon != std::string::npos && colon < at)
            out.replace(colon + 1, at - colon - 1, "***");
    }
    // password=… among the parameters
    for (std::size_t p = out.find("password="); p != std::string::npos; p = out.find("password=", p + 1)) {
        // 9 is the length of "password="; the value runs to the next "&" or to the end.
        const std::size_t value = p + 9;
        out.replace(value, std::min(out.find('&', value), out.size()) - value, "***");
    }
    return out;
}

std::unique_ptr<PostgresStore> PostgresStore::Open(std::string_view uri) {
    std::unique_ptr<PostgresStore> store(new PostgresStore(std::string(uri)));
    const bool connected = store->Connect();
    return Ready(std::move(store), connected, "PostgreSQL database " + Redacted(uri));
}

bool PostgresStore::Connect() {
    transaction.reset();
    connection.reset();
    return Attempt("connect", [&] {
        connection = std::make_unique<pqxx::connection>(uri);
        for (const auto& [name, sql] : prepared) connection->prepare(name, sql);
    });
}

bool PostgresStore::Connected() {
    // is_open tells only what libpqxx has noticed so far, so a link that broke silently passes
    // here; Run and Begin catch it at use.
    if (connection && connection->is_open()) return true;
    Log::w("Store: PostgreSQL connection lost; connecting again", 5);
    return Connect();
}

bool PostgresStore::RunScript(std::string_view sql) {
    if (!Connected()) return false;
    return Attempt("script", [&] {
        if (transaction) {
            transaction->exec(std::string(sql));
            return;
        }
        pqxx::work work(*connection);
        work.exec(std::string(sql));
        work.commit();
    });
}

bool PostgresStore::Prepare(const std::string& name, const std::string& sql) {
    if (!Connected()) return false;
    if (!Attempt("prepare " + name, [&] { connection->prepare(name, sql); })) return false;
    // Remembered only after the server took it, so a faulty statement is not replayed at later
    // reconnections.
    prepared.emplace_back(name, sql);
    return true;
}

SqlStore::Result PostgresStore::Run(const std::string& name, const std::vector<Param>& params) {
    Result result;
    if (!transaction && !Connected()) return result;
    std::vector<std::string> texts;
    // All parameters travel as text, 42 as "42"; the server converts them to the types the
    // statement expects.
    for (const Param& p : params)
        texts.push_back(std::holds_alternative<std::int64_t>(p) ? std::to_string(std::get<std::int64_t>(p))
                                                                : std::get<std::string>(p));
    auto collect = [&](const pqxx::result& rows) {
        for (const pqxx::row& row : rows) {
            Row out;
            // NULL and empty text both come out as "", so callers cannot tell them apart.
            for (const pqxx::field& f : row) out.emplace_back(f.is_null() ? "" : f.c_str());
            result.rows.push_back(std::move(out));
        }
    };
    // Outside a transaction a statement cut off by a lost connection was not committed: it is run once
    // more on a new connection.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (transaction) {
                collect(transaction->exec_prepared(name, pqxx::prepare::make_dynamic_params(texts)));
            } else {
                pqxx::work work(*connection);
                collect(work.exec_prepared(name, pqxx::prepare::make_dynamic_params(texts)));
                work.commit();
            }
            result.status = Result::Status::Ok;
            return result;
        } catch (const pqxx::unique_violation&) {
            // A failed statement spoils the transaction around it: the caller rolls back.
            result.status = Result::Status::Constraint;
            result.rows.clear();
            return result;
        } catch (const pqxx::broken_connection& e) {
            Log::w("Store: PostgreSQL connection lost during " + name + ": " + e.what(), 5);
            // An error at commit comes after collect has filled the rows; without clearing them,
            // the second attempt would list them twice.
            result.rows.clear();
            // Inside a transaction there is no second attempt: its earlier statements went with
            // the connection, and running this one alone would apply half the work.
            if (transaction || !Connect()) return result;
        } catch (const std::exception& e) {
            Log::w("Store: PostgreSQL " + name + ": " + e.what(), 5);
            result.rows.clear();
            return result;
        }
    }
    return result;
}

bool PostgresStore::Begin() {
    if (!Connected()) return false;
    // Nothing of the transaction has run yet: a connection found lost here is opened again, once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            transaction = std::make_unique<pqxx::work>(*connection);
            return true;
        } catch (const pqxx::broken_connection& e) {
            Log::w("Store: PostgreSQL connection lost at begin: " + std::string(e.what()), 5);
            if (attempt > 0 || !Connect()) return false;
        } catch (const std::exception& e) {
            Log::w("Store: PostgreSQL begin: " + std::string(e.what()), 5);
            return false;
        }
    }
    return false;
}

bool PostgresStore::Commit() {
    if (!transaction) return false;
    bool done = Attempt("commit", [&] { transaction->commit(); });
    // Reset whether or not the commit succeeded, so that later calls do not join a finished
    // transaction and Begin can open a new one.
    transaction.reset();
    return done;
}

void PostgresStore::Rollback() {
    if (!transaction) return;
    Attempt("rollback", [&] { transaction->abort(); });
    transaction.reset();
}

} // namespace kerno
