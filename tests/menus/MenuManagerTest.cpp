/*
 * Drives the menu scene by calling its button handlers and checks what each click leaves behind:
 * panels shown, Config values, scene switches asked for and messages sent. A test first puts
 * Config, the profile and the connection into the state it needs, then opens the scene, clicks,
 * and runs frames where the menu reacts over time. The fixture's hooks only record a switch or a
 * quit, so the menu stays open to be read and a test opens the next scene itself; the last test
 * swaps that hook for one that really opens scenes. Two tests need no scene and work on bare
 * nodes.
 */
#include "menus/MenuManager.h"

#include "menus/Lobby.h"
#include "profile/MenuText.h"
#include "protocol/Consts.h"
#include "table/DataManager2.h"
#include "table/GameTable.h"
#include "table/PlayerHand.h"
#include "tests/menus/MenusFixture.h"
#include "ui/InputField.h"
#include "ui/Slider.h"

namespace kerno {

class MenuManagerTest : public MenusFixture {};

TEST_F(MenuManagerTest, FirstRunAsksTheLanguageThenTheTermsThenTheSignUp) {
    Network::ConnectionStatus = Network::NetworkStatus::Connected;
    Open(MenuManager::Make());
    Frames(3);
    EXPECT_TRUE(Shown("Languages"));
    EXPECT_FALSE(Shown("Conditions"));
    EXPECT_FALSE(Shown("RegisterSignUp")) << "no sign-up before a language is chosen";

    ClickIn("Languages", "FR");
    EXPECT_EQ(Config::GetString("Lang"), "FR");
    // The hook has only noted the name and the old scene is still open; the next Open plays the
    // reload, with the language now stored in Config.
    ASSERT_EQ(switches, std::vector<std::string>{"Menu"}) << "choosing reloads the menu";

    Open(MenuManager::Make());
    Frames(3);
    EXPECT_FALSE(Shown("Languages"));
    ASSERT_TRUE(Shown("Conditions"));
    EXPECT_TRUE(TextOf(Find("Conditions"), "Box/Face/Text").starts_with("Kerno est un jeu de cartes"))
        << "the terms in the language chosen";
    EXPECT_FALSE(Shown("RegisterSignUp"));

    Click("AcceptButton");
    EXPECT_FALSE(Shown("Conditions"));
    EXPECT_EQ(Config::GetString("ConditionsAccept"), "Yes");
    // The sign-up is opened by the menu's own update and not by the accept click, so a frame has
    // to run first.
    Frames(1);
    EXPECT_TRUE(Shown("RegisterSignUp")) << "connected with no profile: the sign-up opens";

    // A lost connection leaves the form and what was typed in it; a closed form stays closed.
    Node* signUp = Find("RegisterSignUp");
    Type(signUp, "Box/Face/Nickname", "Layla");
    // One frame runs in each state, so that the menu sees both the loss and the return of the
    // connection.
    Network::ConnectionStatus = Network::NetworkStatus::Offline;
    Frames(1);
    Network::ConnectionStatus = Network::NetworkStatus::Connected;
    Frames(1);
    EXPECT_TRUE(Shown("RegisterSignUp"));
    EXPECT_EQ(signUp->FindRecursiveOrNull("Nickname")->inputField->text, "Layla");
    Click("RegisterClose");
    // Still connected and still without a profile, the very state that opened the form before, so
    // these frames would open it again if the offer were not remembered.
    Frames(3);
    EXPECT_FALSE(Shown("RegisterSignUp")) << "offered once";

    // A restarted menu asks nothing.
    Network::ConnectionStatus = Network::NetworkStatus::Offline;
    Open(MenuManager::Make());
    Frames(2);
    EXPECT_FALSE(Shown("Languages"));
    EXPECT_FALSE(Shown("Conditions"));
}

TEST_F(MenuManagerTest, ChoosingTheLanguageAlreadySetStillReloadsAndMarksIt) {
    Config::Set("Lang", "EN");
    Config::Set("ConditionsAccept", "Yes");
    Open(MenuManager::Make());
    Click("OptionsButton");
    EXPECT_TRUE(Shown("Options"));
    EXPECT_TRUE(Find("OptionsLanguage")->find_or_null("EN")->active);
    EXPECT_FALSE(Find("OptionsLanguage")->find_or_null("FR")->active);
    Click("OptionsLanguage");
    EXPECT_TRUE(Shown("Languages"));
    EXPECT_FALSE(Shown("Options"));
    ClickIn("Languages", "EN");
    EXPECT_EQ(switches, std::vector<std::string>{"Menu"});
    // No new scene was opened after the click, so the marks are read in the same scene that asked
    // for the reload.
    Node* marks = Find("LanguageMarks");
    EXPECT_TRUE(marks->find_or_null("EN")->active);
    EXPECT_FALSE(marks->find_or_null("AR")->active);
}

TEST_F(MenuManagerTest, DifficultySliderStoresTheLevelAndNamesIt) {
    Config::Set("Lang", "EN");
    Config::Set("ConditionsAccept", "Yes");
    I18n::LoadLanguage("EN");
    Open(MenuManager::Make());
    // The order matters: 2.4 comes after 1, so the level and its name must really change back to 2
    // and "Medium". Straight after 2 the same case would pass even if the slider ignored it.
    const struct {
        float value;
        int level;
        const char* key;
    } cases[] = {{2, 2, "Medium"}, {3, 3, "Hard"}, {1, 1, "Easy"}, {2.4f, 2, "Medium"}};
    Node* slider = Find("LevelSlider");
    ASSERT_TRUE(slider && slider->slider);
    for (const auto& c : cases) {
        Slider::Set(*slider, c.value);
        EXPECT_EQ(DataManager2::GetPlayLevel(), c.level) << c.value;
        EXPECT_EQ(Find("LevelDifficultyText")->text->text, I18n::Translate(c.key)) << c.value;
    }
}

TEST_F(MenuManagerTest, GoLobbyOpensTheLobbyOfTheGameAndTellsTheServer) {
    Config::Set("Lang", "EN");
    Config::Set("ConditionsAccept", "Yes");
    Network::ConnectionStatus = Network::NetworkStatus::ConnectedAuthentificated;
    ProfileManager::player.profile.Id = 77;
    ProfileManager::isProfileReady = true;
    // The room and the single mode start with values that the game click must change, 9 to 0 and
    // true to false; the fixture's defaults would pass without any work done.
    ProfileManager::room_id = 9;
    DataManager::isSingleMode = true;
    Open(MenuManager::Make());
    Click("PlayButton");
    EXPECT_TRUE(Shown("GamesPanel"));
    EXPECT_FALSE(Shown("HomePanel"));
    Click("Game1");
    EXPECT_EQ(DataManager::typeGame, 1);
    EXPECT_FALSE(DataManager::isSingleMode);
    EXPECT_EQ(ProfileManager::room_id, 0);
    EXPECT_TRUE(Shown("LoadAnimator"));
    EXPECT_EQ(switches, std::vector<std::string>{"Lobby"});
    EXPECT_EQ(ProfileManager::PreviousScreen, "Menu");
    auto fsn = SentWith(Consts::EV_PROFILE_SCENE_NAME);
    ASSERT_EQ(fsn.size(), 1u);
    EXPECT_EQ(fsn[0].s1, "Lobby");
    EXPECT_EQ(fsn[0].PlayerSender, 77);
}

TEST_F(MenuManagerTest, UnreadCountIsAskedWithGrowingWaitsOnlyWhileConnected) {
    Config::Set("Lang", "EN");
    Config::Set("ConditionsAccept", "Yes");
    ProfileManager::isProfileReady = true;
    Open(MenuManager::Make());
    // Open ran its first frame with a step of 0, so the clock starts at 0 and 60 frames of 0.1 s
    // give 6 s, past the ask at 5 s.
    Frames(60); // 6 s offline: the first ask is skipped
    EXPECT_EQ(SentWith(Consts::EV_CHAT_GET_NB).size(), 0u);
    Network::ConnectionStatus = Network::NetworkStatus::ConnectedAuthentificated;
    // Asks fall at 5, 16, 28 and 41 s; the one at 5 s was offline.
    Frames(100); // 16 s
    EXPECT_EQ(SentWith(Consts::EV_CHAT_GET_NB).size(), 1u);
    // 119 frames stop one short of 28 s and the next two pass it, which pins the third ask from
    // both sides: the wait after 16 s is 12 s, one longer than the 11 s before it.
    Frames(119); // 27.9 s
    EXPECT_EQ(SentWith(Consts::EV_CHAT_GET_NB).size(), 1u);
    Frames(2); // 28.1 s
    EXPECT_EQ(SentWith(Consts::EV_CHAT_GET_NB).size(), 2u);

    // The message waits in the received queue until a frame takes it, hence the Frames call before
    // the badge is read. Its i1 is the count, and 0 hides the badge again.
    Receive("F", Consts::EV_CHAT_GET_NB, 4);
    Frames(1);
    EXPECT_TRUE(Find("NbMessages")->active);
    EXPECT_EQ(TextOf(Find("NbMessages"), "TXT"), "4");
    Receive("F", Consts::EV_CHAT_GET_NB, 0);
    Frames(1);
    EXPECT_FALSE(Find("NbMessages")->active);
}

TEST_F(MenuManagerTest, CommunityScreensNeedAConnectionAndThePolicyShowsTheTerms) {
    Config::Set("Lang", "EN");
    Config::Set("ConditionsAccept", "Yes");
    Open(MenuManager::Make());
    Click("LeaderboardButton");
    Click("ChatButton");
    EXPECT_TRUE(switches.empty());
    Node* modal = Find("ModalMessage");
    ASSERT_TRUE(modal);
    EXPECT_TRUE(modal->active); // offline: the player is told why, and a connection is tried
    Network::ConnectionStatus = Network::NetworkStatus::Connected;
    Click("FriendsButton");
    // Comparing the whole list also shows that the two clicks made offline were not kept and
    // carried out after connecting.
    EXPECT_EQ(switches, std::vector<std::string>{"Freinds"});
    Click("Help2");
    EXPECT_EQ(DataManager::typeGame, 2);
    EXPECT_EQ(switches.back(), "Help");
    // The number in a button's name is not always the game's number: Help2 sets 2, but Help3 sets
    // 6.
    Click("Help3");
    EXPECT_EQ(DataManager::typeGame, 6);
    Click("PolicyButton");
    // A web address would have been noted here by the openUrl hook; the terms are shown inside the
    // menu instead.
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(Find("Conditions")->active);
    Click("ExitButton"); // asks first
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(Find("QuitConfirm")->active);
    Click("QuitNo");
    EXPECT_FALSE(Find("QuitConfirm")->active);
    Click("ExitButton");
    Click("QuitYes");
    EXPECT_EQ(quits, 1);
    // The quit hook only counts, so the program lives on and the connection can be seen to be
    // closed by the same click.
    EXPECT_FALSE(Network::isConnected());
}

// Escape goes back one screen at a time; on the home panel it asks before quitting.
TEST_F(MenuManagerTest, BackClosesThenReturnsThenAsksToQuit) {
    Config::Set("Lang", "EN");
    Config::Set("ConditionsAccept", "Yes");
    Open(MenuManager::Make());
    Click("PlayButton");
    ASSERT_TRUE(Find("GamesPanel")->active);
    scene->onBack();
    EXPECT_FALSE(Find("GamesPanel")->active);
    EXPECT_TRUE(Find("HomePanel")->active);
    EXPECT_EQ(quits, 0);
    scene->onBack();
    EXPECT_TRUE(Find("QuitConfirm")->active);
    // With the question open, going back answers it like QuitNo: it closes and nothing quits.
    scene->onBack();
    EXPECT_FALSE(Find("QuitConfirm")->active);
    EXPECT_EQ(quits, 0);
}

TEST(MenuButtonGroupTest, OnlyThePressedTabIsUnusable) {
    Node bar("Tabs");
    for (const char* name : {"A", "B", "C"}) bar.CreateChild(name)->button = std::make_unique<Button>();
    // Two presses in turn are needed: the second must make B usable again as well as block C,
    // while A, never pressed, stays usable.
    MenuManager::ButtonGroup(*bar.Child("B"));
    MenuManager::ButtonGroup(*bar.Child("C"));
    EXPECT_TRUE(bar.Child("A")->button->interactable);
    EXPECT_TRUE(bar.Child("B")->button->interactable);
    EXPECT_FALSE(bar.Child("C")->button->interactable);
}

TEST(MenuTextTest, KeysWithoutTranslationShowTheirEnglishText) {
    I18n::LoadLanguage("FR");
    EXPECT_EQ(MenuText::Tr("NoSuchKeyAnywhere", "Fallback"), "Fallback");
    EXPECT_EQ(MenuText::Tr("Easy", "x"), I18n::Translate("Easy"));
    Node root("root");
    root.text = std::make_unique<Text>();
    // The form is @key|fallback: the part after the bar is shown when the language has no such
    // key.
    root.text->text = "@NoSuchKeyAnywhere|Shown in English";
    MenuText::TranslateTree(root);
    EXPECT_EQ(root.text->text, "Shown in English");
    // The loaded language is shared between tests and no fixture puts it back here, so the test
    // ends with the call that the fixture's destructor makes.
    I18n::LoadLanguage("");
}

} // namespace kerno

