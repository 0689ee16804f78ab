// Sign-up, log-in, log-out, account deletion, the profile panel and the connection strip.
#include "base/Config.h"
#include "base/I18n.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "net/Network.h"
#include "profile/CurlLibrary.h"
#include "profile/PictureManager.h"
#include "profile/ProfileManager.h"
#include "protocol/Consts.h"
#include "protocol/DataManager.h"
#include "protocol/Json.h"
#include "rules/Auto.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/Node.h"
#include "ui/Scene.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

#include <chrono>
#include <ctime>
#include <future>
#include <random>
#include <utility>

namespace kerno {

namespace {

// Gives "" when there is no current scene, so callers can compare with "Menu" or "Lobby" without a
// null check of their own.
std::string SceneName() {
    Scene* s = Scene::Current();
    return s ? s->name : "";
}

// Takes the cached pointer by reference so that a destroyed node is cleared in the caller's field
// too. The caller then sees null and can look the panel up again.
Node* Live(Node*& n) {
    if (n && n->IsDestroyed()) n = nullptr;
    return n;
}

// A child by path, else by name anywhere below (panels group their fields freely).
Node* Child(Node* parent, std::string_view child) {
    // A null parent or a missing child ends as null, which the setters below turn into no action,
    // InputText into "" and IsOn into false.
    if (!parent) return nullptr;
    Node* n = parent->find_or_null(child);
    return n ? n : parent->FindRecursiveOrNull(child);
}

void SetText(Node* parent, std::string_view child, const std::string& value) {
    Node* n = Child(parent, child);
    if (n && n->text) n->text->text = value;
}

void SetActive(Node* parent, std::string_view child, bool on) {
    if (Node* n = Child(parent, child)) n->active = on;
}

std::string InputText(Node* parent, std::string_view child) {
    Node* n = Child(parent, child);
    return n && n->inputField ? n->inputField->text : "";
}

void SetInput(Node* parent, std::string_view child, const std::string& value) {
    Node* n = Child(parent, child);
    if (n && n->inputField) n->inputField->text = value;
}

bool IsOn(Node* parent, std::string_view child) {
    Node* n = Child(parent, child);
    return n && n->toggle && n->toggle->isOn;
}

void SetToggle(Node* parent, std::string_view child, bool on) {
    Node* n = Child(parent, child);
    if (n && n->toggle) Toggle::Set(*n, on);
}

// Assigning onClick replaces an earlier handler, so binding the same button again leaves one
// action. The false result lets a form refuse to open without its buttons.
bool Bind(Node* parent, std::string_view child, std::function<void()> f) {
    Node* n = Child(parent, child);
    if (!n || !n->button) {
        Log::w("Button not found: " + std::string(child) + " in " +
                   (parent ? parent->GetObjectPath() : "none"),
               5);
        return false;
    }
    n->button->onClick = std::move(f);
    return true;
}

bool IsOpen(Node* panel) {
    return panel && !panel->IsDestroyed() && panel->active;
}

// A progress bar of the profile panel: its "Fill" takes the share, its "Value" the count.
void ShowBar(Node* bar, int value, int reference) {
    // With 3 wins in 12 games the fill is 0.25 and "Value" reads 3. A reference of 0 gives an
    // empty bar instead of a division by zero.
    if (!bar) return;
    if (Node* fill = bar->find_or_null("Fill"); fill && fill->image)
        fill->image->fillAmount = reference > 0 ? float(value) / float(reference) : 0.f;
    SetText(bar, "Value", std::to_string(value));
}

// Gives eight date digits, a space and the time: 17 characters plus the terminator, which fits the
// 32-byte buffer. localtime_r fills the caller's tm, so no static result is shared between
// threads.
std::string LocalTimeStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d %H:%M:%S", &tm);
    return buf;
}

// Empty parts are kept: "a//b" gives "a", "" and "b", and an empty text gives one empty part.
// HandleAccountMessage pairs two such lists by position, so dropping an empty part would shift the
// later pairs.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(sep, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

int RandomBelow(int bound) {
    // The hook, when set, is used instead of the generator. The distribution includes both of its
    // ends, hence bound - 1, and bound must be at least 1.
    if (ProfileManager::randomBelow) return ProfileManager::randomBelow(bound);
    static std::mt19937 draws{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, bound - 1)(draws);
}

} // namespace

