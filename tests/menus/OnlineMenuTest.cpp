// The menu screens over a real connection: the client's own transports against a loopback server.
#include "menus/Lobby.h"
#include "profile/OnlineLink.h"
#include "protocol/Consts.h"
#include "protocol/Json.h"
#include "tests/menus/MenusFixture.h"
#include "tests/net/LoopbackServer.h"
#include "ui/InputField.h"

#include <poll.h>

namespace kerno {
namespace {

class OnlineMenuTest : public MenusFixture {
protected:
    OnlineMenuTest() {
        Config::Set("Lang", "EN");
        Config::Set("ConditionsAccept", "Yes");
        ProfileManager::player.profile.Id = 7;
        ProfileManager::player.profile.NickName = "Omar";
        ProfileManager::player.profile.Password = "pw-1234";
        ProfileManager::WriteProfile();
        ResetProfile();
    }
    // Frames until the condition holds; the link's events are taken as the client's loop does.
    bool FramesUntil(const std::function<bool()>& condition) {
        return WaitFor([&] {
            link.Update();
            Frames(1, 0.02);
            return condition();
        });
    }
    std::optional<MessageStruct> ReadMessage(int fd) {
        std::optional<std::string> text = server.ReadFrame(fd);
        MessageStruct m;
        if (!text || !m.DeSerialize(*text)) return std::nullopt;
        return m;
    }
    void ExpectLogIn(int fd) {
        // The log-in goes out when the link takes its connected event, so frames run until it arrives.
        ASSERT_TRUE(FramesUntil([fd] {
            pollfd p{fd, POLLIN, 0};
            return ::poll(&p, 1, 0) == 1;
        }));
        std::optional<MessageStruct> fpal = ReadMessage(fd);
        ASSERT_TRUE(fpal);
        EXPECT_EQ(fpal->CodeMsg, Consts::EV_PROFILE_PLAYER_ASK_LOGIN);
        EXPECT_EQ(fpal->s1, "Omar");
        EXPECT_EQ(Network::XorDecrypt(fpal->s2), "pw-1234");
    }

    // Connected and logging in from the menu, then an online table shown: a bare scene of the table's
    // name stands for one that has not looked at the connection yet. fd: the server's socket of it.
    void ConnectUnderATable(int& fd) {
        Open(MenuManager::Make());
        fd = server.Accept();
        ASSERT_GE(fd, 0);
        ExpectLogIn(fd);
        Open(std::make_unique<Scene>("Game"));
    }

