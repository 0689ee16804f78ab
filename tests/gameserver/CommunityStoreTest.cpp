#include "gameserver/Store.h"
#include "tests/gameserver/StoreBackends.h"

#include <gtest/gtest.h>
#include <map>

namespace kerno {
namespace {

using CommunityStoreTest = StoreFixture;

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
                if (score == 0) continue;
                GameRecord game;
                game.gameType = type;
                game.startedAt = "20261225 03:00:00";
                GameStats delta;
                delta.Id = ids[p.nickname];
                delta.GameCode = type;
                delta.PlayerScore = score;
                delta.gamesCount = 1;
                EXPECT_GT(store.BeginGame(game, {delta}), 0);
            }
        }
    }
    std::map<std::string, int> ids;
};

// "nickname:rank" of each entry, in order.
std::vector<std::string> Ranking(const std::vector<RankQuery::Entry>& entries) {
    std::vector<std::string> out;
    for (const RankQuery::Entry& e : entries) out.push_back(e.nickname + ":" + std::to_string(e.rank));
    return out;
}

TEST_P(CommunityStoreTest, LeaderboardsOfEveryKindRankBySharedScores) {
    Seeds seeds(*store);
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
        RankQuery q{me.Id,         c.scope,      c.gameType, me.PlayerCountryCode,
                    me.PlayerCity, me.PlayerSex, c.pageSize};
        EXPECT_EQ(Ranking(store->Leaderboard(q)), c.expected);
    }
}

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
    EXPECT_EQ(names(store->SearchPeople(viewer, "ra", 2, 0)).size(), 2u);
    EXPECT_EQ(names(store->SearchPeople(viewer, "ra", 2, 2)).size(), 1u);
    EXPECT_TRUE(store->SearchPeople(viewer, "sofiane", 50, 0).empty()); // never himself

    EXPECT_TRUE(store->SaveFriend(viewer, ids["Raxni"], 1, 105));
    EXPECT_TRUE(store->SaveFriend(ids["Raxni"], viewer, 1, 3));
    EXPECT_FALSE(store->SaveFriend(viewer, viewer, 1, 1));
    EXPECT_FALSE(store->SaveFriend(viewer, 999999, 1, 1));
    const std::vector<FriendEntry> mine = store->FriendsOf(viewer, true);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].likes, 105);
    EXPECT_TRUE(mine[0].friendOfViewer);
    EXPECT_TRUE(store->FriendsOf(viewer, false).empty());
    EXPECT_EQ(store->PersonFor(ids["Ra_ni"], viewer)->status, 0);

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
    EXPECT_EQ(store->MarkRead(yasmine, walid, {first, second}), 1);
    EXPECT_EQ(store->UnreadCount(yasmine), 0);

    const std::vector<ChatRecord> list = store->Conversations(walid, 50);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].otherNickname, "Yasmine");
    EXPECT_EQ(list[0].text, "ahlan");
    EXPECT_EQ(list[0].count, 2);
    EXPECT_EQ(list[0].unreadCount, 1);

    EXPECT_EQ(store->HideMessages(walid, yasmine, {first, second}), 2);
    EXPECT_TRUE(store->Conversations(walid, 50).empty());
    EXPECT_EQ(store->Conversation(yasmine, walid, 100).size(), 2u);
    EXPECT_EQ(store->UnreadCount(walid), 0);
}

INSTANTIATE_TEST_SUITE_P(Databases, CommunityStoreTest, ::testing::ValuesIn(StoreBackends()), BackendName);

} // namespace
} // namespace kerno