// Turns the refusal code of a server message into a translation key for HandleAccountMessage.
// Codes 1, 2, 4 and 6 give the same keys as SignUpError, so a refusal by the server reads like the
// local check. An unknown code falls back to the general SignUpRefused.
std::string ProfileManager::RefusalKey(int code) {
    switch (code) {
    case 1:
        return "ChooseNicknameMin3Letters";
    case 2:
        return "InvalidReservedNickname";
    case 3:
        return "NicknameTaken";
    case 4:
        return "PasswordRecoveryEmail";
    case 5:
        return "EmailTaken";
    case 6:
        return "Please choose your Password";
    case 0:
        return "LoginIncorrect";
    default:
        return "SignUpRefused";
    }
}

// True for the avatar list alone; the other codes that HandleAccountMessage acts on, such as
// EV_PLAYER_INFO, give false here.
bool ProfileManager::IsAccountCode(const std::string& code) {
    return code == Consts::EV_PROFILE_LIST_AVATARS;
}

// Drops the pointers without destroying the nodes. The sign-up, log-in and profile panels are
// looked up again on their next use, and the two forms get their buttons bound again then. The
// avatar lists go together with the pop-up because they point at nodes inside it.
void ProfileManager::ForgetAccountPanels() {
    GO_RegisterSignUp = nullptr;
    GO_Login = nullptr;
    GO_PopupAvatars = nullptr;
    GO_ChangePicturePopup = nullptr;
    GO_Profile = nullptr;
    GO_ListAvatarsSelection.clear();
    GO_ListAvatars.clear();
}

bool ProfileManager::AccountFrameGate() {
    // Outside the menu, or once the profile is ready, there is nothing to ask the player and the
    // gate is open at once.
    if (isProfileReady || SceneName() != "Menu") return true;
    // The light tells the truth even in the frames whose work stops here.
    ShowNetworkColor();
    // The player is typing: a connection lost or opened neither closes nor refills the form.
    if (IsOpen(Live(GO_RegisterSignUp)) || IsOpen(Live(GO_Login))) return false;
    if (!Network::isConnected()) return false;
    // One question at a time: the terms wait until language is set, and the sign-up waits until
    // ConditionsAccept is set. An unanswered step is asked for again on the next pass through
    // here.
    if (language.empty()) {
        if (showLanguages) showLanguages();
    } else if (ConditionsAccept.empty()) {
        if (showTermsConditions) showTermsConditions();
    } else if (!signUpOffered) { // once: a player who closes it opens it again from the profile
        signUpOffered = true;
        Log::w("RegisterSignUpShow ...", 1);
        RegisterSignUpShow(true);
    }
    return true;
}

void ProfileManager::ShowConnectionStrip() {
    std::string key;
    if (Network::isConnecting())
        key = "TryingConnect";
    else if (Network::ConnectionStatus.load() == Network::NetworkStatus::GameToUpdate)
        key = "UpdateYourGame";
    // shownStrip is the key now on screen, "" for a hidden strip, so an unchanged state costs no
    // search. ShowNetworkErr records the key only when it has found the strip, so until then the
    // call is repeated.
    if (shownStrip == key) return;
    ShowNetworkErr(!key.empty(), key);
}

