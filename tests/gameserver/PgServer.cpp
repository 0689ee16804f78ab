/*
 * Runs a private PostgreSQL cluster for the length of the test program and gives callers separate
 * schemas in it. The constructor prepares the folder, runs initdb, then starts the server; a
 * failed step leaves its reason in error and running false. The GoogleTest environment below owns
 * the shared instance, so SharedPgServer() may be called only between its SetUp and TearDown.
 */
#include "tests/gameserver/PgServer.h"

#include "tests/base/ReadAll.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <pqxx/pqxx>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kerno {

int FreeLoopbackPort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    int port = 0;
    // Port 0 in the address asks the kernel to choose; getsockname reads the choice back. If
    // either call fails, 0 is returned.
    if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
        port = ntohs(addr.sin_port);
    close(s);
    return port;
}

namespace {

const std::string PgBin = "/usr/lib/postgresql/15/bin/";

std::string AsPostgresUser() {
    return geteuid() == 0 ? "runuser -u postgres -- " : "";
}

} // namespace

PgServer::PgServer() {
    char pattern[] = "/tmp/kerno-pg-XXXXXX";
    if (!mkdtemp(pattern)) {
        error = "no temporary folder";
        return;
    }
    dir = pattern;
    // mkdtemp makes the folder accessible to its owner alone, so as root it must be handed over
    // before initdb runs as postgres.
    if (geteuid() == 0) {
        const passwd* pg = getpwnam("postgres");
        if (!pg || chown(dir.c_str(), pg->pw_uid, pg->pw_gid) != 0) {
            error = "no postgres user to own " + dir.string();
            return;
        }
    }
    const std::string d = dir.string();
    if (!Run(AsPostgresUser() + PgBin + "initdb -D " + d + "/data -A trust -U kerno > " + d +
             "/initdb.log 2>&1")) {
        error = "initdb failed: " + ReadAll(dir / "initdb.log");
        return;
    }
    // A port taken between the question and the start makes the start fail: try another.
    for (int attempt = 0; attempt < 5 && !running; ++attempt) {
        port = FreeLoopbackPort();
        // With -w, pg_ctl returns only once startup has succeeded or failed, so its exit status
        // decides running. The -k option keeps the Unix socket inside the temporary folder.
        running =
            Run(AsPostgresUser() + PgBin + "pg_ctl -D " + d + "/data -o \"-p " + std::to_string(port) +
                " -k " + d + " -c listen_addresses=127.0.0.1\" -l " + d + "/log -w start > /dev/null 2>&1");
    }
    if (!running) error = "pg_ctl start failed: " + ReadAll(dir / "log");
}

PgServer::~PgServer() {
    // Fast mode disconnects open sessions instead of waiting for them, and -w holds the folder's
    // removal back until the server has stopped.
    if (running)
        Run(AsPostgresUser() + PgBin + "pg_ctl -D " + dir.string() +
            "/data -m fast -w stop > /dev/null 2>&1");
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
}

bool PgServer::Run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

std::string PgServer::Uri() const {
    return "postgresql://kerno@127.0.0.1:" + std::to_string(port) + "/postgres";
}

// The first call creates test1, the next test2. The %3D is an encoded equals sign, so libpq passes
// on -csearch_path=test1 and unqualified table names land there. A failed CREATE marks the test as
// failed but still returns the address.
std::string PgServer::FreshDatabase() {
    const std::string schema = "test" + std::to_string(++schemas);
    try {
        pqxx::connection c(Uri());
        pqxx::nontransaction(c).exec("CREATE SCHEMA " + schema);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "CREATE SCHEMA: " << e.what();
    }
    return Uri() + "?options=-csearch_path%3D" + schema;
}

namespace {

class PgEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        server = std::make_unique<PgServer>();
        ASSERT_TRUE(server->Running()) << server->Error();
    }
    void TearDown() override { server.reset(); }
    std::unique_ptr<PgServer> server;
};

// Initialised before main, so the environment is registered before the tests run. GoogleTest owns
// and deletes it; this pointer only borrows it.
PgEnvironment* const environment =
    static_cast<PgEnvironment*>(::testing::AddGlobalTestEnvironment(new PgEnvironment));

} // namespace

PgServer& SharedPgServer() {
    return *environment->server;
}

} // namespace kerno

// libpqxx 6.4 leaks one PGresult when it finds its connection broken (the server ended it); the test
// of a lost connection does exactly that. Only libpq's results are exempt from the leak check.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
    return "leak:PQmakeEmptyPGresult\n";
}
