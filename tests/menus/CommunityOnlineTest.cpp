// The friends and chat screens against a real kerno-server: the player here is this client; the
// other person speaks the protocol over his own connection.
#include "menus/ChatManager.h"
#include "menus/Freinds.h"
#include "profile/OnlineLink.h"
#include "protocol/Consts.h"
#include "protocol/Json.h"
#include "protocol/Scrambling.h"
#include "tests/base/WaitFor.h"
#include "tests/gameserver/LoopbackClient.h"
#include "tests/gameserver/ServerProcess.h"
#include "tests/menus/MenusFixture.h"
#include "ui/InputField.h"

namespace kerno {
namespace {

// A server data folder that outlives one server process, removed at the end.
struct KeptFolder {
    // The process id in the name keeps two test runs on one machine from sharing a folder. The
    // struct only names the path; ServerProcess is handed it as its data folder.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kerno-community-" + std::to_string(::getpid()));
    ~KeptFolder() {
        // The overload taking an error code does not report failures by throwing, which matters in
        // a destructor: a folder that is missing or cannot be removed must not end the test run.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Someone with his own connection: signs up, sends messages, reads replies.
class Peer {
public:
    explicit Peer(std::uint16_t port) : link(port) {}
    // Sends the profile as JSON, scrambled, in x, then waits for the log-in confirmation and reads
    // the new account's id from the profile in its x. Returns 0 when the connection yields nothing
    // more before a confirmation, so callers check for an id above 0.
    int SignUp(const std::string& nickname, const std::string& password) {
        PlayerData p;
        p.NickName = nickname;
        p.Password = password;
        p.PlayerCountryCode = "MA";
        p.PlayerSex = "M";
        Send(Consts::EV_PROFILE_PLAYER_ASK_CREATE, [&](MessageStruct& m) {
            m.i2 = 209;
            m.s2 = nickname;
            m.x = Scrambling::XorEncrypt(Json::PlayerDataToJson(p));
        });
        const auto confirmed = Until(Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN);
        return confirmed ? Json::JsonToPlayerData(Scrambling::XorDecrypt(confirmed->x)).Id : 0;
    }
    void Send(const std::string& code, const std::function<void(MessageStruct&)>& fill) {
        MessageStruct m;
        m.Dest = "F";
        m.CodeMsg = code;
        fill(m);
        link.Send(m.Serialize());
    }
    // The next message with this code; the others are passed over.
    std::optional<MessageStruct> Until(const std::string& code) {
        // Messages passed over are consumed, so a later call cannot find them: wait for codes in
        // the order they arrive. An empty read ends the search.
        while (std::optional<std::string> text = link.Read()) {
            MessageStruct m;
            if (m.DeSerialize(*text) && m.CodeMsg == code) return m;
        }
        return std::nullopt;
    }

private:
    LoopbackClient link;
};

// Runs the client's own network layer through OnlineLink. Nothing moves unless a test pumps it, so
// each wait for the server goes through FramesUntil, and the other person's traffic goes through a
// Peer with a separate socket.
class CommunityOnlineTest : public MenusFixture {
protected:
    CommunityOnlineTest() {
        Config::Set("Lang", "EN");
        Config::Set("ConditionsAccept", "Yes");
        Network::SetTransport(Network::NETWORK_TCP, nullptr);
    }
    ~CommunityOnlineTest() override { link.reset(); }

    // This client logged in as the account, on a fresh link to the server.
    void LogIn(const ServerProcess& server, int id) {
        // The old link is destroyed before its successor is built. Assigning the new one alone
        // would construct it first and leave two links alive for a moment.
        link.reset();
        PlayerData& p = ProfileManager::player.profile;
        p.Id = id;
        p.NickName = "Nadia";
        p.Password = "secret-Nadia";
        ProfileManager::isProfileReady = true;
        link = std::make_unique<OnlineLink>(
            OnlineLink::Options{"127.0.0.1:" + std::to_string(server.textPort), "tcp"});
        Network::ConnectServer();
        // A failed assertion here returns from LogIn only; the calling test carries on with its
        // next line.
        ASSERT_TRUE(FramesUntil([] {
            return Network::ConnectionStatus.load() == Network::NetworkStatus::ConnectedAuthentificated;
        }));
    }
    // Each round moves the link, then runs one frame, then checks the condition, so a message that
    // just came in can be handled before the check. LogIn may run before a screen is open;
    // ProfileManager is then updated directly.
    bool FramesUntil(const std::function<bool()>& condition) {
        return WaitFor([&] {
            if (link) link->Update();
            if (scene)
                Frames(1, 0.02);
            else
                ProfileManager::Update(0.02);
            return condition();
        });
    }
    // The pointer leads into ListFreinds and is good only until that list changes, so the tests
    // call this again after each wait instead of keeping the result.
    const FreindStruct* Listed(const std::string& nickname) {
        for (const FreindStruct& f : Freinds::Instance->ListFreinds)
            if (f.NickName == nickname) return &f;
        return nullptr;
    }

    KeptFolder serverData;
    std::unique_ptr<OnlineLink> link;
};

TEST_F(CommunityOnlineTest, FoundBefriendedAndLikedThenShownAfterARestartOfBoth) {
    int omarId = 0, nadiaId = 0;
    {
        // The inner block ends this server before a second one is started on the same folder.
        ServerProcess server({}, serverData.path);
        ASSERT_NE(server.textPort, 0);
        Peer omar(server.textPort);
        omarId = omar.SignUp("Omar", "secret-Omar");
        // A temporary Peer: its connection closes at the end of this statement, before LogIn uses
        // the same account from the client.
        nadiaId = Peer(server.textPort).SignUp("Nadia", "secret-Nadia");
        ASSERT_GT(omarId, 0);
        ASSERT_GT(nadiaId, 0);
        LogIn(server, nadiaId);

        Open(Freinds::Make());
        ClickIn("FreindsPar", "Search");
        Find("SearchText")->inputField->text = "om";
        Click("SearchButton");
        ASSERT_TRUE(FramesUntil([this] { return Listed("Omar") != nullptr; }));
        Freinds& f = *Freinds::Instance;
        f.FreindModifiyStatus(0);
        f.FreindModifiyNbLike(0, 1);
        f.SaveFreinds();
        ASSERT_TRUE(FramesUntil([this] { return Listed("Omar") != nullptr; })); // the friends tab again
        EXPECT_EQ(Listed("Omar")->Status, 1);
        // The server must end normally on SIGTERM, with exit code 0; what the second server shows
        // can then come only from the kept folder.
        EXPECT_EQ(server.Stop(SIGTERM), 0);
    }
    link.reset();
    ServerProcess server({}, serverData.path);
    ASSERT_NE(server.textPort, 0);
    LogIn(server, nadiaId);
    Open(Freinds::Make());
    ASSERT_TRUE(FramesUntil([this] { return Listed("Omar") != nullptr; }));
    EXPECT_EQ(Listed("Omar")->Status, 1);
    EXPECT_EQ(Listed("Omar")->NbLike, 101);
    EXPECT_EQ(Listed("Omar")->IdFreind, omarId);
}

TEST_F(CommunityOnlineTest, AMessageReachesTheBadgeIsReadWhenOpenedAndDeletedForOneSideOnly) {
    ServerProcess server;
    ASSERT_NE(server.textPort, 0);
    Peer omar(server.textPort);
    const int omarId = omar.SignUp("Omar", "secret-Omar");
    const int nadiaId = Peer(server.textPort).SignUp("Nadia", "secret-Nadia");
    LogIn(server, nadiaId);
    Open(ChatManager::Make());

    omar.Send(Consts::EV_CHAT_SEND_TXT, [&](MessageStruct& m) {
        m.PlayerTarget = nadiaId;
        m.s1 = "Salam <b>Nadia</b>";
    });
    // The unread count rises although no chat list has been asked for yet.
    ASSERT_TRUE(FramesUntil([] { return ProfileManager::unreadChatCount == 1; }));

    ChatManager& chat = *ChatManager::Instance;
    chat.QueryChatMessages("L", 0);
    ASSERT_TRUE(FramesUntil([&] { return chat.ListMessages.size() == 1; }));
    EXPECT_EQ(chat.ListMessages[0].NB_NEW, 1);
    EXPECT_EQ(chat.ListMessages[0].NickName, "Omar");
    chat.OnChatItemClicked(1);
    // The size alone would prove nothing, since the conversation list also held one entry; the
    // panel must have changed to "P" as well.
    ASSERT_TRUE(FramesUntil([&] { return chat.ActivePanel == "P" && chat.ListMessages.size() == 1; }));
    EXPECT_EQ(chat.IdPlayerChat, omarId);
    EXPECT_EQ(chat.ListMessages[0].Msg.find('<'), std::string::npos); // mark-up made inert by the server
    ASSERT_TRUE(FramesUntil([] { return ProfileManager::unreadChatCount == 0; }));

    Click("ButtonDelete");
    // The list is expected to be empty, and an empty list could also mean that no reply has come.
    // Raising the wait sign by hand gives the reply something visible to change.
    chat.GO_Wait->active = true; // hidden again by the list's reply
    chat.QueryChatMessages("L", 0);
    ASSERT_TRUE(FramesUntil([&] { return !chat.GO_Wait->active; }));
    EXPECT_TRUE(chat.ListMessages.empty());
    // Omar asks for the same conversation, naming the other person in i2, and still gets his one
    // message: the deletion took it from Nadia's side only.
    omar.Send(Consts::EV_CHAT_GET_PLYER, [&](MessageStruct& m) { m.i2 = nadiaId; });
    const auto his = omar.Until(Consts::EV_CHAT_GET_PLYER);
    ASSERT_TRUE(his);
    EXPECT_EQ(ChatMessage::ListFromText(his->s1).size(), 1u);
}

} // namespace
} // namespace kerno