void ProfileManager::HandleAccountMessage(const MessageStruct& m) {
    const std::string& c = m.CodeMsg;
    // Player data or a confirmed log-in ends the wait. ShowProfile reads player.profile, which has
    // to hold the new data by then for the panel to show it.
    if (c == Consts::EV_PLAYER_INFO || c == Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN) {
        if (Live(GO_RegisterSignUp)) GO_RegisterSignUp->active = false;
        if (Live(GO_Login)) GO_Login->active = false;
        ShowNetworkErr(false, "");
        ShowProfile();
    } else if (c == Consts::EV_PROFILE_SERVER_REFUSE_LOGIN) {
        signUpOffered = false; // a new reason to offer the sign-up
        const std::string reason = I18n::Translate(RefusalKey(m.i1));
        // OnButtonRegisterSignUp_clicked turned the button off and the spinner on; both are put
        // back so that the player can correct the form and send it again.
        if (IsOpen(Live(GO_RegisterSignUp))) { // the sign-up stops waiting and says why
            SetText(GO_RegisterSignUp, "ErrorMsg", reason);
            SetActive(GO_RegisterSignUp, "SaveButton", true);
            SetActive(GO_RegisterSignUp, "WaitSpin", false);
        }
        // The log-in form closes with the reason left in it, and LoginShow does not clear that
        // text. With signUpOffered false again, AccountFrameGate can open the sign-up form on a
        // later frame.
        if (Live(GO_Login)) {
            SetText(GO_Login, "ErrorMsg", reason);
            GO_Login->active = false;
        }
    } else if (c == Consts::EV_CHAT_GET_NB) {
        if (SceneName() == "Menu" && showNbMessage) showNbMessage(m.i1);
    } else if (c == Consts::EV_PROFILE_LIST_AVATARS) {
        // Has to come first: it builds the pop-up when needed and fills GO_ListAvatars, which the
        // loop below indexes.
        PopupListAvatarActive();
        if (Live(GO_PopupAvatars)) GO_PopupAvatars->opacity = 1;
        // Types and file names are matched by position: "A/B" with "x/y" gives A with x and B with
        // y. Both lists are kept because PopupAvatarSelection later reads the choice from them.
        ListAvatarsTypes = Split(m.s1, '/');
        ListAvatarsFiles = Split(m.s2, '/');
        // Stops at the shortest of the three lists. With ten avatars for eight slots the last two
        // are not shown; with five, slots six to eight keep the picture they had.
        for (std::size_t j = 0;
             j < ListAvatarsTypes.size() && j < ListAvatarsFiles.size() && j < GO_ListAvatars.size(); ++j) {
            Node* image = GO_ListAvatars[j];
            PictureManager* pm = image->Get<PictureManager>();
            if (!pm) pm = image->Add<PictureManager>();
            pm->SetPicture(ListAvatarsTypes[j], ListAvatarsFiles[j]);
        }
    }
}

void ProfileManager::ShowProfile() {
    const std::string scene = SceneName();
    if (scene != "Menu" && scene != "Lobby") return;
    // The search runs when no live panel is cached, for example after ForgetAccountPanels.
    if (!Live(GO_Profile) && canvas) GO_Profile = canvas->FindRecursiveOrNull("ProfilePanel");
    if (!GO_Profile) return;
    const PlayerData& p = player.profile;
    SetText(GO_Profile, "PlayerNickName", p.NickName);
    SetText(GO_Profile, "ID", std::to_string(p.Id));
    SetText(GO_Profile, "Name", p.PlayerFirstName + " " + p.PlayerLastName);
    SetText(GO_Profile, "Mail", p.PlayerEMAIL);
    GameStats s = GetGameStats();
    // The total is its own reference, so this bar is full from the first game on and empty at
    // zero.
    ShowBar(GO_Profile->FindRecursiveOrNull("TotalGames"), s.gamesCount, s.gamesCount);
    ShowBar(GO_Profile->FindRecursiveOrNull("WonGames"), s.gamesWon, s.gamesCount);
    ShowBar(GO_Profile->FindRecursiveOrNull("LostGames"), s.gamesLost, s.gamesCount);
    // The level is measured against 5: level 2 fills the bar to 0.4.
    ShowBar(GO_Profile->FindRecursiveOrNull("GradeLevel"), s.PlayerLevel, 5);
    Node* avatar = Child(GO_Profile, "Avatar");
    // Picture and flag share one path: the flag is a picture of type "Flag" whose file name is the
    // country code.
    for (auto [child, type, file] : {std::tuple{"Image", p.PlayerAvatarType, p.PlayerAvatarFileName},
                                     std::tuple{"Flag", std::string("Flag"), p.PlayerCountryCode}}) {
        Node* n = avatar ? avatar->find_or_null(child) : nullptr;
        if (!n) continue;
        if (file.empty() && std::string_view(child) == "Flag") { // no country: no empty badge
            n->active = false;
            continue;
        }
        PictureManager* pm = n->Get<PictureManager>();
        if (!pm) pm = n->Add<PictureManager>();
        pm->SetPicture(type, file);
    }
}