    LoopbackServer server;
    OnlineLink link{{"127.0.0.1:" + std::to_string(server.port), "tcp"}};
};

TEST_F(OnlineMenuTest, AStoredProfileLogsInByItselfAndAgainAfterTheConnectionDrops) {
    Open(MenuManager::Make()); // the menu connects
    const int first = server.Accept();
    ASSERT_GE(first, 0);
    EXPECT_EQ(Network::GetCurrentServerIP(), "127.0.0.1:" + std::to_string(server.port));
    ASSERT_TRUE(FramesUntil([] { return Network::isConnected(); }));
    ASSERT_TRUE(FramesUntil([] { return Network::ReceivedMessageCount() == 0; }));
    ExpectLogIn(first);

    PlayerData confirmed;
    confirmed.Id = 7;
    confirmed.NickName = "Omar";
    confirmed.Password = "pw-1234";
    MessageStruct fscl;
    fscl.Dest = "F";
    fscl.CodeMsg = Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN;
    fscl.x = Network::XorEncrypt(Json::PlayerDataToJson(confirmed));
    LoopbackServer::Write(first, FrameCodec::Encode(fscl.Serialize()));
    ASSERT_TRUE(FramesUntil(
        [] { return Network::ConnectionStatus.load() == Network::NetworkStatus::ConnectedAuthentificated; }));

    // Scene names carry the game's name.
    DataManager::typeGame = 1;
    ProfileManager::SendSceneName("Lobby");
    std::optional<MessageStruct> fsn = ReadMessage(first);
    ASSERT_TRUE(fsn);
    EXPECT_EQ(fsn->CodeMsg, Consts::EV_PROFILE_SCENE_NAME);
    EXPECT_EQ(fsn->s1, "Lobby");
    EXPECT_EQ(fsn->s2, "Tarneeb");

    // Away from the menu, a lost connection goes back to it and the client connects again at once.
    Open(Lobby::Make());
    switches.clear();
    ::shutdown(first, SHUT_RDWR);
    // The link reconnects as soon as it hears of the loss, so the lost state itself may pass unseen.
    ASSERT_TRUE(FramesUntil([this] { return !switches.empty(); }));
    EXPECT_EQ(switches, std::vector<std::string>{"Menu"});
    const int second = server.Accept();
    ASSERT_GE(second, 0);
    ASSERT_TRUE(FramesUntil([] { return Network::isConnected(); }));
    ExpectLogIn(second);
}

TEST_F(OnlineMenuTest, AFirstVisitLogsInToNothingItsSignUpIsTheFirstMessage) {
    ProfileManager::player = SrvPlayer();
    ProfileManager::WriteProfile();
    ResetProfile();
    Open(MenuManager::Make());
    const int fd = server.Accept();
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(FramesUntil([] { return Network::isConnected(); }));
    for (int i = 0; i < 10; ++i) { // the connected event taken, the sign-up form shown
        link.Update();
        Frames(1, 0.02);
    }
    ProfileManager::player.profile.NickName = "Nour7";
    ProfileManager::player.profile.Password = "pw-1234";
    ProfileManager::SendMsg_PLAYER_PROFILE_SAVE();
    std::optional<MessageStruct> first = ReadMessage(fd);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->CodeMsg, Consts::EV_PROFILE_PLAYER_ASK_CREATE);
    EXPECT_EQ(first->s2, "Nour7");
}

// The server closes a connection that logs in to nothing within seconds: the form being typed stays
// as it is, no idle connection is opened again, and sending the form connects and signs up.
TEST_F(OnlineMenuTest, ASignUpBeingTypedOutlastsTheServersLogInTimeOut) {
    ProfileManager::player = SrvPlayer();
    ProfileManager::WriteProfile();
    ResetProfile();
    Config::Set("GeoLocationUrl", "http://127.0.0.1:1/"); // nothing listens: the country stays empty
    Open(MenuManager::Make());
    const int first = server.Accept();
    ASSERT_GE(first, 0);
    ASSERT_TRUE(FramesUntil([this] { return Shown("RegisterSignUp"); }));
    Node* form = Find("RegisterSignUp");
    Type(form, "Nickname", "Nour7");
    Type(form, "Password", "pw-1234");
    ::shutdown(first, SHUT_RDWR); // the log-in time-out
    ASSERT_TRUE(FramesUntil([] { return !Network::isConnected(); }));
    Frames(3);
    link.Update();
    EXPECT_TRUE(Shown("RegisterSignUp"));
    EXPECT_EQ(form->FindRecursiveOrNull("Nickname")->inputField->text, "Nour7");
    EXPECT_EQ(server.Accept(), -1) << "an idle connection opened again";
    EXPECT_FALSE(Shown("NetworkErr")) << "nothing is connecting";

    Click("SaveButton");
    ASSERT_TRUE(FramesUntil([] { return Network::isConnected(); }));
    const int second = server.Accept();
    ASSERT_GE(second, 0);
    ASSERT_TRUE(FramesUntil([second] {
        pollfd p{second, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1;
    }));
    std::optional<MessageStruct> signUp = ReadMessage(second);
    ASSERT_TRUE(signUp);
    EXPECT_EQ(signUp->CodeMsg, Consts::EV_PROFILE_PLAYER_ASK_CREATE) << "not a log-in to nothing";
    EXPECT_EQ(signUp->s2, "Nour7");
}

// An online table looks at the connection in its own frames and leaves for the lobby once it sees it
// offline.
TEST_F(OnlineMenuTest, UnderATableALostConnectionStaysLostUntilTheTableHasLeft) {
    int first = -1;
    ASSERT_NO_FATAL_FAILURE(ConnectUnderATable(first));
    switches.clear();
    ::shutdown(first, SHUT_RDWR);
    ASSERT_TRUE(FramesUntil([] { return !Network::isConnected(); }));
    link.Update();
    EXPECT_EQ(server.Accept(), -1) << "connected again under the table";
    EXPECT_FALSE(Network::isConnected());
    EXPECT_TRUE(switches.empty());

    Open(Lobby::Make());
    link.Update();
    EXPECT_GE(server.Accept(), 0) << "connected again once the table has left";
}

// The table saw the loss first and is already in the lobby when the link hears of it: it stays there.
TEST_F(OnlineMenuTest, ATableThatLeftFirstKeepsItsLobby) {
    int first = -1;
    ASSERT_NO_FATAL_FAILURE(ConnectUnderATable(first));
    link.Update();
    ::shutdown(first, SHUT_RDWR);
    ASSERT_TRUE(WaitFor([] { return !Network::isConnected(); }));
    Open(Lobby::Make());
    switches.clear();
    link.Update();
    EXPECT_TRUE(switches.empty());
    EXPECT_GE(server.Accept(), 0);
}

} // namespace
} // namespace kerno
