/*
 * Runs the main menu: looks up the scene's nodes, ties buttons to handlers, and from there
 * switches panels, opens popups or moves to another scene. The constructor loads the stored
 * language and terms answer; Start then finds the nodes before anything uses them, and stops early
 * when there is no Canvas. Many nodes may be absent from the scene, so handlers test their
 * pointers first. Choices are kept through Config and DataManager2, while ProfileManager calls
 * back into the menu through hooks set in Start. A coroutine asks the server for the unread count
 * at growing intervals.
 */
#include "menus/MenuManager.h"

#include "base/Config.h"
#include "base/I18n.h"
#include "base/Log.h"
#include "base/SoundManager.h"
#include "menus/DeepLinkManager.h"
#include "menus/MenuScene.h"
#include "net/Network.h"
#include "platform/sdl/Desktop.h"
#include "profile/MenuText.h"
#include "profile/ProfileManager.h"
#include "protocol/Consts.h"
#include "protocol/DataManager.h"
#include "table/DataManager2.h"
#include "ui/Button.h"
#include "ui/Node.h"
#include "ui/Scene.h"
#include "ui/Slider.h"
#include "ui/Text.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace kerno {

namespace {

// Without a SoundManager the menu stays silent instead of failing.
void Play(int n) {
    if (SoundManager::Instance) SoundManager::Instance->play(n);
}

// Activates the child with this name and deactivates its siblings; a name that matches no child
// hides them all. A null group is accepted because callers pass nodes that may not have been
// found.
void ShowOnly(Node* group, const std::string& childName) {
    if (!group) return;
    for (const auto& c : group->Children()) c->active = c->name == childName;
}

} // namespace

std::unique_ptr<Scene> MenuManager::Make() {
    return MenuScene<MenuManager>("Menu");
}

void MenuManager::RecordEvent(const std::string& name) {
    Log::w("Usage event: " + name, 1);
}

// Config::init has to come before the reads below, and the language must be known before its
// translations can be loaded. An empty language is kept as it is: Start takes it as a first run.
MenuManager::MenuManager() {
    Instance = this;
    Config::init();
    ProfileManager::language = Config::GetString("Lang");
    ProfileManager::ConditionsAccept = Config::GetString("ConditionsAccept");
    I18n::LoadLanguage(ProfileManager::language);
}

MenuManager::~MenuManager() {
    // Reopening the menu can create the new manager before the old one is destroyed. Instance then
    // points to the new one, and clearing the hooks here would cut it off from ProfileManager.
    if (Instance != this) return;
    Instance = nullptr;
    // The hooks set in Start capture this, so they must not outlive the object.
    ProfileManager::showLanguages = nullptr;
    ProfileManager::showTermsConditions = nullptr;
    ProfileManager::showNbMessage = nullptr;
}

// Fills the node pointers that the other methods use. Everything is searched below Canvas, so
// without it the remaining pointers stay null and Start gives up.
void MenuManager::FindElements() {
    Node& root = *node;
    Canvas = root.FindObjectRecursively("Canvas");
    if (!Canvas) return;
    // The order matters: ChangeWindow and OnBack address panels by index, so 0 is home, 1 help, 2
    // community and 3 games.
    for (const char* name : {"HomePanel", "HelpPanel", "CommunityPanel", "GamesPanel"})
        MenuPanels.push_back(Canvas->FindObjectRecursively(name));
    LoadAnimator = Canvas->FindRecursiveOrNull("LoadAnimator");
    GO_NbMessages = Canvas->FindRecursiveOrNull("NbMessages");
    GO_InfoPanel = Canvas->FindRecursiveOrNull("InfoPanel");
    // These two are looked up inside the info panel, so they stay null when the panel is missing.
    GO_IPTxt = GO_InfoPanel ? GO_InfoPanel->FindRecursiveOrNull("IPTxt") : nullptr;
    GO_ConfigTxt = GO_InfoPanel ? GO_InfoPanel->FindRecursiveOrNull("ConfigTxt") : nullptr;
    GO_ServerName = Canvas->FindRecursiveOrNull("ServerName");
    GO_Languages = Canvas->FindObjectRecursively("Languages");
    GO_BtnLanguage = Canvas->FindRecursiveOrNull("LanguageMarks");
    GO_Options = Canvas->FindObjectRecursively("Options");
    GO_Conditions = Canvas->FindObjectRecursively("Conditions");
    GO_QuitConfirm = Canvas->FindRecursiveOrNull("QuitConfirm");
    LevelSlider = Canvas->FindRecursiveOrNull("LevelSlider");
    LevelDifficultyText = Canvas->FindRecursiveOrNull("LevelDifficultyText");
}