// Showing refills the form from player.profile, so text typed earlier but not kept there is
// replaced. Hiding also refreshes the profile panel, since a sign-up attempt may have changed the
// profile.
void ProfileManager::RegisterSignUpShow(bool show) {
    if (SceneName() != "Menu") return;
    if (!Live(GO_RegisterSignUp)) {
        Node* panel = canvas ? canvas->FindRecursiveOrNull("RegisterSignUp") : nullptr;
        if (!panel) {
            Log::w("RegisterSignUpShow: no RegisterSignUp panel", 5);
            return;
        }
        // The panel is cached only after both buttons are bound. A panel that lacks one is not
        // shown, and the next call tries again.
        if (!Bind(panel, "SaveButton", OnButtonRegisterSignUp_clicked) ||
            !Bind(panel, "ButtonSuggest", OnButtonSignUpSuggest_clicked))
            return;
        GO_RegisterSignUp = panel;
    }
    Node* panel = GO_RegisterSignUp;
    SetText(panel, "ErrorMsg", "");
    if (!show) {
        // Closing the form withdraws a half-confirmed deletion, so the next DeleteAccount asks
        // again.
        isDeleteAccountConfirmed = false;
        panel->active = false;
        ShowProfile();
        return;
    }
    // The two forms close each other. This cannot loop, because LoginShow(false) returns before it
    // looks at the sign-up form.
    if (IsOpen(Live(GO_Login))) LoginShow(false);
    const PlayerData& p = player.profile;
    panel->active = true;
    panel->SetAsLastSibling();
    SetActive(panel, "SaveButton", true);
    SetActive(panel, "WaitSpin", false);
    SetToggle(panel, "Women", p.PlayerSex == "W");
    SetToggle(panel, "Man", p.PlayerSex == "M");
    SetInput(panel, "Nickname", p.NickName);
    SetInput(panel, "Password", p.Password);
    SetInput(panel, "Mail", p.PlayerEMAIL);
    SetInput(panel, "FirstName", p.PlayerFirstName);
    SetInput(panel, "LastName", p.PlayerLastName);
    // Id 0 means no account yet, so the form offers the log-in; with an account it offers log-out
    // and deletion instead.
    SetActive(panel, "LoginButton", p.Id == 0);
    SetActive(panel, "LogoutButton", p.Id > 0);
    SetActive(panel, "DeleteAccountButton", p.Id > 0);
    // Visible after the first DeleteAccount call, which sets the flag and shows this form again.
    SetActive(panel, "DeleteConformation", isDeleteAccountConfirmed && p.Id > 0);
}

