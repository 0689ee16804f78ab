/*
 * Runs the account service against each store backend and checks sign-up, log-in, failure limits,
 * profile saving, deletion, password hashing and game statistics, plus the messages that carry the
 * replies. Requests go in as a client sends them, as scrambled JSON or a scrambled password with a
 * version and an address, and results are read both from the reply and from the store. The fixture
 * supplies the clock, so time moves when a test changes now. Tests that record games must start a
 * game first, because hands and results are stored under the id that the start returns.
 */
#include "gameserver/Accounts.h"

#include "protocol/Consts.h"
#include "protocol/Json.h"
#include "protocol/Scrambling.h"
#include "tests/base/LogCapture.h"
#include "tests/base/ReadAll.h"
#include "tests/gameserver/StoreBackends.h"

#include <gtest/gtest.h>
#include <thread>

namespace kerno {
namespace {

using Kind = AccountReply::Kind;
using Refusal = AccountReply::Refusal;

PlayerData Person(const std::string& nickname, const std::string& password, const std::string& email = "") {
    PlayerData p;
    p.NickName = nickname;
    p.Password = password;
    p.PlayerEMAIL = email;
    p.PlayerSex = "W";
    p.PlayerCountryCode = "FR";
    p.PlayerCity = "Lyon";
    return p;
}

std::string Scrambled(const PlayerData& p) {
    return Scrambling::XorEncrypt(Json::PlayerDataToJson(p));
}

class AccountsTest : public StoreFixture {
protected:
    // The base class opens the store and must run first. Without a store no service is built,
    // since its constructor needs *store.
    void SetUp() override {
        StoreFixture::SetUp();
        if (store) accounts = std::make_unique<Accounts>(*store, settings, [this] { return now; });
    }
    AccountReply SignUp(const PlayerData& p) { return accounts->SignUp(Scrambled(p), 209, "10.0.0.1"); }
    AccountReply LogIn(const std::string& login, const std::string& password, int version = 209,
                       const std::string& address = "10.0.0.1") {
        return accounts->LogIn({login, Scrambling::XorEncrypt(password), version, address});
    }
    int SignedUp(const PlayerData& p) {
        AccountReply r = SignUp(p);
        EXPECT_EQ(r.kind, Kind::Accepted) << p.NickName;
        return r.profile.Id;
    }

