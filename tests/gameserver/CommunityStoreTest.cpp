/*
 * Runs leaderboards, people search, friend relations and chat against the store backends that
 * StoreBackends supplies, through the store the fixture opens. Ranks are checked twice: Seeds
 * writes five accounts whose boards are spelled out as literals, and RankModel repeats its writes
 * in memory and counts ranks the plain way for comparison. Points reach the store only as deltas
 * passed to BeginGame, so an account has to exist before it can score. The search and chat tests
 * create their own accounts and look at the same data from both sides of a relation or
 * conversation.
 */
#include "gameserver/Store.h"
#include "tests/gameserver/StoreBackends.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace kerno {
namespace {

using CommunityStoreTest = StoreFixture;

// The expected boards further down are literals that follow from these scores, countries, cities
// and sexes, so a change to one entry has to be carried into them.
struct Person {
    const char* nickname;
    const char* country;
    const char* city;
    const char* sex;
    int game1;
    int game2;
};
// Totals: Amal 70, Badr 50, Chadia 15, Driss 40, Emna 50.
const std::vector<Person> Seeded = {
    {"Amal", "FR", "Paris", "M", 30, 40},     {"Badr", "FR", "Lyon", "F", 50, 0},
    {"Chadia", "FR", "Paris", "F", 10, 5},    {"Driss", "MA", "Rabat", "M", 40, 0},
    {"Emna", "MA", "Casablanca", "F", 50, 0},
};

// Fills the store on construction and keeps the id each nickname was given. The expected boards
// leave no room for further accounts in the store.
class Seeds {
public:
    explicit Seeds(Store& store) {
        for (const Person& p : Seeded) {
            AccountRecord a;
            a.profile.NickName = p.nickname;
            a.profile.PlayerCountryCode = p.country;
            a.profile.PlayerCity = p.city;
            a.profile.PlayerSex = p.sex;
            a.passwordHash = "x";
            ids[p.nickname] = store.CreateAccount(a);
            for (auto [type, score] : {std::pair{1, p.game1}, std::pair{2, p.game2}}) {
                // A zero means the game was not played. Amal gets two games, 30 and 40, while Badr
                // gets only the first: a recorded game of 0 points would put him on the board of
                // game 2.
                if (score == 0) continue;
                GameRecord game;
                game.gameType = type;
                game.startedAt = "20261225 03:00:00";
                GameStats delta;
                delta.Id = ids[p.nickname];
                delta.GameCode = type;
                delta.PlayerScore = score;
                delta.gamesCount = 1;
                // EXPECT because the ASSERT macros return from the function and do not compile in
                // a constructor.
                EXPECT_GT(store.BeginGame(game, {delta}), 0);
            }
        }
    }
    // Look up only names from the table: operator[] on another name adds it with id 0 instead of
    // failing.
    std::map<std::string, int> ids;
};

// "nickname:rank" of each entry, in order.
std::vector<std::string> Ranking(const std::vector<RankQuery::Entry>& entries) {
    std::vector<std::string> out;
    for (const RankQuery::Entry& e : entries) out.push_back(e.nickname + ":" + std::to_string(e.rank));
    return out;
}

// Equal scores share a rank and the next rank counts everybody above: totals 70, 50, 50, 40, 15
// give 1, 2, 2, 4, 5. Tied people are expected in nickname order here, Badr before Emna.
TEST_P(CommunityStoreTest, LeaderboardsOfEveryKindRankBySharedScores) {
    Seeds seeds(*store);
    // Both relations belong to Amal, so her friends board is herself with 70 and Driss with 40.
    // Emna's 50 would come second if a mere rating counted.
    ASSERT_TRUE(store->SaveFriend(seeds.ids["Amal"], seeds.ids["Driss"], 1, 100));
    ASSERT_TRUE(store->SaveFriend(seeds.ids["Amal"], seeds.ids["Emna"], 0, -5)); // rated, not a friend
    using S = RankQuery::Scope;
    struct Case {
        const char* who;
        S scope;
        int gameType;
        int pageSize;
        std::vector<std::string> expected;
    };
    // The asker's own line follows when the page is too short for it: with a page of 2 Chadia sees
    // Amal, Badr and then herself, still at rank 5. Narrower boards rank afresh, so among the
    // three people in FR she is third.
    const std::vector<Case> cases = {
        {"Amal", S::Global, -1, 50, {"Amal:1", "Badr:2", "Emna:2", "Driss:4", "Chadia:5"}},
        {"Amal", S::Global, 1, 50, {"Badr:1", "Emna:1", "Driss:3", "Amal:4", "Chadia:5"}},
        {"Badr", S::Global, 2, 50, {"Amal:1", "Chadia:2"}}, // Badr never played it: no line of his
        {"Chadia", S::Global, -1, 2, {"Amal:1", "Badr:2", "Chadia:5"}},
        {"Amal", S::Friends, -1, 50, {"Amal:1", "Driss:2"}},
        {"Chadia", S::Country, -1, 50, {"Amal:1", "Badr:2", "Chadia:3"}},
        {"Chadia", S::City, 1, 50, {"Amal:1", "Chadia:2"}},
        {"Driss", S::Gender, -1, 50, {"Amal:1", "Driss:2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.who) + " kind " + std::to_string(static_cast<int>(c.scope)) + " game " +
                     std::to_string(c.gameType));
        const PlayerData me = store->FindAccount(seeds.ids[c.who])->profile;
        // The fields are given by position, and country, city and sex are all strings: swapping
        // them would compile and quietly ask for another board.
        RankQuery q{me.Id,         c.scope,      c.gameType, me.PlayerCountryCode,
                    me.PlayerCity, me.PlayerSex, c.pageSize};
        EXPECT_EQ(Ranking(store->Leaderboard(q)), c.expected);
    }
}

// The ranks counted ahead against a plain count over what the test wrote, for every account, kind
// and game, through sign-ups, results, a move to another country, a deletion and a recount. Scores sit
// on both sides of the band edges (256, 512, 1024), tie, and are zero with and without a game played.
class RankModel {
public:
    struct Member {
        int id = 0;
        std::string country, city, sex;
        std::map<int, int> games; // game type → score, once played
        // An account without games totals 0 and still stands on the overall board, so NeverPlayed
        // and PlayedForZero tie there.
        int Total() const {
            int sum = 0;
            for (const auto& entry : games) sum += entry.second;
            return sum;
        }
    };

    void Add(Store& store, const std::string& nickname, const std::string& country, const std::string& city,
             const std::string& sex) {
        AccountRecord a;
        a.profile.NickName = nickname;
        a.profile.PlayerCountryCode = country;
        a.profile.PlayerCity = city;
        a.profile.PlayerSex = sex;
        a.passwordHash = "x";
        const int id = store.CreateAccount(a);
        // A failed ASSERT leaves only this function. The nickname then never enters the model, and
        // a later Score or Move for it throws from at().
        ASSERT_GT(id, 0);
        members[nickname] = {id, country, city, sex, {}};
    }
    void Score(Store& store, const std::string& nickname, int gameType, int points) {
        Member& m = members.at(nickname);
        GameRecord game;
        game.gameType = gameType;
        game.startedAt = "20261225 03:00:00";
        GameStats delta;
        delta.Id = m.id;
        delta.GameCode = gameType;
        delta.PlayerScore = points;
        delta.gamesCount = 1;
        ASSERT_GT(store.BeginGame(game, {delta}), 0);
        // Runs only after the store took the game, so both sides hold the same points. With 0
        // points it still creates the entry, which is what marks the game as played.
        m.games[gameType] += points;
    }
    void Move(Store& store, const std::string& nickname, const std::string& country, const std::string& city,
              const std::string& sex) {
        Member& m = members.at(nickname);
        // Starts from the stored profile so that the update changes only country, city and sex.
        // Each assignment below sets the model and the profile together.
        PlayerData p = store.FindAccount(m.id)->profile;
        p.PlayerCountryCode = m.country = country;
        p.PlayerCity = m.city = city;
        p.PlayerSex = m.sex = sex;
        ASSERT_EQ(store.UpdateProfile(p), Store::Write::Done);
    }
    void Delete(Store& store, const std::string& nickname) {
        ASSERT_TRUE(store.DeleteAccount(members.at(nickname).id));
        members.erase(nickname);
    }

    // "nickname kind game: rank R, counted C" for every own line that differs from the plain count.
    std::vector<std::string> Differences(Store& store) const {
        using S = RankQuery::Scope;
        std::vector<std::string> out;
        for (const auto& [nickname, m] : members)
            for (S scope : {S::Global, S::Country, S::City, S::Gender})
                for (int game : {-1, 1, 2}) {
                    // With a page of one line, anybody but the leader is found only through the
                    // own line added after the page, so this exercises the counted rank rather
                    // than the position in a list.
                    const RankQuery q{m.id, scope, game, m.country, m.city, m.sex, 1};
                    int expected = 0; // not on the board
                    // Tests whether there is a score, not whether it is above zero: somebody who
                    // played for 0 points is ranked, somebody who never played that game is
                    // expected to be absent.
                    if (Score(m, game)) {
                        // One more than the number of strictly higher scores. Edge256 starts with
                        // five totals above it (257, 511, 512 and 1024 twice), so it is 6th, as is
                        // Edge256Too. An empty optional compares below every number, so members
                        // without the game never push anybody down.
                        expected = 1;
                        for (const auto& entry : members)
                            if (SameBoard(scope, m, entry.second) &&
                                Score(entry.second, game) > Score(m, game))
                                ++expected;
                    }
                    int found = 0;
                    for (const RankQuery::Entry& e : store.Leaderboard(q))
                        if (e.id == m.id) found = e.rank;
                    if (found != expected)
                        out.push_back(nickname + " kind " + std::to_string(static_cast<int>(scope)) +
                                      " game " + std::to_string(game) + ": rank " + std::to_string(found) +
                                      ", counted " + std::to_string(expected));
                }
        return out;
    }

private:
    // Negative means the overall board, where everybody has a score; for a single game, no value
    // means it was never played.
    static std::optional<int> Score(const Member& m, int game) {
        if (game < 0) return m.Total();
        auto it = m.games.find(game);
        if (it == m.games.end()) return std::nullopt;
        return it->second;
    }
    static bool SameBoard(RankQuery::Scope scope, const Member& a, const Member& b) {
        switch (scope) {
        case RankQuery::Scope::Country:
            return a.country == b.country;
        case RankQuery::Scope::City:
            // The country is compared too, so cities of the same name in two countries stay
            // separate boards.
            return a.country == b.country && a.city == b.city;
        case RankQuery::Scope::Gender:
            return a.sex == b.sex;
        default:
            return true;
        }
    }

    std::map<std::string, Member> members;
};

// Differences returns readable lines, so comparing with an empty vector prints every wrong rank at
// once instead of stopping at the first.
TEST_P(CommunityStoreTest, CountedRanksAgreeWithAPlainCount) {
    RankModel model;
    // Some totals are split over two games, such as 200 + 57 = 257 and 1000 + 24 = 1024, so a
    // person can fall in one band overall and in another for a single game.
    const struct {
        const char* nickname;
        const char* country;
        const char* city;
        const char* sex;
        std::vector<std::pair<int, int>> results; // game type, points
    } people[] = {
        {"NeverPlayed", "FR", "Paris", "M", {}},
        {"PlayedForZero", "FR", "Paris", "F", {{1, 0}}},
        {"Edge255", "FR", "Lyon", "M", {{1, 255}}},
        {"Edge256", "MA", "Rabat", "F", {{1, 256}}},
        {"Edge256Too", "FR", "Paris", "M", {{2, 256}}},
        {"Edge257", "MA", "Rabat", "M", {{1, 200}, {2, 57}}},
        {"Band511", "FR", "Lyon", "F", {{1, 511}}},
        {"Band512", "MA", "Casablanca", "F", {{2, 512}}},
        {"High1024", "FR", "Paris", "F", {{1, 1000}, {2, 24}}},
        {"High1024Too", "MA", "Rabat", "M", {{1, 1024}}},
        {"OnePoint", "FR", "Paris", "M", {{2, 1}}},
    };
    for (const auto& p : people) {
        model.Add(*store, p.nickname, p.country, p.city, p.sex);
        for (auto [game, points] : p.results) model.Score(*store, p.nickname, game, points);
    }
    EXPECT_EQ(model.Differences(*store), std::vector<std::string>{}) << "after the sign-ups and results";

    // Edge255 changes country, city and sex at once, so it has to leave three boards and join
    // three others while its global rank stays put.
    model.Move(*store, "Edge255", "MA", "Rabat", "F");
    model.Delete(*store, "Band511");
    model.Score(*store, "OnePoint", 2, 255); // 256: one more tie
    model.Score(*store, "PlayedForZero", 2, 0);
    EXPECT_EQ(model.Differences(*store), std::vector<std::string>{})
        << "after a move, a deletion, more results";

    // The model is left alone here: rebuilding the counts must give the same ranks as keeping them
    // up to date did.
    ASSERT_TRUE(store->RecountRankings());
    EXPECT_EQ(model.Differences(*store), std::vector<std::string>{}) << "after a recount";
}

// The names differ only in the characters that SQL LIKE treats as wildcards. Unescaped, "a_n"
// would also find Raxni and Ra%ni.
TEST_P(CommunityStoreTest, SearchMatchesTheTextLiterallyAndRelationsArePerOwner) {
    std::map<std::string, int> ids;
    for (const char* name : {"Ra_ni", "Raxni", "Ra%ni", "Sofiane"}) {
        AccountRecord a;
        a.profile.NickName = name;
        a.profile.PlayerFirstName = std::string("First") + name;
        a.passwordHash = "x";
        ids[name] = store->CreateAccount(a);
    }
    const int viewer = ids["Sofiane"];
    auto names = [](const std::vector<FriendEntry>& people) {
        std::vector<std::string> out;
        for (const FriendEntry& p : people) out.push_back(p.nickname);
        return out;
    };
    EXPECT_EQ(names(store->SearchPeople(viewer, "a_n", 50, 0)), std::vector<std::string>{"Ra_ni"});
    EXPECT_EQ(names(store->SearchPeople(viewer, "A%N", 50, 0)), std::vector<std::string>{"Ra%ni"});
    // Three names contain "ra", so a limit of 2 gives two people, and skipping those two leaves
    // one.
    EXPECT_EQ(names(store->SearchPeople(viewer, "ra", 2, 0)).size(), 2u);
    EXPECT_EQ(names(store->SearchPeople(viewer, "ra", 2, 2)).size(), 1u);
    EXPECT_TRUE(store->SearchPeople(viewer, "sofiane", 50, 0).empty()); // never himself

    EXPECT_TRUE(store->SaveFriend(viewer, ids["Raxni"], 1, 105));
    // The opposite direction carries other likes, 3 against 105, so reading the wrong side's row
    // would show below.
    EXPECT_TRUE(store->SaveFriend(ids["Raxni"], viewer, 1, 3));
    EXPECT_FALSE(store->SaveFriend(viewer, viewer, 1, 1));
    EXPECT_FALSE(store->SaveFriend(viewer, 999999, 1, 1));
    const std::vector<FriendEntry> mine = store->FriendsOf(viewer, true);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].likes, 105);
    EXPECT_TRUE(mine[0].friendOfViewer);
    EXPECT_TRUE(store->FriendsOf(viewer, false).empty());
    EXPECT_EQ(store->PersonFor(ids["Ra_ni"], viewer)->status, 0);