// Fills the form fields alone; the profile changes when the player presses SaveButton.
void ProfileManager::OnButtonSignUpSuggest_clicked() {
    Node* panel = Live(GO_RegisterSignUp);
    if (!panel) return;
    const char* genre = IsOn(panel, "Women") ? "W" : "M";
    // A robot's name, as one word: a nickname is letters and digits only.
    std::string nickname = Auto::GetRandomNickname(genre);
    std::erase(nickname, ' ');
    SetInput(panel, "Nickname", nickname);
    // The four zeros in front guarantee four digits to cut: a draw of 42 gives "000042" and then
    // "0042", a draw of 1234567 gives "4567".
    std::string code = "0000" + std::to_string(RandomBelow(9999999));
    SetInput(panel, "Password", code.substr(code.size() - 4));
}

// Returns the key of the first failed check, or "" when the input passes. The order is part of the
// contract: OnButtonRegisterSignUp_clicked works out from the key which fields had already passed,
// so a new or moved check means changing its comparisons too.
std::string ProfileManager::SignUpError(const std::string& nickname, const std::string& mail,
                                        const std::string& password) {
    if (Utf8::Length(nickname) < 3) return "ChooseNicknameMin3Letters";
    if (!SrvPlayer::IsValidNickname(nickname)) return "InvalidReservedNickname";
    if (!DataManager::IsValidEmail(mail)) return "PasswordRecoveryEmail";
    if (password.empty()) return "Please choose your Password";
    return "";
}

void ProfileManager::OnButtonRegisterSignUp_clicked() {
    Node* panel = Live(GO_RegisterSignUp);
    if (!panel) return;
    PlayerData& p = player.profile;
    const std::string nickname = InputText(panel, "Nickname");
    const std::string mail = InputText(panel, "Mail");
    const std::string password = InputText(panel, "Password");
    const std::string error = SignUpError(nickname, mail, password);
    // What passed before the first failure is kept in the profile, as the checks run.
    if (error != "ChooseNicknameMin3Letters" && error != "InvalidReservedNickname") p.NickName = nickname;
    // The mail is checked just before the password, so a password error means the mail was good.
    // With a good nickname and a bad mail, the nickname is kept and the old mail stays.
    if (error.empty() || error == "Please choose your Password") p.PlayerEMAIL = mail;
    if (!error.empty()) {
        SetText(panel, "ErrorMsg", I18n::Translate(error));
        return;
    }
    p.Password = password;
    // Keeps the button from starting a second request while this one waits. A refusal in
    // HandleAccountMessage or a failed link in AccountLinkFailed turns it on again.
    SetActive(panel, "SaveButton", false);
    SetActive(panel, "WaitSpin", true);
    // First and last name pass no check and may be empty.
    p.PlayerFirstName = InputText(panel, "FirstName");
    p.PlayerLastName = InputText(panel, "LastName");
    p.PlayerSex = IsOn(panel, "Women") ? "W" : "M";
    // Without an HTTP client (a page has none) there is no lookup to wait for.
    if (!p.PlayerCountryCode.empty() || !CurlLibrary::Get()) {
        SendMsg_PLAYER_PROFILE_SAVE();
        return;
    }
    // The lookup may take seconds: it runs beside the frames, and the sign-up goes out when it ends.
    pendingLocation = std::async(std::launch::async, FetchLocation,
                                 Config::GetString("GeoLocationUrl", GeoLocationUrl), GeoLocationTimeoutMs);
}

void ProfileManager::FinishSignUpLocation() {
    using namespace std::chrono_literals;
    // Made to be called again and again: waiting 0s only polls, so a running lookup does not hold
    // up the caller. get() leaves the future invalid, so one lookup sends the sign-up once.
    if (!pendingLocation.valid() || pendingLocation.wait_for(0s) != std::future_status::ready) return;
    // The result is written to the profile here and not in the lookup's own thread, which keeps
    // player.profile out of that thread. Without a location the sign-up still goes out, with the
    // country left empty.
    if (std::optional<GEO> geo = pendingLocation.get()) ApplyLocation(*geo, Network::GetGlobalIP());
    SendMsg_PLAYER_PROFILE_SAVE();
}

