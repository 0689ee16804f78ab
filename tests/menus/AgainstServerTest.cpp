// The client's menus, lobby and transports against the real kerno-server, started for the test on
// free loopback ports with its own SQLite database. Another person is a scripted connection.
#include "menus/Lobby.h"
#include "net/ReceivedData.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/soft/SoftCanvas.h"
#include "profile/OnlineLink.h"
#include "protocol/Consts.h"
#include "protocol/Json.h"
#include "tests/base/WaitFor.h"
#include "tests/gameserver/LoopbackClient.h"
#include "tests/gameserver/ServerProcess.h"
#include "tests/menus/MenusFixture.h"
#include "ui/Toggle.h"

#include <cstdlib>

namespace kerno {
namespace {

// A person who is not the client under test: signs up, then opens a Tarneeb room of his own.
class ScriptedPerson {
public:
    explicit ScriptedPerson(std::uint16_t port) : link(port) {}

    bool SignUp(const std::string& nickname) {
        PlayerData p;
        p.NickName = nickname;
        p.Password = "pw-" + nickname;
        p.PlayerSex = "M";
        return Send("F", Consts::EV_PROFILE_PLAYER_ASK_CREATE,
                    [&](MessageStruct& m) {
                        m.i2 = DataManager::GameVersionClient;
                        m.s2 = nickname;
                        m.x = Network::XorEncrypt(Json::PlayerDataToJson(p));
                    }) &&
               Await(Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN);
    }
    bool OpenRoom(int gameType) {
        return Send("F", Consts::EV_PROFILE_SCENE_NAME, [](MessageStruct& m) { m.s1 = "Lobby"; }) &&
               Send("L", Consts::EV_LOBY_PLAYER_ASK_AVAILABLE_ROOMS,
                    [&](MessageStruct& m) { m.i1 = gameType; }) &&
               Send("L", Consts::EV_LOBY_PLAYER_ASK_TO_CREATE_ROOM,
                    [&](MessageStruct& m) { m.i1 = gameType; }) &&
               Await(Consts::EV_LOBY_ROOM_JOINED);
    }

private:
    bool Send(const std::string& dest, const std::string& code,
              const std::function<void(MessageStruct&)>& fill) {
        MessageStruct m;
        m.Dest = dest;
        m.CodeMsg = code;
        fill(m);
        return link.Send(m.Serialize());
    }
    // Reads until a message with this code arrives (batches split); false when the connection ends.
    bool Await(const std::string& code) {
        while (std::optional<std::string> data = link.Read())
            for (const std::string& text : ReceivedData::SplitBatch(*data)) {
                MessageStruct m;
                if (m.DeSerialize(text) && m.CodeMsg == code) return true;
            }
        return false;
    }

    LoopbackClient link;
};

class AgainstServerTest : public MenusFixture {
protected:
    AgainstServerTest() {
        Config::Set("Lang", "EN");
        Config::Set("ConditionsAccept", "Yes");
        Config::Set("GeoLocationUrl", "http://127.0.0.1:1/"); // no lookup leaves this machine
        I18n::LoadLanguage("EN");
        link = std::make_unique<OnlineLink>(
            OnlineLink::Options{"127.0.0.1:" + std::to_string(server.textPort), "tcp"});
    }
    ~AgainstServerTest() override {
        scene.reset();
        Scene::SetCurrent(nullptr);
        link.reset();
    }
    // Frames of the client until the condition holds, the link's events taken as the client's loop does.
    bool FramesUntil(const std::function<bool()>& condition) {
        return WaitFor([&] {
            link->Update();
            Frames(1, 0.05);
            return condition();
        });
    }
    static bool LoggedIn() {
        return Network::ConnectionStatus.load() == Network::NetworkStatus::ConnectedAuthentificated;
    }
    void SignUp(const std::string& nickname) {
        Node* panel = Find("RegisterSignUp");
        ASSERT_TRUE(panel);
        Type(panel, "Nickname", nickname);
        Type(panel, "Password", "pw-4821");
        Click("SaveButton");
    }
    // With KERNO_SCREENSHOTS set, the scene as drawn goes to that folder.
    void Screenshot(const std::string& name) {
        const char* folder = std::getenv("KERNO_SCREENSHOTS");
        if (!folder) return;
        FontLibrary fonts;
        if (!fonts.Open()) return;
        SoftCanvas canvas(1920, 1080, fonts, "assets/images");
        scene->SetViewSize(canvas.Draw().ViewSize());
        canvas.Draw().BeginFrame({0, 0, 0, 1});
        scene->Draw(canvas.Draw());
        canvas.SavePng(std::filesystem::path(folder) / (name + ".png"));
    }

    ServerProcess server;
    std::unique_ptr<OnlineLink> link;
};

TEST_F(AgainstServerTest, SignUpRefusalLobbyListAndJoiningARoomOfAnotherPerson) {
    ASSERT_NE(server.textPort, 0) << "no listening line from kerno-server";
    ScriptedPerson nadim(server.textPort);
    ASSERT_TRUE(nadim.SignUp("Nadim"));
    ASSERT_TRUE(nadim.OpenRoom(1));

    // A new player: the log-in of the empty profile is refused, the menu opens the sign-up.
    Open(MenuManager::Make());
    ASSERT_TRUE(FramesUntil([this] { return Shown("RegisterSignUp"); }));
    SignUp("Nadim");
    ASSERT_TRUE(FramesUntil([this] {
        return TextOf(Find("RegisterSignUp"), "Box/Face/ErrorMsg") == I18n::Translate("NicknameTaken");
    }));
    EXPECT_TRUE(Find("SaveButton")->active) << "the panel no longer waits";
    EXPECT_FALSE(Find("WaitSpin")->active);
    Screenshot("online-signup-refused");

    SignUp("Layla");
    ASSERT_TRUE(FramesUntil(LoggedIn));
    EXPECT_GT(ProfileManager::player.profile.Id, 0);
    EXPECT_EQ(ProfileManager::player.profile.NickName, "Layla");

    // Layla's lobby lists Nadim's room; she takes its seat 2.
    DataManager::typeGame = 1;
    Open(Lobby::Make());
    ASSERT_TRUE(FramesUntil([] { return Lobby::Instance && !Lobby::Instance->listAvailableRooms.empty(); }));
    const PlayerRoomData& room = Lobby::Instance->listAvailableRooms.front();
    EXPECT_EQ(room.Nicknames[0], "Nadim");
    Frames(10); // the seats' pictures come in
    Screenshot("online-lobby-rooms");
    Node* seat2 = Lobby::Instance->GO_RoomList.front()->FindRecursiveOrNull("AvatarCircle2");
    ASSERT_TRUE(seat2 && seat2->toggle && seat2->toggle->onValueChanged);
    seat2->toggle->onValueChanged(true);
    ASSERT_TRUE(FramesUntil([this] { return !switches.empty(); }));
    EXPECT_EQ(switches, std::vector<std::string>{"Game"});
    EXPECT_EQ(ProfileManager::room_id, room.room_id);
}

} // namespace
} // namespace kerno
