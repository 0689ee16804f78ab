#pragma once

#include <filesystem>
#include <string>

namespace kerno {

// A port the OS just handed out on 127.0.0.1; free again once the socket is closed.
int FreeLoopbackPort();

// A throw-away PostgreSQL server for tests: a fresh cluster in a temporary folder, on a free loopback
// port, stopped and removed with the object. initdb and postgres refuse to run as root, so as root
// they run as the "postgres" user.
class PgServer {
public:
    PgServer();
    ~PgServer();
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

    bool Running() const { return running; }
    // Why it did not start (the commands' logs end up here).
    const std::string& Error() const { return error; }
    // The address of a new, empty schema of its own, so tests sharing the server never meet.
    std::string FreshDatabase();
    // The server's address (database "postgres", user "kerno").
    std::string Uri() const;
    // The cluster's files, for tests that read what the database wrote.
    std::filesystem::path DataDir() const { return dir / "data"; }

private:
    bool Run(const std::string& command);

    std::filesystem::path dir;
    int port = 0;
    bool running = false;
    int schemas = 0;
    std::string error;
};

// The one server of the test program, started by a GoogleTest environment before the first test.
PgServer& SharedPgServer();

} // namespace kerno