void ProfileManager::LoginShow(bool show) {
    if (SceneName() != "Menu") return;
    if (!Live(GO_Login)) {
        Node* panel = canvas ? canvas->FindRecursiveOrNull("RegisterLogIn") : nullptr;
        // As with the sign-up form, the panel is cached only once its button is bound, so a failed
        // attempt can be repeated.
        if (!panel || !Bind(panel, "ButtonLogIn", OnButtonLogin)) {
            Log::w("LoginShow: no RegisterLogIn panel with its ButtonLogIn", 5);
            return;
        }
        GO_Login = panel;
    }
    if (!show) {
        GO_Login->active = false;
        return;
    }
    // Goes through RegisterSignUpShow so that a pending deletion is withdrawn as well.
    if (IsOpen(Live(GO_RegisterSignUp))) RegisterSignUpShow(false);
    GO_Login->active = true;
    GO_Login->SetAsLastSibling();
    SetInput(GO_Login, "Nickname", player.profile.NickName);
    SetInput(GO_Login, "Password", player.profile.Password);
}

void ProfileManager::OnButtonLogin() {
    Node* panel = Live(GO_Login);
    if (!panel) return;
    // The typed name and password go into the message alone; player.profile is not changed here.
    const std::string nickname = InputText(panel, "Nickname");
    const std::string password = InputText(panel, "Password");
    Log::w("OnButtonLogin ...", 1);
    Log::w("NickName=" + nickname, 1);
    LoginShow(false);
    ShowModalMessage("", "PleaseWait", bleuNuit, 7);
    SendMsgConnectionLogin(nickname, password);
}

void ProfileManager::OnButtonRegisterClose_clicked() {
    if (Live(GO_RegisterSignUp)) RegisterSignUpShow(false);
}

void ProfileManager::OnButtonLoginClose_clicked() {
    LoginShow(false);
}

void ProfileManager::OnButtonLoginSignUp_clicked() {
    Node* panel = Live(GO_RegisterSignUp);
    if (!panel) return;
    Log::w("SignUp NickName=" + InputText(panel, "Nickname") + " Mail=" + InputText(panel, "Mail") +
               " Sex=" + (IsOn(panel, "Women") ? "W" : "M"),
           1);
    panel->active = false;
}

void ProfileManager::Logout() {
    // Must come before LoginShow(true), which copies nickname and password from the profile into
    // the form: the old account's values would appear there otherwise.
    player = SrvPlayer();
    WriteProfile();
    DataManager::Localplayer_id = 0;
    // The server knows the connection as the old account: a new connection starts without one.
    if (Network::isConnected()) {
        Network::DisConnectServer(true);
        Network::ConnectServer();
    }
    LoginShow(true);
}

// Works in two calls. The first sets the flag and shows the form with its confirmation part; the
// second sends the request and resets the local player. Closing the form in between starts the
// sequence over.
void ProfileManager::DeleteAccount() {
    Log::w("Delete account ...", 2);
    if (!isDeleteAccountConfirmed) {
        isDeleteAccountConfirmed = true;
        RegisterSignUpShow(true);
        return;
    }
    isDeleteAccountConfirmed = false;
    MessageStruct m;
    m.Dest = "F";
    m.CodeMsg = Consts::EV_PROFILE_DELETE_ACCOUNT_PLAYER;
    // The message is filled while player still holds the account; after the reset below its Id
    // would be gone.
    m.PlayerSender = player.profile.Id;
    m.PlayerTarget = -99;
    m.i1 = player.profile.Id;
    Network::SendMsg(m);
    player = SrvPlayer();
    WriteProfile();
    // Closes the sign-up form before the log-in opens and refreshes the profile panel from the
    // reset player.
    RegisterSignUpShow(false);
    LoginShow(true);
}