void MenuManager::WireButtons() {
    // Ties a handler to the button of that name. A missing node, or one without a button, is
    // logged and skipped, so a scene lacking some buttons still works.
    auto on = [this](const char* name, std::function<void()> f) {
        Node* n = Canvas->FindRecursiveOrNull(name);
        if (n && n->button)
            n->button->onClick = std::move(f);
        else
            Log::w("Menu button missing: " + std::string(name), 3);
    };
    on("PlayButton", [this] { GameMode(0); });
    on("HelpButton", [this] { ChangeWindow(1); });
    on("CommunityButton", [this] { ChangeWindow(2); });
    for (const char* back : {"GamesBack", "HelpBack", "CommunityBack"}) on(back, [this] { ChangeWindow(0); });
    // The number in the node's name is the game code itself: "Game6" calls GoLobby(6). The
    // temporary string lives until the call returns, which is long enough because the name is not
    // kept.
    for (int c = 0; c < 7; ++c) on(("Game" + std::to_string(c)).c_str(), [this, c] { GoLobby(c); });
    // The help buttons: 400, Tarneeb, Leekha, UNO (game code 6).
    for (int c = 0; c < 4; ++c)
        on(("Help" + std::to_string(c)).c_str(), [this, c] { GoToHelp(c == 3 ? 6 : c); });
    on("LeaderboardButton", [this] { GoToLeaderboard(); });
    on("FriendsButton", [this] { GoToFreinds(); });
    on("ChatButton", [this] { GoToChat(); });
    on("OptionsButton", [this] { ShowOptions(); });
    on("OptionsClose", [this] { HideOptions(); });
    on("OptionsLanguage", [this] { ShowLanguages(); });
    // The stored time is advanced first, then the label is redrawn from it.
    on("TurnTimerButton", [this] {
        DataManager2::NextTurnTimer();
        ShowTurnTimer();
    });
    on("AcceptButton", [this] { OnConditionsAccept(); });
    on("PolicyButton", [this] { OpenPolicyLink(); });
    on("ExitButton", [this] { AskToQuit(); });
    on("QuitYes", [this] { OnExit(); });
    on("QuitNo", [this] {
        if (GO_QuitConfirm) GO_QuitConfirm->active = false;
    });
    on("ChangeProfileButton", [] { ProfileManager::RegisterSignUpShow(true); });
    on("ChangePictureButton", [] { ProfileManager::ShowChangePicturePopup(); });
    on("Icon Button Gallery", [] { ProfileManager::ChooseProfilePicture(); });
    on("Icon Button Cam", [] { ProfileManager::CapturePhoto(); });
    on("Icon Button Modern", [] { ProfileManager::PopupListAvatarShow(3); });
    on("Icon Button BD", [] { ProfileManager::PopupListAvatarShow(4); });
    on("LoginButton", [this] { OnRegisterLogin_clicked(); });
    on("LogoutButton", [this] { OnRegisterLogout_clicked(); });
    on("DeleteAccountButton", [this] { OnDeleteAccountButton_clicked(); });
    on("SignUpButton", [this] { OnLoginSignUpButton_clicked(); });
    on("RegisterClose", [] { ProfileManager::OnButtonRegisterClose_clicked(); });
    on("LoginClose", [] { ProfileManager::OnButtonLoginClose_clicked(); });
    if (LevelSlider && LevelSlider->slider) {
        // The slider starts from the stored level, and its change handler is attached last, so
        // placing the handle here does not run SetLevel. Start calls SetLevel itself afterwards to
        // fill in the difficulty text.
        LevelSlider->slider->value = float(DataManager2::GetPlayLevel());
        Slider::Set(*LevelSlider, LevelSlider->slider->value);
        LevelSlider->slider->onValueChanged = [this](float) { SetLevel(); };
    }
}

