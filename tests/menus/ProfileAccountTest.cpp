/*
 * Plays the account's life through the menu scene: log-in, sign-up, refusal, disconnection and
 * deletion, plus the rules a new account must pass. A test sets the connection status and whether
 * a profile is ready before it opens the menu, since these decide which panel appears. Receive
 * puts a server message in the queue and Frames lets the menu work through it, so the number of
 * frames between the two matters. What the client sends back is found with SentWith, where
 * passwords and profiles have to be decrypted before they can be compared.
 */
#include "menus/Lobby.h"
#include "protocol/Consts.h"
#include "protocol/Json.h"
#include "tests/base/LogCapture.h"
#include "tests/base/WaitFor.h"
#include "tests/menus/MenusFixture.h"
#include "ui/InputField.h"
#include "ui/Toggle.h"

namespace kerno {

namespace {

// The profile as the server delivers it with a confirmed log-in: JSON first, then encrypted, the
// reverse of what the tests do to read a sent profile.
std::string ProfileText(int id, const std::string& nick) {
    PlayerData p;
    p.Id = id;
    p.NickName = nick;
    p.PlayerSex = "W";
    return Network::XorEncrypt(Json::PlayerDataToJson(p));
}

} // namespace

class ProfileAccountTest : public MenusFixture {
protected:
    // Runs before every test of the suite, as each gets a fresh fixture. Accepted conditions and a
    // loaded language are needed because the tests compare shown texts with I18n::Translate.
    ProfileAccountTest() {
        Config::Set("Lang", "EN");
        Config::Set("ConditionsAccept", "Yes");
        I18n::LoadLanguage("EN");
    }
};

TEST_F(ProfileAccountTest, ProfileMessagesAreHandledOnePerFrameInQueueOrder) {
    Network::ConnectionStatus = Network::NetworkStatus::Connected;
    ProfileManager::isProfileReady = true; // a stored profile: no sign-up panel in the way
    Open(MenuManager::Make());
    Receive("L", Consts::EV_LOBY_AVAILABLE_ROOMS); // not the profile layer's
    Receive("F", Consts::EV_PROFILE_SERVER_REFUSE_VERSION);
    Receive("F", Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN, 0, "", "", ProfileText(7, "Omar"));
    Receive("F", Consts::EV_CHAT_GET_NB, 5);

    // Four messages wait and one frame takes one. The lobby's message stands first but is passed
    // over, so the refused version is handled and three remain.
    Frames(1);
    EXPECT_EQ(Network::ConnectionStatus.load(), Network::NetworkStatus::GameToUpdate);
    EXPECT_TRUE(Shown("NetworkErr")) << "the update strip shows in the same frame";
    EXPECT_EQ(TextOf(Find("NetworkErr"), "Text"), I18n::Translate("UpdateYourGame"));
    EXPECT_EQ(Network::ReceivedMessageCount(), 3u);

    // The confirmed log-in also lifts the GameToUpdate status set a frame earlier, which takes the
    // strip away again.
    Frames(1);
    EXPECT_EQ(ProfileManager::player.profile.NickName, "Omar");
    EXPECT_EQ(DataManager::Localplayer_id, 7);
    EXPECT_EQ(Network::ConnectionStatus.load(), Network::NetworkStatus::ConnectedAuthentificated);
    EXPECT_TRUE(ProfileManager::isProfileReady);
    EXPECT_FALSE(Shown("NetworkErr"));
    EXPECT_EQ(TextOf(Find("ProfilePanel"), "Face/PlayerNickName"), "Omar");
    // The chat count is still in the queue, so its badge must not show yet; this is what proves
    // one message per frame.
    EXPECT_FALSE(Find("NbMessages")->active);

    Frames(1);
    EXPECT_TRUE(Find("NbMessages")->active);
    ASSERT_EQ(Network::ReceivedMessageCount(), 1u) << "the lobby's message is left";
}

TEST_F(ProfileAccountTest, RefusedLoginShowsTheErrorAndTheSignUpComesBack) {
    Network::ConnectionStatus = Network::NetworkStatus::Connected;
    // No profile is ready here, so the menu opens with the sign-up panel that holds the switch
    // clicked next.
    Open(MenuManager::Make());
    Click("LoginButton"); // the sign-up panel's switch to the log-in
    Node* login = Find("RegisterLogIn");
    ASSERT_TRUE(login->active);
    EXPECT_FALSE(Shown("RegisterSignUp"));
    Type(login, "Nickname", "Omar");
    Type(login, "Password", "s3cret-pass");
    // Capturing starts before the click, so all that the log-in writes is seen: the nickname may
    // appear there, the password may not.
    LogCapture log;
    Click("ButtonLogIn");
    auto fpal = SentWith(Consts::EV_PROFILE_PLAYER_ASK_LOGIN);
    ASSERT_EQ(fpal.size(), 1u);
    EXPECT_EQ(fpal[0].s1, "Omar");
    EXPECT_EQ(Network::XorDecrypt(fpal[0].s2), "s3cret-pass");
    EXPECT_FALSE(log.Contains("s3cret-pass"));
    EXPECT_TRUE(log.Contains("NickName=Omar"));
    EXPECT_EQ(ProfileManager::player.profile.NickName, "") << "the profile waits for the server";

    // The panel is opened by hand so that finding it closed after the refusal says something about
    // the refusal, whatever the click did to it.
    login->active = true;
    Receive("F", Consts::EV_PROFILE_SERVER_REFUSE_LOGIN);
    Frames(1);
    EXPECT_EQ(TextOf(login, "Box/Face/ErrorMsg"), I18n::Translate("LoginIncorrect"));
    EXPECT_FALSE(login->active);
    EXPECT_FALSE(ProfileManager::isProfileReady);
    Frames(1);
    EXPECT_TRUE(Shown("RegisterSignUp")) << "no profile: the menu asks for a sign-up";
}

TEST_F(ProfileAccountTest, DisconnectionByTheServerKeepsTheLightRedUntilTheNextLogIn) {
    Network::ConnectionStatus = Network::NetworkStatus::ConnectedAuthentificated;
    ProfileManager::isProfileReady = true;
    Open(MenuManager::Make());
    Receive("F", Consts::EV_PROFILE_SERVER_DISCONNECT_PLAYER);
    Frames(1);
    EXPECT_FALSE(Network::isConnected());
    EXPECT_TRUE(ProfileManager::isDisconectedByServer);
    EXPECT_TRUE(Shown("ModalMessage"));
    Color red{1, 0, 0, 1};
    EXPECT_EQ(Find("NetworkStatus")->color, red);
    // A restored connection alone does not clear the red light; only the confirmed log-in below
    // turns it green.
    Network::ConnectionStatus = Network::NetworkStatus::Connected;
    Frames(1);
    EXPECT_EQ(Find("NetworkStatus")->color, red);
    Receive("F", Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN, 0, "", "", ProfileText(7, "Omar"));
    Frames(1);
    EXPECT_EQ(Find("NetworkStatus")->color, (Color{0, 1, 0, 1}));
}

TEST_F(ProfileAccountTest, TheConnectingStripShowsExactlyWhileAnAttemptIsUnderWay) {
    ProfileManager::isProfileReady = true;
    Open(MenuManager::Make());
    const struct {
        const char* moment;
        bool connecting;
        Network::NetworkStatus status;
        // Holds the translation key of the text, so one field gives both whether the strip shows
        // and what it says.
        std::string strip; // "" hidden
    } moments[] = {
        {"offline, nothing trying", false, Network::NetworkStatus::Offline, ""},
        {"trying", true, Network::NetworkStatus::Offline, "TryingConnect"},
        {"the attempt failed", false, Network::NetworkStatus::Offline, ""},
        {"trying again", true, Network::NetworkStatus::Offline, "TryingConnect"},
        {"connected", false, Network::NetworkStatus::Connected, ""},
        {"refused version", false, Network::NetworkStatus::GameToUpdate, "UpdateYourGame"},
        {"dropped", false, Network::NetworkStatus::Offline, ""},
    };
    // The rows share one scene and run in order, so each also checks the change from the row
    // before, such as the strip going away when an attempt fails. Two rows differ only in the
    // transport's connecting flag, since the status stays Offline during an attempt.
    for (const auto& m : moments) {
        transport->connecting = m.connecting;
        Network::ConnectionStatus = m.status;
        Frames(1);
        EXPECT_EQ(Shown("NetworkErr"), !m.strip.empty()) << m.moment;
        if (!m.strip.empty()) {
            EXPECT_EQ(TextOf(Find("NetworkErr"), "Text"), I18n::Translate(m.strip)) << m.moment;
        }
    }
    Click("ChangeProfileButton"); // opening the profile while nothing connects shows no strip
    Frames(3);
    EXPECT_FALSE(Shown("NetworkErr"));
}

// A new account without a picture shows the same drawn person as the table's seats, in the menu and
// in the lobby; without a country, no flag badge.
TEST_F(ProfileAccountTest, AnAccountWithoutAPictureShowsTheSilhouetteEverywhere) {
    ProfileManager::player.profile.Id = 7;
    ProfileManager::player.profile.NickName = "Omar";
    // The profile is written before either scene is made, so both open with the account already in
    // place.
    ProfileManager::WriteProfile();
    DataManager::typeGame = 1;
    // Each round opens a new scene, and its name in the messages tells which of the two failed.
    for (auto make : {&MenuManager::Make, &Lobby::Make}) {
        Open(make());
        Frames(1);
        Node* avatar = Find("ProfilePanel") ? Find("ProfilePanel")->FindRecursiveOrNull("Avatar") : nullptr;
        ASSERT_TRUE(avatar) << scene->name;
        Node* image = avatar->find_or_null("Image");
        ASSERT_TRUE(image) << scene->name;
        EXPECT_TRUE(image->active) << scene->name;
        // The drawn person is a child node of the image, so an active image without this child
        // would still look empty.
        EXPECT_TRUE(image->Child("RobotFace")) << scene->name << ": an empty circle";
        Node* flag = avatar->find_or_null("Flag");
        // The flag node may be missing or merely inactive; both leave no badge on screen.
        EXPECT_TRUE(!flag || !flag->active) << scene->name;
    }
}

TEST(SignUpRulesTest, ChecksRunInOrderAndStopAtTheFirstFailure) {
    const struct {
        const char *nick, *mail, *password, *error;
    } cases[] = {
        {"ab", "bad", "", "ChooseNicknameMin3Letters"}, // the first failing check wins
        {"abc", "", "x", ""},
        {"Autobot", "", "x", "InvalidReservedNickname"},
        {"AUTOmat", "", "x", "InvalidReservedNickname"},
        {"ab cd", "", "x", "InvalidReservedNickname"},
        {"ab!cd", "bad", "", "InvalidReservedNickname"},
        {"Layla", "a@b.c", "x", "PasswordRecoveryEmail"},
        {"Layla", "a@b.co", "x", ""},
        {"Layla", "a@b.com", "x", ""},
        {"Layla", "a@b.info", "x", "PasswordRecoveryEmail"},
        {"Layla", "a@b.com", "", "Please choose your Password"},
        {"ليلى", "", "1234", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProfileManager::SignUpError(c.nick, c.mail, c.password), c.error)
            << c.nick << " " << c.mail;
}

TEST_F(ProfileAccountTest, SignUpShowsTheErrorOrSendsTheNewProfileWithoutLoggingThePassword) {
    Network::ConnectionStatus = Network::NetworkStatus::Connected;
    Config::Set("GeoLocationUrl", "http://127.0.0.1:1/"); // nothing listens: the country stays empty
    Open(MenuManager::Make());
    Frames(1);
    Node* panel = Find("RegisterSignUp");
    ASSERT_TRUE(panel && panel->active);
    Type(panel, "Box/Face/Nickname", "Layla");
    // The one-letter ending fails the mail check after the nickname has passed, so the profile
    // keeps the name but not the address.
    Type(panel, "Box/Face/Mail", "layla@mail.x");
    Type(panel, "Box/Face/Password", "pw-4321");
    Click("SaveButton");
    EXPECT_EQ(TextOf(panel, "Box/Face/ErrorMsg"), I18n::Translate("PasswordRecoveryEmail"));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(ProfileManager::player.profile.NickName, "Layla") << "checked fields are kept as they pass";
    EXPECT_EQ(ProfileManager::player.profile.PlayerEMAIL, "");

    // Only the mail is corrected; nickname and password are still in their fields from the first
    // try.
    Type(panel, "Box/Face/Mail", "layla@mail.com");
    Toggle::Set(*panel->FindRecursiveOrNull("Women"), true);
    LogCapture log;
    Click("SaveButton");
    // The geolocation lookup runs beside the frames; the sign-up goes out once it has failed.
    ASSERT_TRUE(WaitFor([&] {
        // Frames must run inside the wait, because the request is sent from a frame once the
        // lookup has ended.
        Frames(1);
        return !SentWith(Consts::EV_PROFILE_PLAYER_ASK_CREATE).empty();
    }));
    auto fpac = SentWith(Consts::EV_PROFILE_PLAYER_ASK_CREATE);
    ASSERT_EQ(fpac.size(), 1u);
    EXPECT_EQ(fpac[0].s2, "Layla");
    EXPECT_EQ(fpac[0].i2, DataManager::GameVersionClient);
    // The profile travels as encrypted JSON in x, while the nickname is also sent readable in s2.
    PlayerData sent = Json::JsonToPlayerData(Network::XorDecrypt(fpac[0].x));
    EXPECT_EQ(sent.PlayerSex, "W");
    EXPECT_EQ(sent.PlayerEMAIL, "layla@mail.com");
    EXPECT_EQ(sent.PlayerCountryCode, "");
    // While the answer is awaited the button gives way to the spinner, so the same sign-up cannot
    // be pressed twice.
    EXPECT_FALSE(panel->FindRecursiveOrNull("SaveButton")->active);
    EXPECT_TRUE(panel->FindRecursiveOrNull("WaitSpin")->active);
    EXPECT_FALSE(log.Contains("pw-4321"));

    // The server refuses a taken nickname: the panel says so and stops waiting.
    Receive("F", Consts::EV_PROFILE_SERVER_REFUSE_LOGIN, 3);
    Frames(1);
    // Unlike the refused log-in, code 3 keeps the panel open and brings the button back, so
    // another nickname can be tried at once.
    EXPECT_TRUE(panel->active);
    EXPECT_EQ(TextOf(panel, "Box/Face/ErrorMsg"), I18n::Translate("NicknameTaken"));
    EXPECT_TRUE(panel->FindRecursiveOrNull("SaveButton")->active);
    EXPECT_FALSE(panel->FindRecursiveOrNull("WaitSpin")->active);
}

TEST_F(ProfileAccountTest, SuggestionGivesARobotNameTheSignUpTakesAndTheLastFourDigitsOfTheDraw) {
    Network::ConnectionStatus = Network::NetworkStatus::Connected;
    Open(MenuManager::Make());
    Frames(1);
    // A fixed draw makes the password predictable: 42 is padded with zeros to the four digits
    // "0042". The hook is static and is reset after the last draw.
    ProfileManager::randomBelow = [](int bound) {
        EXPECT_EQ(bound, 9999999);
        return 42;
    };
    Node* panel = Find("RegisterSignUp");
    // Robot names of two words ("Abou Adel") become one; every suggestion passes the sign-up's check.
    for (int draw = 0; draw < 40; ++draw) {
        Click("ButtonSuggest");
        // Reads the name from the input field, as the sign-up would, and checks it with an empty
        // mail, which is allowed.
        const std::string nickname = panel->FindRecursiveOrNull("Nickname")->inputField->text;
        EXPECT_EQ(ProfileManager::SignUpError(nickname, "", "0042"), "") << nickname;
    }
    ProfileManager::randomBelow = nullptr;
    EXPECT_EQ(panel->FindRecursiveOrNull("Password")->inputField->text, "0042");
}

TEST_F(ProfileAccountTest, AccountDeletionNeedsTwoPresses) {
    Network::ConnectionStatus = Network::NetworkStatus::ConnectedAuthentificated;
    ProfileManager::player.profile.Id = 12;
    ProfileManager::player.profile.NickName = "Omar";
    ProfileManager::WriteProfile();
    Open(MenuManager::Make());
    Click("ChangeProfileButton");
    // A signed-in account is offered deletion in place of the log-in button.
    EXPECT_FALSE(Shown("LoginButton"));
    EXPECT_TRUE(Shown("DeleteAccountButton"));
    Click("DeleteAccountButton");
    EXPECT_TRUE(Shown("DeleteConformation"));
    // The first press only opens the confirmation; nothing may reach the server before the second.
    EXPECT_TRUE(SentWith(Consts::EV_PROFILE_DELETE_ACCOUNT_PLAYER).empty());
    Click("DeleteAccountButton");
    auto del = SentWith(Consts::EV_PROFILE_DELETE_ACCOUNT_PLAYER);
    ASSERT_EQ(del.size(), 1u);
    // The request still carries id 12 although the local profile is back to 0, so the id has to be
    // read before the profile is cleared.
    EXPECT_EQ(del[0].i1, 12);
    EXPECT_EQ(ProfileManager::player.profile.Id, 0);
    EXPECT_FALSE(Shown("RegisterSignUp"));
    EXPECT_TRUE(Shown("RegisterLogIn"));
}

} // namespace kerno