namespace kerno {

// From a new data folder to a single-mode table by clicks alone, each switch carried out as the app does.
TEST_F(MenuManagerTest, NewPlayerReachesASingleTableByClicks) {
    auto go = [this](const std::string& name) {
        switches.push_back(name);
        if (name == "Menu") Open(MenuManager::Make());
        if (name == "Lobby") Open(Lobby::Make());
        if (name == "Game") Open(GameTable::Make());
    };
    // Replaces the fixture's recording hook for this test only; the constructor of the next
    // fixture sets its own again.
    ProfileManager::loadScene = go;
    go("Menu");
    ClickIn("Languages", "EN");
    Click("AcceptButton");
    Click("PlayButton");
    Click("Game0");
    Frames(2);
    ASSERT_TRUE(Shown("SinglePanel"));
    Click("SinglePlayButton");
    // The first Menu is the direct call above, the second comes from choosing the language.
    EXPECT_EQ(switches, (std::vector<std::string>{"Menu", "Menu", "Lobby", "Game"}));
    // The fixture starts with single mode off and both numbers at 0, so only the mode proves a
    // change made by the clicks; the other two show that nothing disturbed them.
    EXPECT_TRUE(DataManager::isSingleMode);
    EXPECT_EQ(DataManager::typeGame, 0);
    EXPECT_EQ(ProfileManager::room_id, 0);
    // The table deals the local player a hand within a few seconds.
    Frames(100);
    ASSERT_NE(PlayerHand::Instance[3], nullptr);
    EXPECT_EQ(PlayerHand::Instance[3]->hand.size(), 13u);
}

} // namespace kerno