void MenuManager::Start() {
    FindElements();
    if (!Canvas) return;
    ProfileManager::ForgetAccountPanels(); // the last scene's panels are gone
    MenuText::TranslateTree(*node);
    ProfileManager::init(*node->GetScene());
    // ProfileManager has no access to this scene's popups, so it opens them through these hooks.
    // The destructor takes them back.
    ProfileManager::showLanguages = [this] { ShowLanguages(); };
    ProfileManager::showTermsConditions = [this] { ShowTermsConditions(); };
    ProfileManager::showNbMessage = [this](int n) { ShowNbMessage(n); };
    ProfileManager::GO_ChangePicturePopup = Canvas->FindRecursiveOrNull("ChangePicturePopup");
    if (ProfileManager::GO_ChangePicturePopup) ProfileManager::GO_ChangePicturePopup->active = false;
    // A desktop has no camera: its button stays hidden.
    if (Node* cam = Canvas->FindRecursiveOrNull("Icon Button Cam")) cam->active = false;
    WireButtons();
    if (Scene* scene = node->GetScene()) scene->onBack = [this] { OnBack(); };
    ProfileManager::ShowProfile();
    SetLevel();

    Log::w("***********************************", 1);
    Desktop::SetKeepAwake(true);
    Log::w("MenuManager Start Lang=" + ProfileManager::language, 1);
    // Only one first-run popup is shown at a time. With no language stored the language list comes
    // first; SetLanguages then goes to "Menu" again, where a stored language lets the terms check
    // have its turn.
    if (ProfileManager::language.empty())
        ShowLanguages();
    else if (Config::GetString("ConditionsAccept").empty())
        ShowTermsConditions();
    Network::ConnectServer();
    MenuText::Set(Canvas, "GameVersion", "V" + std::to_string(DataManager::GameVersionClient));
    if (Scene* scene = node->GetScene()) scene->sequences.Start(UnreadCount(), node);
    // The exchange empties startLink as it is handed over, so returning to the menu does not
    // follow the same link again. Without a DeepLinkManager the link is kept.
    if (!startLink.empty() && DeepLinkManager::Instance)
        DeepLinkManager::Instance->OnDeepLinkActivated(std::exchange(startLink, {}));
}

// Refreshes the server and settings texts on every call, so a change of server shows up without
// any notification.
void MenuManager::Update(double dt) {
    const std::string server = Network::GetCurrentServerIP();
    if (GO_IPTxt) MenuText::Set(GO_IPTxt->Parent(), GO_IPTxt->name, server);
    if (GO_ServerName && GO_ServerName->text) GO_ServerName->text->text = server;
    if (GO_ConfigTxt) MenuText::Set(GO_ConfigTxt->Parent(), GO_ConfigTxt->name, Config::FileName);
    // The path is cleared as it is taken, so one dropped picture is processed once and not again
    // on the next update.
    if (!pendingPhoto.empty()) ProfileManager::ChooseProfilePicture2(std::exchange(pendingPhoto, {}));
    ProfileManager::Update(dt);
    if (GO_InfoPanel) GO_InfoPanel->active = SoundManager::isInfoPanelShow;
}

void MenuManager::ShowLanguages() {
    // When the list is already open, nothing is moved or wired a second time.
    if (!GO_Languages || GO_Languages->active) return;
    Log::w("ShowLanguages ...", 1);
    GO_Languages->active = true;
    GO_Languages->SetAsLastSibling();
    // The list can be opened from the options popup, which is closed so that the two are not open
    // together.
    HideOptions();
    for (const std::string& code : Languages) {
        Node* b = GO_Languages->FindRecursiveOrNull(code);
        // The code is captured by copy, so each button keeps its own language after the loop ends.
        if (b && b->button) b->button->onClick = [this, code] { SetLanguages(code, false); };
    }
}

// Stores the language in capitals, the form used in Languages and in the node names, so "fr"
// becomes "FR". With isFromStart true only the setting and its mark change; otherwise the menu is
// reopened in the new language.
void MenuManager::SetLanguages(const std::string& lang, bool isFromStart) {
    std::string code = lang;
    // The unsigned char parameter matters: toupper is undefined for negative values, which a plain
    // char can hold.
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::toupper(c); });
    Config::Set("Lang", code);
    ProfileManager::language = code;
    Log::w("Language set to " + code, 1);
    ShowOnly(GO_BtnLanguage, code);
    if (!isFromStart) BackToMainMenu();
}

