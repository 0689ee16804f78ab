/*
 * Drives sign-up, log-in, take-over and account deletion through the server harness and reads the
 * answers each session got from its outbox. Sessions stand for connections: a test opens one,
 * sends a request on it and looks at the last or the full list of its messages. Account requests
 * are answered by the time the call returns, while the tests that look for an unwanted room first
 * let the harness run. Accounts made by `NewPerson` have the password "secret-" followed by the
 * nickname, which the later log-ins rely on.
 */
#include "../base/LogCapture.h"
#include "ServerHarness.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

// The confirmation carries the profile in `x` as scrambled JSON, so it has to be unscrambled
// before it is parsed.
PlayerData profileIn(const MessageStruct& confirmed) {
    return Json::JsonToPlayerData(Scrambling::XorDecrypt(confirmed.x));
}

TEST(GameServerLogin, SignUpThenLogInOnANewConnectionConfirmsWithThePasswordSent) {
    ServerHarness h;
    const SessionId first = h.Open();
    PlayerData sent = ServerHarness::Profile("Amina", "pa55;word");
    // The id and the money are the client's own claims: the server must give its own id and start
    // the money at 0. The nickname loses the message separators, "Ami;na#2" becoming "Amina2",
    // while the password keeps its ";" unchanged.
    sent.Id = 77;
    sent.PlayerMoney = 1000000;
    sent.PlayerFirstName = "Ami;na#2";
    h.SignUp(first, sent);
    const auto signedUp = h.Last(first, Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN);
    ASSERT_TRUE(signedUp);
    const PlayerData created = profileIn(*signedUp);
    EXPECT_GT(created.Id, 0);
    EXPECT_NE(created.Id, 77);
    EXPECT_EQ(created.PlayerMoney, 0);
    EXPECT_EQ(created.PlayerFirstName, "Amina2");
    EXPECT_EQ(created.Password, "pa55;word");
    EXPECT_TRUE(h.outbox.IsLoggedIn(first));

    const SessionId second = h.Open();
    // The lower-case spelling must find the account signed up as "Amina".
    h.LogIn(second, "amina", "pa55;word");
    const auto loggedIn = h.Last(second, Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN);
    ASSERT_TRUE(loggedIn);
    EXPECT_EQ(profileIn(*loggedIn).Id, created.Id);
    EXPECT_EQ(profileIn(*loggedIn).Password, "pa55;word");
    for (SessionId s : {first, second})
        for (const MessageStruct& m : h.outbox.Messages(s)) EXPECT_EQ(m.MsgNo, 0) << m.CodeMsg;
}

// Each case acts on a fresh session, so no earlier refusal can influence it, and must bring
// exactly one reply. Karim exists beforehand because several cases need a taken nickname. A wrong
// password, an unknown account and an empty password share one reason, so the reply does not tell
// whether the nickname exists.
TEST(GameServerLogin, EveryRefusalAnswersWithItsReason) {
    ServerHarness h;
    SessionId owner = 0;
    ASSERT_GT(h.NewPerson(owner, "Karim"), 0);
    struct Case {
        const char* what;
        std::function<void(ServerHarness&, SessionId)> act;
        std::string code;
        AccountReply::Refusal reason;
    };
    using R = AccountReply::Refusal;
    const std::vector<Case> cases = {
        {"wrong password", [](ServerHarness& s, SessionId id) { s.LogIn(id, "Karim", "nope"); },
         Consts::EV_PROFILE_SERVER_REFUSE_LOGIN, R::None},
        {"unknown account", [](ServerHarness& s, SessionId id) { s.LogIn(id, "Nobody", "x"); },
         Consts::EV_PROFILE_SERVER_REFUSE_LOGIN, R::None},
        {"empty password", [](ServerHarness& s, SessionId id) { s.LogIn(id, "Karim", ""); },
         Consts::EV_PROFILE_SERVER_REFUSE_LOGIN, R::None},
        {"old client", [](ServerHarness& s, SessionId id) { s.LogIn(id, "Karim", "secret-Karim", 150); },
         Consts::EV_PROFILE_SERVER_REFUSE_VERSION, R::None},
        {"nickname taken in other letter case",
         [](ServerHarness& s, SessionId id) { s.SignUp(id, ServerHarness::Profile("KARIM", "other")); },
         Consts::EV_PROFILE_SERVER_REFUSE_LOGIN, R::NicknameTaken},
        {"nickname too short",
         [](ServerHarness& s, SessionId id) { s.SignUp(id, ServerHarness::Profile("Jo", "x")); },
         Consts::EV_PROFILE_SERVER_REFUSE_LOGIN, R::NicknameTooShort},
        {"reserved nickname",
         [](ServerHarness& s, SessionId id) { s.SignUp(id, ServerHarness::Profile("Auto7", "x")); },
         Consts::EV_PROFILE_SERVER_REFUSE_LOGIN, R::NicknameInvalid},
        {"bad e-mail",
         [](ServerHarness& s, SessionId id) {
             PlayerData p = ServerHarness::Profile("Salma", "x");
             p.PlayerEMAIL = "not an address";
             s.SignUp(id, p);
         },
         Consts::EV_PROFILE_SERVER_REFUSE_LOGIN, R::EmailInvalid},
        {"unreadable profile",
         [](ServerHarness& s, SessionId id) {
             s.Send(id,
                    ServerHarness::Message("F", Consts::EV_PROFILE_PLAYER_ASK_CREATE, [](MessageStruct& m) {
                        m.i2 = 209;
                        // The text is scrambled correctly but is not valid JSON, so the refusal
                        // comes from reading the profile and not from a missing field.
                        m.x = Scrambling::XorEncrypt("{not json");
                    }));
         },
         Consts::EV_PROFILE_SERVER_REFUSE_LOGIN, R::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SessionId id = h.Open();
        c.act(h, id);
        const auto replies = h.outbox.Messages(id);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].CodeMsg, c.code);
        // A version refusal is checked by its code alone; only a log-in refusal carries the
        // reason, as a number in `i1` and as a key in `s1`.
        if (c.code == Consts::EV_PROFILE_SERVER_REFUSE_LOGIN) {
            EXPECT_EQ(replies[0].i1, static_cast<int>(c.reason));
            EXPECT_EQ(replies[0].s1, AccountReply::RefusalKey(c.reason));
        }
        EXPECT_FALSE(h.outbox.IsLoggedIn(id));
    }
}

