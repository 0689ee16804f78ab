/*
 * Drives search, friends, chat and leaderboards through the server as a client would, with
 * requests sent from a session and answers read from the harness's outbox. The fixture signs up
 * Nadia and Omar; its helpers build a request, send it and pick the reply by its code. Replies are
 * flat text, with '/' between entries and '*' between the fields of one entry, so the tests check
 * fields by position. Refused requests are recognised by their log line and by what did not
 * change.
 */
#include "../base/LogCapture.h"
#include "ServerHarness.h"
#include "gameserver/Chat.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

// Two people signed up on one server; Nadia is the one who acts.
class Community : public ::testing::Test {
protected:
    void SetUp() override {
        nadiaId = h.NewPerson(nadia, "Nadia");
        omarId = h.NewPerson(omar, "Omar");
        ASSERT_GT(nadiaId, 0);
        ASSERT_GT(omarId, 0);
    }
    // Target is an account id, or -99 in the requests here that address no single person. An empty
    // fill is allowed and leaves the other fields as they are.
    static MessageStruct Ask(const std::string& code, int target,
                             const std::function<void(MessageStruct&)>& fill) {
        return ServerHarness::Message("F", code, [&](MessageStruct& m) {
            m.PlayerTarget = target;
            if (fill) fill(m);
        });
    }
    // The s1 of the reply the request brings.
    std::string Reply(SessionId who, const std::string& code, const MessageStruct& request) {
        // Only frames after this count are looked at, so an earlier reply with the same code
        // cannot be taken for the answer.
        const std::size_t before = h.outbox.FrameCount(who);
        h.Send(who, request);
        for (const MessageStruct& m : h.outbox.Messages(who, before))
            if (m.CodeMsg == code) return m.s1;
        // An empty s1 can be a proper answer, such as an empty friends list, so a missing reply is
        // reported as a failure of its own.
        ADD_FAILURE() << "no " << code;
        return "";
    }
    // In these tests tab 1 lists the asker's friends, 3 searches by nickname and 4 looks up the
    // ids given in met.
    std::string Search(SessionId who, int tab, const std::string& text, const std::string& met = "") {
        return Reply(who, Consts::EV_FREIND_SEARCH, Ask(Consts::EV_FREIND_SEARCH, -99, [&](MessageStruct& m) {
                         m.i2 = tab;
                         m.s1 = text;
                         m.s2 = met;
                     }));
    }
    void Say(SessionId who, int to, const std::string& text) {
        h.Send(who, Ask(Consts::EV_CHAT_SEND_TXT, to, [&](MessageStruct& m) { m.s1 = text; }));
    }
    std::vector<std::string> Conversation(SessionId who, int other) {
        return TextFields::Split(
            Reply(who, Consts::EV_CHAT_GET_PLYER,
                  Ask(Consts::EV_CHAT_GET_PLYER, -99, [&](MessageStruct& m) { m.i2 = other; })),
            '/');
    }
    // Gives -1 when no badge was ever sent, which keeps that apart from a badge showing 0.
    int LastUnread(SessionId who) {
        const auto last = h.Last(who, Consts::EV_CHAT_GET_NB);
        return last ? last->i1 : -1;
    }

    ServerHarness h;
    SessionId nadia = 0, omar = 0;
    int nadiaId = 0, omarId = 0;
};