// Sends at once when connected. Otherwise the text waits in pendingAccountMessage while a
// connection is opened: SendPendingAccountMessage sends it, or AccountLinkFailed drops it.
void ProfileManager::SendAccountMessage(const MessageStruct& m) {
    ShowLoginWait();
    if (Network::isConnected()) {
        Network::SendStrMsg(m.Serialize(), "F");
        return;
    }
    // There is one slot, so a second request made before the link opens replaces the first.
    pendingAccountMessage = m.Serialize();
    Network::ConnectServer();
}

bool ProfileManager::SendPendingAccountMessage() {
    if (pendingAccountMessage.empty()) return false;
    // exchange empties the slot before the send starts, so the same message is not sent twice. The
    // result tells the caller whether something was waiting.
    Network::SendStrMsg(std::exchange(pendingAccountMessage, {}), "F");
    return true;
}

void ProfileManager::AccountLinkFailed() {
    // With nothing waiting, a failed link leaves the form and the modal message alone.
    if (pendingAccountMessage.empty()) return;
    pendingAccountMessage.clear();
    HideModalMessage();
    if (Node* panel = Live(GO_RegisterSignUp)) {
        SetText(panel, "ErrorMsg", I18n::Translate("ConnectionIssueHaveToQuit1"));
        SetActive(panel, "SaveButton", true);
        SetActive(panel, "WaitSpin", false);
    }
}

void ProfileManager::SendMsg_PLAYER_PROFILE_SAVE() {
    // A new account may be asked for offline (it connects); changes to an account wait for a connection.
    PlayerData& p = player.profile;
    // Offline, Id 0 goes on and SendAccountMessage opens the connection; Id 12 returns here with
    // nothing sent.
    if (!Network::isConnected() && p.Id != 0) return;
    Log::w("SendMsg_PLAYER_PROFILE_SAVE  NickName=" + p.NickName, 1);
    // Stamped before the profile is turned into JSON below, so the message carries the new time.
    p.LastUpdate = LocalTimeStamp();
    MessageStruct m;
    m.Dest = "F";
    m.CodeMsg = p.Id == 0 ? Consts::EV_PROFILE_PLAYER_ASK_CREATE : Consts::EV_PROFILE_PLAYER_ASK_SAVE;
    m.i2 = DataManager::GameVersionClient;
    m.s1 = std::to_string(DataManager::GameVersionClient);
    m.s2 = p.NickName;
    m.x = Network::XorEncrypt(Json::PlayerDataToJson(p));
    SendAccountMessage(m);
}

// The fields differ from those of the profile save: here s1 is the nickname and s2 the encoded
// password, while there s1 is the game version and s2 the nickname. The version is in i2 in both.
void ProfileManager::SendMsgConnectionLogin(const std::string& nickname, const std::string& password) {
    Log::w("SendMsgConnectionConfirmation  NickName=" + player.profile.NickName, 1);
    MessageStruct m;
    m.Dest = "F";
    m.CodeMsg = Consts::EV_PROFILE_PLAYER_ASK_LOGIN;
    m.i1 = 0;
    m.s1 = nickname;
    m.i2 = DataManager::GameVersionClient;
    m.s2 = Network::XorEncrypt(password);
    SendAccountMessage(m);
}

void ProfileManager::ShowLoginWait() {
    if (DataManager::isSingleMode) return;
    ShowModalMessage("", "PleaseWait", bleuNuit, 7);
}

void ProfileManager::ShowNetworkErr(bool show, std::string_view key) {
    const std::string scene = SceneName();
    if ((scene != "Menu" && scene != "Lobby") || !canvas) return;
    Node* strip = canvas->FindRecursiveOrNull("NetworkErr");
    if (!strip) return;
    SetText(strip, "Text", I18n::Translate(key));
    strip->active = show;
    // Records what is on screen for ShowConnectionStrip. The early returns above leave it
    // unchanged, because nothing was shown or hidden.
    shownStrip = show ? std::string(key) : std::string();
}

} // namespace kerno