void MenuManager::BackToMainMenu() {
    if (GO_Languages) GO_Languages->active = false;
    // The translations are loaded before the menu reopens, because Start translates the scene's
    // texts from them.
    I18n::LoadLanguage(ProfileManager::language);
    ProfileManager::GoToScene("Menu");
}

void MenuManager::ShowTermsConditions() {
    if (!GO_Conditions) return;
    GO_Conditions->active = true;
    GO_Conditions->SetAsLastSibling();
}

void MenuManager::OnConditionsAccept() {
    Log::w("OnConditionsAccept ...", 1);
    // The stored answer is what Start checks, so the terms do not come up by themselves at the
    // next start; the copy in ProfileManager serves the current session.
    Config::Set("ConditionsAccept", "Yes");
    ProfileManager::ConditionsAccept = "Yes";
    if (GO_Conditions) GO_Conditions->active = false;
}

void MenuManager::ShowOptions() {
    if (!GO_Options) return;
    // The language marks and the turn time are refreshed at each opening, since both may have
    // changed while the popup was closed.
    for (const std::string& code : Languages)
        if (Node* n = GO_Options->FindRecursiveOrNull(code)) n->active = code == ProfileManager::language;
    ShowTurnTimer();
    GO_Options->active = true;
    GO_Options->SetAsLastSibling();
}

void MenuManager::ShowTurnTimer() {
    Node* button = GO_Options ? GO_Options->FindRecursiveOrNull("TurnTimerButton") : nullptr;
    if (!button) return;
    const int seconds = DataManager2::GetTurnTimer();
    MenuText::Set(button, "Value",
                  seconds > 0 ? std::to_string(seconds) + " " + I18n::Translate("Seconds")
                              : I18n::Translate("NoTimeLimit"));
}

void MenuManager::HideOptions() {
    if (GO_Options) GO_Options->active = false;
}

// Takes the level from the slider, stores it and shows its name. It runs once from Start and then
// at each slider change.
void MenuManager::SetLevel() {
    if (!LevelSlider || !LevelSlider->slider) return;
    // Adding 0.5 before the cut rounds to the nearest level: 1.4 becomes 1 and 1.6 becomes 2.
    int v = int(LevelSlider->slider->value + 0.5f);
    Log::w("SetLevel V=" + std::to_string(v), 1);
    DataManager2::SetPlayLevel(v);
    // Any value other than 1 or 2 is shown as "Hard", including 0.
    const char* key = v == 1 ? "Easy" : v == 2 ? "Medium" : "Hard";
    if (LevelDifficultyText)
        MenuText::Set(LevelDifficultyText->Parent(), LevelDifficultyText->name, MenuText::Tr(key, key));
}

// Leaves for the lobby of game c. Mode, game and room are shared state, so they are set before the
// scene change.
void MenuManager::GoLobby(int c) {
    Log::w("GoLobby " + std::to_string(c), 1);
    Play(22);
    DataManager::isSingleMode = false;
    DataManager::typeGame = c;
    // The clamp only protects the name lookup: a code past the end logs the last name, while
    // typeGame keeps c unchanged.
    RecordEvent(DataManager::gameNames[std::clamp(c, 0, int(DataManager::gameNames.size()) - 1)]);
    if (LoadAnimator) LoadAnimator->active = true;
    ProfileManager::room_id = 0;
    ProfileManager::GoToScene("Lobby");
}

void MenuManager::GoToLeaderboard() {
    if (Connected()) ProfileManager::GoToScene("Leaderboard");
}

void MenuManager::GoToFreinds() {
    if (Connected()) ProfileManager::GoToScene("Freinds");
}

void MenuManager::GoToChat() {
    if (Connected()) ProfileManager::GoToScene("Chat");
}

// Offline, a community screen says why it does not open, and the connection is tried again.
bool MenuManager::Connected() {
    if (Network::isConnected()) return true;
    ProfileManager::ShowModalMessage("NeedsConnection", "", ProfileManager::bleuNuit, 4);
    // The answer for this click is still false even if the connection then succeeds; the player
    // has to press again.
    Network::ConnectServer();
    return false;
}

void MenuManager::GoToHelp(int c) {
    // The game code is passed to the help screen through the shared typeGame, so it is set before
    // the scene changes.
    DataManager::typeGame = c;
    ProfileManager::GoToScene("Help");
}