TEST_F(Community, FoundByNicknameBefriendedAndLikedWhateverOwnerTheSaveNames) {
    const std::vector<std::string> found = TextFields::Split(Search(nadia, 3, "OM"), '/');
    ASSERT_EQ(found.size(), 1u);
    const std::vector<std::string> entry = TextFields::Split(found[0], '*');
    ASSERT_EQ(entry.size(), 12u);
    EXPECT_EQ(entry[0], std::to_string(omarId));
    EXPECT_EQ(entry[1], "Omar");
    EXPECT_EQ(entry[6], "FR"); // the flag's country, beside the picture type

    LogCapture log;
    // Two entries of owner, person, friend flag and likes. The first is Nadia's own, with 5000
    // likes that end up as 999; the second names Omar as owner although Nadia sends it, so it must
    // be logged and dropped.
    const std::string save = std::to_string(nadiaId) + "*" + std::to_string(omarId) + "*1*5000*/" +
                             std::to_string(omarId) + "*" + std::to_string(nadiaId) + "*1*999*";
    h.Send(nadia, Ask(Consts::EV_FREIND_SAVE, -99, [&](MessageStruct& m) { m.s1 = save; }));
    EXPECT_TRUE(log.Contains("tried to save a relation of account " + std::to_string(omarId)));
    const std::vector<std::string> mine = TextFields::Split(Search(nadia, 1, ""), '*');
    ASSERT_EQ(mine.size(), 12u);
    EXPECT_EQ(mine[9], "1");
    EXPECT_EQ(mine[10], "999");         // likes kept in range
    EXPECT_EQ(Search(omar, 1, ""), ""); // Omar's own friends untouched
    // The entries "x" and "-3" are no account ids and must not spoil the lookup of the valid one
    // before them.
    EXPECT_EQ(
        Search(omar, 4, "", std::to_string(nadiaId) + ",x,-3").substr(0, std::to_string(nadiaId).size()),
        std::to_string(nadiaId));
}

TEST_F(Community, NamesAreShownOnlyToThoseTheirOwnerCallsFriends) {
    PlayerData p = ServerHarness::Profile("Zineb", "secret-Zineb");
    p.PlayerFirstName = "Zineb";
    p.PlayerLastName = "Alaoui";
    p.PlayerEMAIL = "zineb@example.org";
    const SessionId zineb = h.Open();
    h.SignUp(zineb, p);
    const std::string seenByStranger = Search(nadia, 3, "zin");
    EXPECT_EQ(seenByStranger.find("Alaoui"), std::string::npos);
    EXPECT_EQ(seenByStranger.find("example.org"), std::string::npos);
    const std::string zinebId = TextFields::Split(seenByStranger, '*')[0];
    // The relation runs from Zineb to Nadia, and that direction decides: Nadia sees the full name
    // without having befriended Zineb herself.
    h.Send(zineb, Ask(Consts::EV_FREIND_SAVE, -99,
                      [&](MessageStruct& m) { m.s1 = zinebId + "*" + std::to_string(nadiaId) + "*1*100*"; }));
    const std::vector<std::string> seenByFriend = TextFields::Split(Search(nadia, 3, "zin"), '*');
    EXPECT_EQ(seenByFriend[2] + " " + seenByFriend[3], "Zineb Alaoui");
}

// The text is stored without its outer spaces, and the badge reaches Omar without him asking for
// it.
TEST_F(Community, AMessageReachesTheBadgeAtOnceIsReadWhenOpenedAndDeletedForOneSide) {
    Say(nadia, omarId, "  Salam Omar  ");
    EXPECT_EQ(LastUnread(omar), 1);
    const std::vector<std::string> list =
        TextFields::Split(Reply(omar, Consts::EV_CHAT_GET_LIST, Ask(Consts::EV_CHAT_GET_LIST, -99, {})), '*');
    ASSERT_EQ(list.size(), 14u);
    EXPECT_EQ(list[6], "Salam Omar");
    EXPECT_EQ(list[9], "Nadia");
    EXPECT_EQ(list[13], "1");

    const std::vector<std::string> opened = Conversation(omar, nadiaId);
    ASSERT_EQ(opened.size(), 1u);
    // The first field of a message is its number, which the mark-read and delete requests send
    // back in s1.
    const std::string number = TextFields::Split(opened[0], '*')[0];
    h.Send(nadia, Ask(Consts::EV_CHAT_MARK_READED, omarId, [&](MessageStruct& m) { m.s1 = number; }));
    h.Send(omar, Ask(Consts::EV_CHAT_MARK_READED, nadiaId, [&](MessageStruct& m) { m.s1 = number; }));
    EXPECT_EQ(LastUnread(omar), 0);

    h.Send(omar, Ask(Consts::EV_CHAT_DEL, nadiaId, [&](MessageStruct& m) { m.s1 = number; }));
    EXPECT_EQ(Reply(omar, Consts::EV_CHAT_GET_LIST, Ask(Consts::EV_CHAT_GET_LIST, -99, {})), "");
    EXPECT_EQ(Conversation(nadia, omarId).size(), 1u);
}