    // The same list must come back from the reopened store, which shows that relations are kept in
    // the database.
    store = Reopen();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->FriendsOf(viewer, true), mine);
}

TEST_P(CommunityStoreTest, ChatIsReadAndHiddenPerSide) {
    AccountRecord a;
    a.passwordHash = "x";
    a.profile.NickName = "Walid";
    const int walid = store->CreateAccount(a);
    a.profile.NickName = "Yasmine";
    const int yasmine = store->CreateAccount(a);
    const std::int64_t first = store->AddChat(walid, yasmine, "20261225 03:00:00", "salam");
    const std::int64_t second = store->AddChat(yasmine, walid, "20261225 03:00:01", "ahlan");
    ASSERT_GT(second, first);
    EXPECT_EQ(store->UnreadCount(yasmine), 1);
    // Walid cannot mark his own message read for her.
    EXPECT_EQ(store->MarkRead(walid, yasmine, {first}), 0);
    // The result counts the messages that changed. Only the first was written to Yasmine; the
    // second is her own and is passed over.
    EXPECT_EQ(store->MarkRead(yasmine, walid, {first, second}), 1);
    EXPECT_EQ(store->UnreadCount(yasmine), 0);

    const std::vector<ChatRecord> list = store->Conversations(walid, 50);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].otherNickname, "Yasmine");
    EXPECT_EQ(list[0].text, "ahlan");
    EXPECT_EQ(list[0].count, 2);
    // Walid has not read "ahlan". Of the two messages only the one addressed to him counts as
    // unread.
    EXPECT_EQ(list[0].unreadCount, 1);

    // Hiding works for one side: Walid's list empties while Yasmine keeps both messages. His
    // unread "ahlan" leaves his count too, or a badge would remain for a message he can no longer
    // open.
    EXPECT_EQ(store->HideMessages(walid, yasmine, {first, second}), 2);
    EXPECT_TRUE(store->Conversations(walid, 50).empty());
    EXPECT_EQ(store->Conversation(yasmine, walid, 100).size(), 2u);
    EXPECT_EQ(store->UnreadCount(walid), 0);
}

// Each TEST_P above runs once per backend, so a new test in this suite must hold on all of them.
INSTANTIATE_TEST_SUITE_P(Databases, CommunityStoreTest, ::testing::ValuesIn(StoreBackends()), BackendName);

} // namespace
} // namespace kerno
