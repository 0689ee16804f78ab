#include "gameserver/Store.h"

#include "gameserver/PostgresStore.h"
#include "tests/base/LogCapture.h"
#include "tests/gameserver/PgServer.h"
#include "tests/gameserver/StoreBackends.h"

#include <atomic>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <pqxx/pqxx>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kerno {
namespace {

AccountRecord Account(const std::string& nickname, const std::string& email = "") {
    AccountRecord a;
    a.profile.NickName = nickname;
    a.profile.PlayerEMAIL = email;
    a.passwordHash = "$argon2id$v=19$m=8,t=1,p=1$c2FsdA$aGFzaA";
    return a;
}

using StoreTest = StoreFixture;

TEST_P(StoreTest, NicknamesAndEmailsAreUniqueWhateverTheLetterCase) {
    const int id = store->CreateAccount(Account("Émile", "emile@example.org"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(store->CreateAccount(Account("éMILE")), 0);
    EXPECT_EQ(store->CreateAccount(Account("E\xCC\x81mile")), 0); // "E" + combining acute accent
    EXPECT_EQ(store->CreateAccount(Account("Other", "EMILE@example.ORG")), 0);
    EXPECT_GT(store->CreateAccount(Account("NoMail1")), id); // many accounts without an e-mail
    EXPECT_GT(store->CreateAccount(Account("NoMail2")), id);
    EXPECT_EQ(store->FindAccountByNickname("ÉMILE")->profile.Id, id);
    EXPECT_EQ(store->FindAccountByEmail("Emile@Example.org")->profile.Id, id);
    EXPECT_FALSE(store->FindAccountByEmail(""));

    PlayerData renamed = store->FindAccount(id)->profile;
    renamed.NickName = "nomail1";
    EXPECT_EQ(store->UpdateProfile(renamed), Store::Write::Taken);
    renamed.Id = 999999;
    renamed.NickName = "Free";
    EXPECT_EQ(store->UpdateProfile(renamed), Store::Write::Failed);
}

TEST_P(StoreTest, ReopeningKeepsTheDataAndTheSchemaVersion) {
    AccountRecord a = Account("Sami", "sami@example.org");
    a.profile.PlayerCity = "مراكش";
    a.profile.PlayerMoney = 12;
    const int id = store->CreateAccount(a);
    ASSERT_GT(id, 0);
    EXPECT_EQ(store->SchemaVersion(), Store::LatestSchemaVersion());

    store = Reopen();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->SchemaVersion(), Store::LatestSchemaVersion());
    std::optional<AccountRecord> back = store->FindAccount(id);
    ASSERT_TRUE(back);
    a.profile.Id = id;
    EXPECT_EQ(*back, a);
}

TEST_P(StoreTest, ASchemaNewerThanTheProgramIsRefused) {
    store.reset();
    ASSERT_TRUE(GetParam().rawSql(db, "INSERT INTO schema_version (version) VALUES (" +
                                          std::to_string(Store::LatestSchemaVersion() + 1) + ")"));
    LogCapture log;
    EXPECT_FALSE(Store::Open(db, folder.path));
    EXPECT_TRUE(log.Contains("newer than this program"));
}

// The server acknowledges a save once the store returns; killed right after, the save is there.
TEST_P(StoreTest, AnAcknowledgedSaveSurvivesSigkill) {
    store.reset();
    int ack[2];
    ASSERT_EQ(pipe(ack), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::unique_ptr<Store> s = Store::Open(db, folder.path);
        int id = s ? s->CreateAccount(Account("Durable")) : -1;
        PlayerData p;
        p.Id = id;
        p.NickName = "Durable";
        p.PlayerCity = "Tunis";
        if (id > 0 && s->UpdateProfile(p) != Store::Write::Done) id = -1;
        if (write(ack[1], &id, sizeof id) != sizeof id) _exit(1);
        for (;;) pause(); // as a server would go on, until killed
    }
    close(ack[1]);
    int id = 0;
    ASSERT_EQ(read(ack[0], &id, sizeof id), static_cast<ssize_t>(sizeof id));
    close(ack[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GT(id, 0);

    store = Store::Open(db, folder.path);
    ASSERT_TRUE(store);
    std::optional<AccountRecord> saved = store->FindAccount(id);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->profile.PlayerCity, "Tunis");
}

INSTANTIATE_TEST_SUITE_P(Databases, StoreTest, ::testing::ValuesIn(StoreBackends()), BackendName);

TEST(PostgresStoreTest, ALostConnectionIsOpenedAgain) {
    const std::string db = SharedPgServer().FreshDatabase();
    TempDataDir folder;
    std::unique_ptr<Store> store = Store::Open(db, folder.path);
    ASSERT_TRUE(store);
    ASSERT_GT(store->CreateAccount(Account("Before")), 0);
    pqxx::connection admin(SharedPgServer().Uri());
    pqxx::nontransaction(admin).exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                     "WHERE pid <> pg_backend_pid() AND backend_type = 'client backend'");
    EXPECT_GT(store->CreateAccount(Account("After")), 0);
    EXPECT_TRUE(store->FindAccountByNickname("Before"));
}

// Calls run side by side on connections of their own, never more connections than the bound however
// many calls wait. A transaction elsewhere holds the accounts' table so that the calls stay waiting.
TEST(PostgresStoreTest, CallsRunSideBySideOnABoundedNumberOfConnections) {
    const std::string db = SharedPgServer().FreshDatabase();
    TempDataDir folder;
    constexpr int kConnections = 3, kCalls = 5;
    std::unique_ptr<Store> store = Store::Open(db, folder.path, kConnections);
    ASSERT_TRUE(store);
    ASSERT_GT(store->CreateAccount(Account("Held")), 0);
    pqxx::connection locker(db), watcher(db);
    pqxx::work held(locker);
    held.exec("LOCK TABLE accounts IN ACCESS EXCLUSIVE MODE");
    const auto count = [&](const std::string& where) {
        return pqxx::nontransaction(watcher)
            .exec("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                  "pid NOT IN (pg_backend_pid(), " +
                  std::to_string(locker.backendpid()) + ") AND " + where)[0][0]
            .as<int>();
    };
    std::atomic<int> found{0};
    std::vector<std::thread> calls;
    for (int k = 0; k < kCalls; ++k)
        calls.emplace_back([&] {
            if (store->FindAccountByNickname("Held")) found++;
        });
    for (int wait = 0; wait < 1000 && count("wait_event_type = 'Lock'") < kConnections; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(count("wait_event_type = 'Lock'"), kConnections);
    EXPECT_EQ(count("backend_type = 'client backend'"), kConnections);
    held.commit();
    for (std::thread& call : calls) call.join();
    EXPECT_EQ(found, kCalls);
}

TEST(StoreOpen, TheDbTextChoosesTheDatabase) {
    TempDataDir folder;
    EXPECT_TRUE(Store::Open("", folder.path / "data"));
    EXPECT_EQ(std::filesystem::status(folder.path / "data" / "kerno-server.db").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(Store::Open("sqlite:" + (folder.path / "a.db").string(), folder.path));
    EXPECT_TRUE(std::filesystem::exists(folder.path / "a.db"));
    std::ofstream(folder.path / "plain") << "a file, not a folder";
    EXPECT_FALSE(Store::Open((folder.path / "plain" / "x.db").string(), folder.path));

    LogCapture log;
    EXPECT_FALSE(Store::Open("postgresql://kerno:hunter2@127.0.0.1:1/none", folder.path));
    EXPECT_TRUE(log.Contains("postgresql://kerno:***@127.0.0.1:1/none"));
    EXPECT_FALSE(log.Contains("hunter2"));
}

TEST(StoreOpen, AddressesAreLoggedWithoutTheirPassword) {
    for (auto [uri, shown] : std::vector<std::pair<std::string, std::string>>{
             {"postgresql://u:secret@host/db", "postgresql://u:***@host/db"},
             {"postgres://u@host:5432/db", "postgres://u@host:5432/db"},
             {"postgresql://host/db?user=u", "postgresql://host/db?user=u"},
             {"postgresql://u:p@ss@host/db", "postgresql://u:***@host/db"},
             {"postgresql://host/db?user=u&password=pw&x=1", "postgresql://host/db?user=u&password=***&x=1"}})
        EXPECT_EQ(PostgresStore::Redacted(uri), shown) << uri;
}

} // namespace
} // namespace kerno