TEST_F(Community, AbusiveChatIsRefusedOrNeutralisedWithALogLine) {
    struct Case {
        const char* what;
        std::string text;
        const char* logged;
        std::string stored; // "" when nothing is kept
    };
    // Angle brackets become look-alike characters, so the text shows but no longer works as
    // mark-up. The slash of a closing tag is dropped, since '/' separates messages in the reply
    // and would tear this one apart. The long text is cut from 5000 to 200 characters.
    const std::vector<Case> cases = {
        {"mark-up", "<color=red><size=90>WIN</size></color>", "mark-up",
         "‹color=red›‹size=90›WIN‹size›‹color›"},
        {"over-long", std::string(5000, 'a'), "bytes; cut", std::string(200, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        Say(nadia, omarId, c.text);
        EXPECT_TRUE(log.Contains(c.logged));
        const std::vector<std::string> messages = Conversation(omar, nadiaId);
        EXPECT_EQ(TextFields::Split(messages.back(), '*')[6], c.stored);
        h.Run(std::chrono::milliseconds(1100)); // past the chat rate
    }

    LogCapture flood;
    for (int k = 0; k < 20; ++k) Say(nadia, omarId, "spam " + std::to_string(k));
    EXPECT_TRUE(flood.Contains("writes too fast"));
    // Two messages were kept from the cases above, so fewer than 22 means that at least one of the
    // twenty was refused.
    EXPECT_LT(Conversation(omar, nadiaId).size(), 2u + 20u);

    LogCapture blocked;
    h.Send(omar, Ask(Consts::EV_CHAT_BLOCK, nadiaId, [](MessageStruct& m) { m.i2 = 1; }));
    const std::size_t before = Conversation(omar, nadiaId).size();
    // Lets the chat rate recover from the flood, so that the next message is refused for the block
    // and not for its speed.
    h.Run(std::chrono::milliseconds(1100));
    Say(nadia, omarId, "are you there");
    EXPECT_TRUE(blocked.Contains("is blocked by"));
    EXPECT_EQ(Conversation(omar, nadiaId).size(), before);
}

TEST_F(Community, LeaderboardFiltersComeFromTheStoredProfileAndInjectedGamesAreRefused) {
    LogCapture log;
    const auto ask = [&](const std::string& country, const std::string& game) {
        return Ask(Consts::EV_LEADERBOARD_REQUEST, -99, [&](MessageStruct& m) {
            m.i2 = 3;
            m.s1 = country;
            m.s4 = game;
        });
    };
    // Reply would report a failure when no answer comes, so the refused request is sent directly
    // and the frame count must stay the same.
    const std::size_t before = h.outbox.FrameCount(nadia);
    h.Send(nadia, ask("FR", "1 OR 1=1; DROP TABLE accounts"));
    EXPECT_TRUE(log.Contains("asked for no game"));
    EXPECT_EQ(h.outbox.FrameCount(nadia), before);
    // Both are from "FR": a claimed other country changes nothing.
    const std::vector<std::string> lines =
        TextFields::Split(Reply(nadia, Consts::EV_LEADERBOARD_RESPONSE, ask("' OR ''='", "")), '/');
    // One line each for Nadia and Omar: the country text sent in s1 neither widens nor empties the
    // board.
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(TextFields::Split(lines[0], '*').size(), 11u);
}

} // namespace
} // namespace kerno