    // 209 is the lowest client version let in: 208 is turned away below. The inner braces hold the
    // failure limits that the log-in test counts out.
    Accounts::Settings settings{
        PasswordHasher::Cost::Cheapest(), 209, {6, 3, 10, std::chrono::seconds(60), 1000}};
    // The service's clock. It stands still until a test moves it, so limits cannot expire halfway
    // through a slow run.
    std::chrono::steady_clock::time_point now{};
    std::unique_ptr<Accounts> accounts;
};

TEST_P(AccountsTest, SignUpGivesTheServersProfileAndLogsInByNicknameOrEmail) {
    LogCapture log;
    PlayerData sent = Person("Sami", "tr3sS3cret", "sami@example.org");
    sent.Id = 77;
    sent.PlayerMoney = 5000;
    sent.isServerSingUpDone = false;
    sent.DateFirstConnexion = "19990101 00:00:00";
    AccountReply r = SignUp(sent);
    ASSERT_EQ(r.kind, Kind::Accepted);
    EXPECT_GT(r.profile.Id, 0);
    EXPECT_NE(r.profile.Id, 77);
    EXPECT_EQ(r.profile.PlayerMoney, 0);
    EXPECT_TRUE(r.profile.isServerSingUpDone);
    EXPECT_NE(r.profile.DateFirstConnexion, "19990101 00:00:00");
    EXPECT_EQ(r.profile.Password, "tr3sS3cret"); // what this request carried, for the client's next log-in
    EXPECT_EQ(r.profile.PlayerCity, "Lyon");
    EXPECT_TRUE(r.stats.empty());

    // Nickname and e-mail are both accepted as the login, and letter case matters for neither.
    for (const std::string login : {"Sami", "sAMI", "sami@example.org", "SAMI@EXAMPLE.ORG"}) {
        AccountReply again = LogIn(login, "tr3sS3cret");
        EXPECT_EQ(again.kind, Kind::Accepted) << login;
        EXPECT_EQ(again.profile.Id, r.profile.Id) << login;
    }
    EXPECT_FALSE(store->FindAccount(r.profile.Id)->lastLoginAt.empty());
    EXPECT_FALSE(log.Contains("tr3sS3cret"));
}

TEST_P(AccountsTest, RefusedSignUpsSayWhy) {
    SignedUp(Person("Sami", "pw1", "sami@example.org"));
    struct Case {
        PlayerData profile;
        Refusal reason;
    };
    // Jo is one letter short of 3, and the long name has 31 characters. SAMI is refused as taken
    // because the password is not Sami's; with the right one the same request would be a log-in,
    // as the end of this test shows.
    const std::vector<Case> cases = {
        {Person("Jo", "pw"), Refusal::NicknameTooShort},
        {Person("Auto7", "pw"), Refusal::NicknameInvalid},
        {Person("Card_1", "pw"), Refusal::NicknameInvalid},
        {Person("Kerno1", "pw"), Refusal::NicknameInvalid},
        {Person(std::string(31, 'a'), "pw"), Refusal::NicknameInvalid},
        {Person("SAMI", "not-his"), Refusal::NicknameTaken},
        {Person("Lina", "pw", "lina@x.c"), Refusal::EmailInvalid},
        {Person("Lina", "pw", "SAMI@example.org"), Refusal::EmailTaken},
        {Person("Lina", ""), Refusal::PasswordEmpty},
    };
    for (const Case& c : cases) {
        AccountReply r = SignUp(c.profile);
        EXPECT_EQ(r.kind, Kind::Refused) << c.profile.NickName;
        EXPECT_EQ(r.reason, c.reason) << c.profile.NickName;
    }
    AccountReply unreadable = accounts->SignUp(Scrambling::XorEncrypt("not json"), 209, "10.0.0.1");
    EXPECT_EQ(unreadable.reason, Refusal::Unreadable);
    EXPECT_EQ(accounts->SignUp(Scrambled(Person("Lina", "pw")), 208, "10.0.0.1").kind, Kind::VersionTooOld);
    // The Lina attempts failed on e-mail, password or version, and none of them may leave a
    // half-made account behind.
    EXPECT_FALSE(store->FindAccountByNickname("Lina"));
    EXPECT_EQ(AccountReply::RefusalKey(Refusal::NicknameTooShort), "ChooseNicknameMin3Letters");
    // None is also the reason given for a wrong password, so this is the key such a log-in is
    // answered with.
    EXPECT_EQ(AccountReply::RefusalKey(Refusal::None), "LoginIncorrect");

    // The same person on a new device: a taken nickname with its own password is a log-in.
    AccountReply reinstall = SignUp(Person("sami", "pw1"));
    EXPECT_EQ(reinstall.kind, Kind::Accepted);
    EXPECT_EQ(reinstall.profile.NickName, "Sami");
}

// Sign-ups of one nickname from many connections at once: one account, the others told it is taken.
TEST_P(AccountsTest, SimultaneousSignUpsOfOneNicknameMakeOneAccount) {
    // Sized before the threads start: each writes its own element, so no lock is needed and the
    // vector never moves.
    std::vector<AccountReply> replies(8);
    std::vector<std::thread> threads;
    // The passwords must differ. With one shared password the later sign-ups would count as
    // log-ins to the new account and be accepted too.
    for (std::size_t i = 0; i < replies.size(); ++i)
        threads.emplace_back([&, i] { replies[i] = SignUp(Person("Race", "pw" + std::to_string(i))); });
    for (std::thread& t : threads) t.join();
    const auto accepted = std::count_if(replies.begin(), replies.end(),
                                        [](const AccountReply& r) { return r.kind == Kind::Accepted; });
    EXPECT_EQ(accepted, 1);
    for (const AccountReply& r : replies)
        EXPECT_TRUE(r.kind == Kind::Accepted || r.reason == Refusal::NicknameTaken);
}

TEST_P(AccountsTest, LogInRightWrongUnknownAndTooOld) {
    const int id = SignedUp(Person("Sami", "pw1"));
    struct Case {
        std::string login, password;
        int version;
        Kind kind;
    };
    for (const Case& c : std::vector<Case>{{"Sami", "pw1", 209, Kind::Accepted},
                                           {"Sami", "pw2", 209, Kind::Refused},
                                           {"Nobody", "pw1", 209, Kind::Refused},
                                           {"Sami", "", 209, Kind::Refused},
                                           {"", "pw1", 209, Kind::Refused},
                                           {"Sami", "pw1", 150, Kind::VersionTooOld}}) {
        AccountReply r = LogIn(c.login, c.password, c.version);
        EXPECT_EQ(r.kind, c.kind) << c.login << "/" << c.password << "/" << c.version;
        EXPECT_EQ(r.profile.Id, c.kind == Kind::Accepted ? id : 0);
    }
    // Broken scrambling reads as an empty password.
    EXPECT_EQ(accounts->LogIn({"Sami", "[{723!!}]", 209, "10.0.0.1"}).kind, Kind::Refused);
}

// Limits: 6 failures per address, 3 per address and account, 10 per account, over 60 s.
TEST_P(AccountsTest, FailedLogInsHoldBackTheGuessingAddressNotTheAccountsOwner) {
    SignedUp(Person("Sami", "pw1"));
    SignedUp(Person("Lina", "pw2"));
    const std::string guesser = "10.6.6.6";
    // Reason None is the ordinary wrong password. These three failures fill the limit for this
    // address and account, so the next attempt gets a different reason.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(LogIn("Sami", "guess", 209, guesser).reason, Refusal::None);
    // The guesser is held back for that account, even with the right password; its owner is not,
    // and the guesser may still log in to another account.
    EXPECT_EQ(LogIn("Sami", "pw1", 209, guesser).reason, Refusal::TooManyAttempts);
    EXPECT_EQ(LogIn("Sami", "pw1", 209, "10.0.0.1").kind, Kind::Accepted);
    EXPECT_EQ(LogIn("Lina", "pw2", 209, guesser).kind, Kind::Accepted);

    // A right password clears that address's count for that account.
    for (int round = 0; round < 2; ++round) {
        // Two failures stay under the limit of 3. Without the clearing, the second round would
        // bring the count to 4 and the right password would be refused.
        for (int i = 0; i < 2; ++i) LogIn("Lina", "guess", 209, "10.2.2.2");
        EXPECT_EQ(LogIn("Lina", "pw2", 209, "10.2.2.2").kind, Kind::Accepted) << round;
    }

    // One address trying many names is held back whatever it names.
    for (int i = 0; i < 3; ++i) LogIn("Ghost" + std::to_string(i), "x", 209, guesser);
    EXPECT_EQ(LogIn("Lina", "pw2", 209, guesser).reason, Refusal::TooManyAttempts);

    // Guesses from many addresses reach the account's own ceiling: held back everywhere.
    for (int i = 0; i < 7; ++i) LogIn("Sami", "guess", 209, "10.1.0." + std::to_string(i));
    EXPECT_EQ(LogIn("Sami", "pw1", 209, "10.0.0.1").reason, Refusal::TooManyAttempts);
    EXPECT_EQ(LogIn("Lina", "pw2", 209, "10.0.0.1").kind, Kind::Accepted);

    now += std::chrono::seconds(61);
    EXPECT_EQ(LogIn("Sami", "pw1", 209, guesser).kind, Kind::Accepted);
    EXPECT_EQ(LogIn("Lina", "pw2", 209, guesser).kind, Kind::Accepted);
}

TEST_P(AccountsTest, SaveTakesOnlyWhatAPersonMayEdit) {
    const int sami = SignedUp(Person("Sami", "pw1"));
    const int lina = SignedUp(Person("Lina", "pw2"));
    // A copy of the whole record taken beforehand, so that comparing it after the forged save
    // catches a change in any field.
    const AccountRecord linaBefore = *store->FindAccount(lina);

    PlayerData forged = Person("Samira", "pw1");
    forged.Id = lina;
    forged.PlayerMoney = 999999;
    forged.PlayerLevels = "99";
    forged.isServerSingUpDone = false;
    forged.DateFirstConnexion = "19990101 00:00:00";
    forged.PlayerCity = "Ly;on#";
    forged.PlayerFirstName = "Sa/mi|ra:*";
    forged.PlayerAvatarType = "Pictures";
    forged.PlayerAvatarFileName = "P_" + std::to_string(lina) + ".png";
    // The account is chosen by the sami argument, which stands for the logged-in person; the Id
    // inside the profile is ignored.
    AccountReply r = accounts->SaveProfile(sami, Scrambled(forged));
    ASSERT_EQ(r.kind, Kind::Accepted);
    EXPECT_EQ(r.profile.Id, sami);
    EXPECT_EQ(r.profile.NickName, "Samira");
    EXPECT_EQ(r.profile.PlayerMoney, 0);
    EXPECT_EQ(r.profile.PlayerLevels, "1");
    EXPECT_TRUE(r.profile.isServerSingUpDone);
    EXPECT_NE(r.profile.DateFirstConnexion, "19990101 00:00:00");
    // Separator characters are removed from the texts and the rest is kept: Ly;on# becomes Lyon
    // and Sa/mi|ra:* becomes Samira.
    EXPECT_EQ(r.profile.PlayerCity, "Lyon");
    EXPECT_EQ(r.profile.PlayerFirstName, "Samira");
    EXPECT_EQ(r.profile.PlayerAvatarType, ""); // another player's photo is not taken
    EXPECT_EQ(*store->FindAccount(lina), linaBefore);

    // Its own photo and a stock avatar are taken.
    forged.PlayerAvatarFileName = "P_" + std::to_string(sami) + ".png";
    EXPECT_EQ(accounts->SaveProfile(sami, Scrambled(forged)).profile.PlayerAvatarFileName,
              forged.PlayerAvatarFileName);
    forged.PlayerAvatarType = "F_Modern";
    forged.PlayerAvatarFileName = "../../etc/passwd";
    // A file name that climbs out of its folder is not taken, and the photo from the save before
    // stays in place.
    EXPECT_EQ(accounts->SaveProfile(sami, Scrambled(forged)).profile.PlayerAvatarType, "Pictures");

    // A nickname that is taken stays refused; a new password replaces the old one.
    EXPECT_EQ(accounts->SaveProfile(sami, Scrambled(Person("LINA", "pw1"))).reason, Refusal::NicknameTaken);
    EXPECT_EQ(accounts->SaveProfile(sami, Scrambled(Person("Samira", "newpw"))).kind, Kind::Accepted);
    EXPECT_EQ(LogIn("Samira", "pw1").kind, Kind::Refused);
    EXPECT_EQ(LogIn("Samira", "newpw").kind, Kind::Accepted);
    EXPECT_EQ(accounts->SaveProfile(0, Scrambled(Person("Samira", "x"))).reason, Refusal::NotLoggedIn);
}

TEST_P(AccountsTest, DeleteRemovesPersonalDataAndFreesTheNickname) {
    const int sami = SignedUp(Person("Sami", "pw1", "sami@example.org"));
    const int lina = SignedUp(Person("Lina", "pw2"));
    ASSERT_TRUE(accounts->AddPicture(sami, "Pictures", "P_" + std::to_string(sami) + ".png"));
    EXPECT_EQ(store->FindAccount(sami)->profile.PlayerAvatarType, "Pictures");
    for (auto [type, name] :
         std::vector<std::pair<std::string, std::string>>{{"Pictures", "P_" + std::to_string(lina) + ".png"},
                                                          {"F_Modern", "F01.png"},
                                                          {"Pictures", "../x.png"}})
        EXPECT_FALSE(accounts->AddPicture(sami, type, name)) << type << "/" << name;
    // Room 3, game type 1, then the seats in order; negative ids are robots.
    const std::int64_t game = accounts->RecordGameStart(3, 1, {sami, -2, lina, -4});
    ASSERT_GT(game, 0);

    // The result lists the pictures the account had, as folder/name, so the caller still learns
    // which files belonged to it once the records are gone.
    EXPECT_EQ(accounts->DeleteAccount(sami),
              std::vector<std::string>{"Pictures/P_" + std::to_string(sami) + ".png"});
    EXPECT_FALSE(store->FindAccount(sami));
    EXPECT_TRUE(store->LoadStats(sami).empty());
    EXPECT_TRUE(store->PicturesOf(sami).empty());
    // The game is kept for the others; the deleted person's seat becomes 0.
    EXPECT_EQ(store->LoadGame(game)->seats[0].playerId, 0);
    EXPECT_EQ(LogIn("Sami", "pw1").kind, Kind::Refused);
    EXPECT_TRUE(accounts->DeleteAccount(sami).empty());
    EXPECT_TRUE(store->FindAccount(lina));

    // The game ending after the deletion brings nothing of the account back.
    EXPECT_TRUE(accounts->RecordGameEnd(game, {{{0, 31, 1}, {-2, 20, 3}, {lina, 31, 2}, {-4, 20, 4}}}, 0));
    EXPECT_TRUE(store->LoadStats(sami).empty());
    EXPECT_GT(SignedUp(Person("sami", "other", "sami@example.org")), 0);
}

TEST_P(AccountsTest, LogInHashesAgainWhenTheCostRises) {
    SignedUp(Person("Sami", "pw1"));
    const std::string cheap = store->FindAccountByNickname("Sami")->passwordHash;

    // The plain password is at hand during a log-in, which is when a hash made at a lower cost can
    // be replaced. The second service shares the store but asks for a higher cost.
    Accounts::Settings dearer = settings;
    dearer.passwordCost.opsLimit = 3;
    Accounts stronger(*store, dearer, [this] { return now; });
    ASSERT_EQ(stronger.LogIn({"Sami", Scrambling::XorEncrypt("pw1"), 209, "10.0.0.1"}).kind, Kind::Accepted);
    const std::string rehashed = store->FindAccountByNickname("Sami")->passwordHash;
    EXPECT_NE(rehashed, cheap);
    // A hash that merely differs could be a new salt at the old cost; this checks that the new
    // cost was used.
    EXPECT_FALSE(PasswordHasher(dearer.passwordCost).NeedsRehash(rehashed));
    EXPECT_EQ(stronger.LogIn({"Sami", Scrambling::XorEncrypt("pw1"), 209, "10.0.0.1"}).kind, Kind::Accepted);
    EXPECT_EQ(store->FindAccountByNickname("Sami")->passwordHash, rehashed); // once is enough
}

// Everything the database wrote, read as bytes: no password nor any form the key turns back into it.
TEST_P(AccountsTest, TheDatabaseHoldsNoPasswordNorAReversibleForm) {
    const std::string password = "Zq8-unguessable-Pw";
    SignedUp(Person("Sami", password));
    // Changes the password once, so the search below also covers the replaced one, which a
    // database file could still hold in freed space.
    ASSERT_EQ(accounts
                  ->SaveProfile(store->FindAccountByNickname("Sami")->profile.Id,
                                Scrambled(Person("Sami", password + "2")))
                  .kind,
              Kind::Accepted);
    EXPECT_TRUE(store->FindAccountByNickname("Sami")->passwordHash.starts_with("$argon2id$"));
    // accounts still refers to the store, so it must not be used after this.
    store.reset(); // everything written out

    std::vector<std::string> forms;
    for (const std::string& p : {password, password + "2"}) {
        const std::string scrambled = Scrambling::XorEncrypt(p);
        forms.push_back(p);
        forms.push_back(scrambled);
        // The scrambled form wraps its Base64 in 5 characters in front and 2 behind, hence the
        // offset 5 and the length less 7.
        forms.push_back(scrambled.substr(5, scrambled.size() - 7)); // its Base64
        std::string xored = p; // the bytes under the Base64 (the password is ASCII)
        for (std::size_t i = 0; i < xored.size(); ++i)
            xored[i] ^= Consts::CRYPT_KEY[i % Consts::CRYPT_KEY.size()];
        forms.push_back(xored);
    }
    std::string bytes;
    // Reads each regular file under the backend's folder, side files included, because a password
    // could remain outside the main database file.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(GetParam().files(folder.path)))
        if (entry.is_regular_file()) bytes += ReadAll(entry.path());
    ASSERT_FALSE(bytes.empty());
    ASSERT_NE(bytes.find("Sami"), std::string::npos); // the reading does see the account
    // An empty form would be found in any text, so it is let through.
    for (const std::string& form : forms)
        EXPECT_TRUE(form.empty() || bytes.find(form) == std::string::npos) << form;
}

TEST_P(AccountsTest, StatisticsAreCountedFromTheRoomsResults) {
    const int sami = SignedUp(Person("Sami", "pw1"));
    const int lina = SignedUp(Person("Lina", "pw2"));
    const int omar = SignedUp(Person("Omar", "pw3"));

    // Tarneeb, two people as partners (seats 1 and 3) against two robots; they win.
    const std::int64_t tarneeb = accounts->RecordGameStart(12, 1, {sami, -2, lina, -4});
    ASSERT_GT(tarneeb, 0);
    // The largest unsigned 64-bit seed; a backend that stores it as a signed number must still
    // give it back unchanged, as checked below.
    EXPECT_TRUE(accounts->RecordHandEnd(tarneeb, 1, 18446744073709551615ull, {12, 5, 12, 5}));
    EXPECT_TRUE(accounts->RecordHandEnd(tarneeb, 2, 42, {31, 9, 31, 9}));
    EXPECT_FALSE(accounts->RecordHandEnd(tarneeb, 2, 43, {0, 0, 0, 0})); // a hand is kept once
    ASSERT_TRUE(
        accounts->RecordGameEnd(tarneeb, {{{sami, 31, 1}, {-2, 9, 3}, {lina, 31, 2}, {-4, 9, 4}}}, sami));
    // A game ends once. Counting the second call would double the statistics checked below.
    EXPECT_FALSE(
        accounts->RecordGameEnd(tarneeb, {{{sami, 31, 1}, {-2, 9, 3}, {lina, 31, 2}, {-4, 9, 4}}}, sami));

    std::optional<GameRecord> record = store->LoadGame(tarneeb);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->gameType, 1);
    EXPECT_EQ(record->roomId, 12);
    EXPECT_EQ(record->winnerId, sami);
    EXPECT_FALSE(record->endedAt.empty());
    // The refused repeat of hand 2 added no hand and left the totals as they were.
    ASSERT_EQ(record->hands.size(), 2u);
    EXPECT_EQ(record->hands[0].dealSeed, 18446744073709551615ull);
    EXPECT_EQ(record->hands[1].totals, (std::array<int, 4>{31, 9, 31, 9}));
    EXPECT_EQ(record->seats[2].rank, 2);