// Shows panel i and hides the others. An index outside the list hides them all.
void MenuManager::ChangeWindow(int i) {
    Play(44);
    for (std::size_t k = 0; k < MenuPanels.size(); ++k)
        if (MenuPanels[k]) MenuPanels[k]->active = int(k) == i;
}

// The kind is ignored: whatever is passed, the games panel opens.
void MenuManager::GameMode(int /*kind*/) {
    ChangeWindow(3);
}

void MenuManager::ButtonGroup(Node& button) {
    // The whole group, this button included, is enabled first and this one disabled afterwards; in
    // the other order it would end up enabled.
    if (Node* parent = button.Parent())
        for (const auto& sibling : parent->Children())
            if (sibling->button) sibling->button->interactable = true;
    if (button.button) button.button->interactable = false;
}

void MenuManager::ShowNbMessage(int n) {
    Log::w("ShowNbMessage nb=" + std::to_string(n), 1);
    if (!GO_NbMessages) return;
    // Zero hides the badge and leaves its old text in place, since nobody sees it.
    GO_NbMessages->active = n != 0;
    if (n != 0) MenuText::Set(GO_NbMessages, "TXT", std::to_string(n));
}

void MenuManager::OpenUrl(const std::string& url) {
    // A plugged-in opener replaces the desktop's own one; its result is not used.
    if (openUrl)
        openUrl(url);
    else
        Desktop::OpenUrl(url);
}

// The policy is the terms text the application carries, in the player's language; the site may be
// out of reach.
void MenuManager::OpenPolicyLink() {
    ShowTermsConditions();
}

void MenuManager::OnRegisterLogin_clicked() {
    ProfileManager::LoginShow(true);
}

void MenuManager::OnRegisterLogout_clicked() {
    ProfileManager::Logout();
}

void MenuManager::OnLoginSignUpButton_clicked() {
    // The login popup is closed first so that the sign-up form does not open alongside it.
    ProfileManager::LoginShow(false);
    ProfileManager::RegisterSignUpShow(true);
}

void MenuManager::OnDeleteAccountButton_clicked() {
    ProfileManager::DeleteAccount();
}

// Back (Escape) closes what is open over the menu, then goes back to the home panel, and on the home
// panel asks whether to quit.
void MenuManager::OnBack() {
    // One press closes one thing, with the quit question first. With the options open over the
    // games panel, the first press closes the options, the second returns home and the third asks
    // whether to quit.
    for (Node* open : {GO_QuitConfirm, GO_Options, GO_Languages})
        if (open && open->active) {
            open->active = false;
            return;
        }
    // Counting starts at 1 because panel 0 is home, from which there is nowhere further back.
    for (std::size_t k = 1; k < MenuPanels.size(); ++k)
        if (MenuPanels[k] && MenuPanels[k]->active) {
            ChangeWindow(0);
            return;
        }
    AskToQuit();
}

void MenuManager::AskToQuit() {
    // A scene without the confirmation popup quits at once, so the player is never left without a
    // way out.
    if (!GO_QuitConfirm) {
        OnExit();
        return;
    }
    GO_QuitConfirm->active = true;
    GO_QuitConfirm->SetAsLastSibling();
}

void MenuManager::OnExit() {
    Log::w("Exit, bye ...", 2);
    // The server connection is ended before the application is told to close. With no
    // quitApplication plugged in, disconnecting is all that happens.
    Network::DisConnectServer(true);
    if (quitApplication) quitApplication();
}

// Asks for the number of unread messages, over and over. The first try comes after a wait of 5,
// then the pauses grow by one: 11, 12, 13, which puts the tries at 5, 16, 28 and 41.
Sequence MenuManager::UnreadCount() {
    co_await wait(5);
    for (double pause = 11;; pause += 1) {
        // Offline, this round is skipped but the pause still grows; unreadSends counts only the
        // requests really made.
        if (Network::isConnected()) {
            Log::w("GetNbMessages ... ", 1);
            MessageStruct m;
            m.Dest = "F";
            m.CodeMsg = Consts::EV_CHAT_GET_NB;
            m.PlayerSender = ProfileManager::player.profile.Id;
            m.PlayerTarget = -99;
            Network::SendMsg(m);
            ++unreadSends;
        }
        co_await wait(pause);
    }
}

} // namespace kerno