TEST(GameServerLogin, ATakenNicknameWithItsOwnPasswordIsALogIn) {
    ServerHarness h;
    SessionId first = 0;
    const int id = h.NewPerson(first, "Rania");
    const SessionId again = h.Open();
    // The other letter case still names the same account, and the matching password turns the
    // sign-up into a log-in: the same id comes back and no second account is made.
    h.SignUp(again, ServerHarness::Profile("rania", "secret-Rania"));
    const auto confirmed = h.Last(again, Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN);
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(profileIn(*confirmed).Id, id);
}

TEST(GameServerLogin, BeforeLogInOnlyLogInSignUpAndTheUnreadCountAreAnswered) {
    ServerHarness h;
    LogCapture log;
    const SessionId id = h.Open(Channel::WebSocket);
    // Handed straight to the application, past the frame intake that would drop it, so the
    // application itself must leave the greeting unanswered.
    h.app->OnFrame(id, "Hello from Client!");
    h.Send(id, ServerHarness::Message("F", Consts::EV_CHAT_GET_NB));
    h.Send(id, ServerHarness::Message("L", Consts::EV_LOBY_PLAYER_ASK_TO_CREATE_ROOM,
                                      [](MessageStruct& m) { m.i1 = 1; }));
    h.Send(id, ServerHarness::Message("F", Consts::EV_PROFILE_DELETE_ACCOUNT_PLAYER,
                                      [](MessageStruct& m) { m.i1 = 1001; }));
    // Gives a wrongly accepted room request time to take effect; without it the room count of 0
    // would prove little.
    h.Run(std::chrono::milliseconds(20));
    const auto replies = h.outbox.Messages(id);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].CodeMsg, Consts::EV_CHAT_GET_NB);
    EXPECT_EQ(replies[0].i1, 0);
    EXPECT_EQ(h.app->RoomCount(), 0u);
    EXPECT_TRUE(log.Contains("before log-in ignored"));
}

TEST(GameServerLogin, ASecondLogInTakesOverAndTheOldConnectionIsToldAndClosed) {
    ServerHarness h;
    SessionId old = 0;
    ASSERT_GT(h.NewPerson(old, "Yasmin"), 0);
    const SessionId fresh = h.Open();
    h.LogIn(fresh, "Yasmin", "secret-Yasmin");
    EXPECT_TRUE(h.Last(fresh, Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN));
    EXPECT_TRUE(h.Last(old, Consts::EV_PROFILE_SERVER_DISCONNECT_PLAYER));
    EXPECT_TRUE(h.outbox.IsClosed(old));
    EXPECT_FALSE(h.outbox.IsClosed(fresh));
    // The old connection no longer speaks for the account.
    h.Send(old, ServerHarness::Message("F", Consts::EV_PROFILE_DELETE_ACCOUNT_PLAYER));
    // The late close must not disturb the account either. The third log-in checks both steps: had
    // the old connection's delete request been obeyed, there would be no account left to confirm.
    h.Close(old);
    const SessionId third = h.Open();
    h.LogIn(third, "Yasmin", "secret-Yasmin");
    EXPECT_TRUE(h.Last(third, Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN));
}

TEST(GameServerLogin, DeletingRemovesOnlyTheSessionsOwnAccountAndEndsItsIdentity) {
    ServerHarness h;
    SessionId a = 0, b = 0;
    const int idA = h.NewPerson(a, "Leila");
    const int idB = h.NewPerson(b, "Omar");
    h.Send(a, ServerHarness::Message("F", Consts::EV_PROFILE_DELETE_ACCOUNT_PLAYER, [&](MessageStruct& m) {
               // Both fields name the other person's account. The server must go by the account
               // the session is logged in to, so Leila's is deleted and Omar's stays.
               m.PlayerSender = idB;
               m.i1 = idB;
           }));
    EXPECT_FALSE(h.store->FindAccount(idA));
    EXPECT_TRUE(h.store->FindAccount(idB));
    // The connection is still there but no longer belongs to an account, so its room request must
    // be ignored as it would be before log-in.
    h.Send(a, ServerHarness::Message("L", Consts::EV_LOBY_PLAYER_ASK_TO_CREATE_ROOM,
                                     [](MessageStruct& m) { m.i1 = 0; }));
    h.Run(std::chrono::milliseconds(20));
    EXPECT_EQ(h.app->RoomCount(), 0u);
}

} // namespace
} // namespace kerno