    // Leekha: Omar takes a robot's seat during the game; second place is no win there.
    const std::int64_t leekha = accounts->RecordGameStart(13, 2, {sami, -2, -3, lina});
    ASSERT_TRUE(
        accounts->RecordGameEnd(leekha, {{{sami, 40, 4}, {omar, 101, 1}, {-3, 60, 3}, {lina, 50, 2}}}, omar));

    struct Expected {
        int id, game, score, count, won, lost;
    };
    // Rank 1 gives 5 points in both games. Rank 2 gives 4 and a win to a Tarneeb partner, but 2
    // and a loss in Leekha, and rank 4 there gives 0.
    for (const Expected& e : std::vector<Expected>{{sami, 1, 5, 1, 1, 0},
                                                   {lina, 1, 4, 1, 1, 0},
                                                   {sami, 2, 0, 1, 0, 1},
                                                   {lina, 2, 2, 1, 0, 1},
                                                   {omar, 2, 5, 1, 1, 0}}) {
        std::vector<GameStats> stats = accounts->Stats(e.id);
        auto it = std::find_if(stats.begin(), stats.end(),
                               [&](const GameStats& s) { return s.GameCode == e.game; });
        ASSERT_NE(it, stats.end()) << e.id << " game " << e.game;
        EXPECT_EQ(it->PlayerScore, e.score) << e.id << " game " << e.game;
        EXPECT_EQ(it->gamesCount, e.count) << e.id << " game " << e.game;
        EXPECT_EQ(it->gamesWon, e.won) << e.id << " game " << e.game;
        EXPECT_EQ(it->gamesLost, e.lost) << e.id << " game " << e.game;
        EXPECT_EQ(it->PlayerLevel, 1.0f);
    }
    // The log-in reply carries them, in the text the client reads.
    AccountReply r = LogIn("Omar", "pw3");
    EXPECT_EQ(GameStats::GameStatsToString(r.stats), "2*" + std::to_string(omar) + "*5*1*1*1*0/");
}

// What travels back: the client reads its whole profile from "FSCL", and a refusal's reason from
// "FSRL" i1 and s1.
TEST_P(AccountsTest, RepliesTravelAsTheClientReadsThem) {
    AccountReply accepted = SignUp(Person("Sami", "pw1"));
    MessageStruct fscl;
    ASSERT_TRUE(fscl.DeSerialize(accepted.ToMessage().Serialize()));
    EXPECT_EQ(fscl.CodeMsg, "FSCL");
    EXPECT_EQ(fscl.Dest, "F");
    EXPECT_EQ(fscl.MsgNo, 0);
    EXPECT_EQ(Json::JsonToPlayerData(Scrambling::XorDecrypt(fscl.x)), accepted.profile);
    EXPECT_EQ(GameStats::StringToGameStats(fscl.s1), std::optional(accepted.stats));

    // A different password makes this a taken nickname; with pw1 it would be a log-in and no
    // refusal.
    MessageStruct fsrl;
    ASSERT_TRUE(fsrl.DeSerialize(SignUp(Person("sAmi", "other")).ToMessage().Serialize()));
    EXPECT_EQ(fsrl.CodeMsg, "FSRL");
    EXPECT_EQ(fsrl.i1, static_cast<int>(Refusal::NicknameTaken));
    EXPECT_EQ(fsrl.s1, "NicknameTaken");
    EXPECT_EQ(LogIn("Sami", "pw1", 100).ToMessage().CodeMsg, "FSRVERS");
}

TEST(AccountLevels, HalfALevelEvery25PointsUpTo5) {
    // The level is 1 plus 0.5 per full 25 points, held between 1 and 5: 199 holds 7 full steps, so
    // 1 + 3.5 = 4.5; 200 holds 8 and reaches 5, and -10 stays at 1.
    for (auto [score, level] : std::vector<std::pair<int, float>>{
             {0, 1}, {24, 1}, {25, 1.5f}, {50, 2}, {199, 4.5f}, {200, 5}, {100000, 5}, {-10, 1}})
        EXPECT_EQ(Accounts::LevelForScore(score), level) << score;
}

// Each TEST_P above runs once per backend from StoreBackends(), under the name BackendName gives;
// AccountLevels touches no store and stands apart.
INSTANTIATE_TEST_SUITE_P(Databases, AccountsTest, ::testing::ValuesIn(StoreBackends()), BackendName);

} // namespace
} // namespace kerno
