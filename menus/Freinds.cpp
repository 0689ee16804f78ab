/*
 * Lists players in four tabs and lets the player change friend marks and likes locally before
 * saving them together. SearchFreinds picks the tab and, where one is due, sends a request; Update
 * polls DoReceivedMessage, and FreindsListShow turns the reply into lines. ListFreinds and
 * shownLines run in parallel, so one index serves the record and its line in each click handler.
 * Edits set isUpdates on the record and isAnyChange on the screen; SaveFreinds sends the marked
 * records, CancelButton drops them, and both then load the first tab again.
 */
#include "menus/Freinds.h"

#include "base/Config.h"
#include "base/Log.h"
#include "menus/ListScreen.h"
#include "menus/MenuScene.h"
#include "net/Network.h"
#include "profile/MenuText.h"
#include "profile/ProfileManager.h"
#include "protocol/Consts.h"
#include "protocol/TextFields.h"
#include "ui/InputField.h"
#include "ui/Node.h"
#include "ui/Scene.h"

#include <algorithm>

namespace kerno {

namespace {

// An entry with fewer fields than this is skipped, which also makes the fixed indices up to 10 in
// FreindsListShow valid.
constexpr std::size_t EntryFields = 12;
const Color FriendRed{1, 0, 0, 1}, NotFriendGrey{0.5f, 0.5f, 0.5f, 1};

void ColourFriendButton(Node* line, int status) {
    if (Node* b = line ? line->FindRecursiveOrNull("ButtonAddFreind") : nullptr)
        b->color = status > 0 ? FriendRed : NotFriendGrey;
}

} // namespace

std::unique_ptr<Scene> Freinds::Make() {
    return MenuScene<Freinds>("Freinds");
}

Freinds::Freinds() {
    Instance = this; // the newest screen is the one shown
}

Freinds::~Freinds() {
    // A newer screen may already have replaced this one in Instance.
    if (Instance == this) Instance = nullptr;
}

void Freinds::Start() {
    Node& root = *node;
    // Done before init, so that panels remembered from the previous scene, whose nodes are gone,
    // are not used again.
    ProfileManager::ForgetAccountPanels();
    MenuText::TranslateTree(root);
    Node* canvas = root.FindObjectRecursively("Canvas");
    if (canvas) {
        GO_FreindsPar = canvas->FindRecursiveOrNull("FreindsPar");
        GO_Wait = canvas->FindRecursiveOrNull("Wait");
        GO_Save = canvas->FindRecursiveOrNull("SaveButton");
        GO_Cancel = canvas->FindRecursiveOrNull("CancelButton");
        GO_Home = canvas->FindRecursiveOrNull("HomeButton");
        lineTemplate = canvas->FindRecursiveOrNull("FreindLine");
        lineContainer = canvas->FindRecursiveOrNull("MenuContainer");
        // Model for the lines that AddLine makes; it must not show up as a player itself.
        if (lineTemplate) lineTemplate->active = false;
        // Tabs are numbered from 1 in the order of the Tabs list: the click on index 0 calls
        // SearchFreinds(1). t is captured by value, since the loop variable is gone when the click
        // comes.
        for (int t = 0; t < int(Tabs.size()); ++t)
            ListScreen::OnClick(GO_FreindsPar, Tabs[t], [this, t] { SearchFreinds(t + 1); });
        ListScreen::OnClick(canvas, "SearchButton", [this] { SearchFreindsFiltre(); });
        ListScreen::OnClick(canvas, "SaveButton", [this] { SaveFreinds(); });
        ListScreen::OnClick(canvas, "CancelButton", [this] { CancelButton(); });
        ListScreen::OnClick(canvas, "HomeButton", [this] { GoToPreviousScreen(); });
    }
    // Stays on until the first list is drawn.
    if (GO_Wait) GO_Wait->active = true;
    ProfileManager::init(*root.GetScene());
    Network::ConnectServer();
    SearchFreinds(1);
}

void Freinds::Update(double dt) {
    if (Scene* s = node->GetScene(); s && s->BackPressed()) GoToPreviousScreen();
    DoReceivedMessage();
    ProfileManager::Update(dt);
    // While edits are unsaved, Save and Cancel take the place of the tabs and the home button,
    // because choosing another tab would clear the list and the edits with it.
    if (GO_Save) GO_Save->active = isAnyChange;
    if (GO_Cancel) GO_Cancel->active = isAnyChange;
    if (GO_FreindsPar) GO_FreindsPar->active = !isAnyChange;
    if (GO_Home) GO_Home->active = !isAnyChange;
}

// Tabs 1 and 2 ask the server at once. Tab 3 just opens the search panel and waits for
// SearchFreindsFiltre. Tab 4 sends the value stored under PlayedWith as the second filter.
void Freinds::SearchFreinds(int typ) {
    // Set before a request goes out, since SendFreindsRequest sends scope as i2.
    scope = typ;
    Log::w("SearchFreinds Type==" + std::to_string(typ), 1);
    ListScreen::ClearLines(shownLines);
    ListFreinds.clear();
    ListScreen::SetActive(GO_FreindsPar, "PanelSearch", typ == 3);
    ListScreen::PaintTabs(GO_FreindsPar, Tabs, typ);
    if (typ == 1 || typ == 2) {
        SendFreindsRequest("", "");
    } else if (typ == 4) {
        const std::string met = Config::GetString("PlayedWith");
        if (!met.empty())
            SendFreindsRequest("", met);
        else if (GO_Wait)
            GO_Wait->active = false;
    }
}

void Freinds::SearchFreindsFiltre() {
    Log::w("SearchFreindsFiltre Type=3", 1);
    Node* input = GO_FreindsPar ? GO_FreindsPar->FindRecursiveOrNull("SearchText") : nullptr;
    const std::string text = input && input->inputField ? input->inputField->text : "";
    // An empty search sends nothing and leaves the present results. The panel is visible in tab 3,
    // so scope is already 3 here.
    if (!text.empty()) SendFreindsRequest(text, "");
}

void Freinds::SendFreindsRequest(const std::string& filtre, const std::string& filtre2) {
    // Cleared here as well as in SearchFreinds, because repeated searches come straight to this
    // method and FreindsListShow appends without clearing.
    ListScreen::ClearLines(shownLines);
    ListFreinds.clear();
    const int id = ProfileManager::player.profile.Id;
    MessageStruct m;
    m.Dest = "F";
    m.CodeMsg = Consts::EV_FREIND_SEARCH;
    m.RoomId = ProfileManager::room_id;
    m.PlayerSender = id;
    m.PlayerTarget = -99;
    m.i1 = id;
    m.i2 = scope;
    m.s1 = filtre;
    m.s2 = filtre2;
    Network::SendMsg(m);
}

void Freinds::DoReceivedMessage() {
    MessageStruct m;
    if (!ListScreen::TakeReply("Freinds", {Consts::EV_FREIND_SEARCH}, m)) return;
    Log::w("Lobby - " + Consts::GetName(m.CodeMsg), 1);
    Log::w("Reçu EV_FREIND_SEARCH " + m.s1, 1);
    FreindsListShow(m.s1);
}

// Entries are separated by '/', their fields by '*'. Names and country go straight to the line;
// the record keeps what later edits, saving and chat need.
void Freinds::FreindsListShow(const std::string& text) {
    const std::vector<std::string> parts = TextFields::Split(text, '/');
    Log::w("FreindsListShow NbLignes=" + std::to_string(parts.size()), 1);
    for (const std::string& part : parts) {
        const std::vector<std::string> f = TextFields::Split(TextFields::Trim(part), '*');
        // Drops the blank piece left by a closing '/' and entries that are too short.
        if (TextFields::Trim(part).empty() || f.size() < EntryFields) continue;
        FreindStruct s;
        s.IdFreind = TextFields::IntOrZero(f[0]);
        s.NickName = f[1];
        s.PictureName = f[4];
        s.PictureType = f[5];
        s.IdPlayer = TextFields::IntOrZero(f[8]);
        s.Status = TextFields::IntOrZero(f[9]);
        s.NbLike = TextFields::IntOrZero(f[10]);
        Node* line = ListScreen::AddLine(lineTemplate, lineContainer, shownLines);
        // The line is made before the record is stored, so a failure leaves both lists the same
        // length and shownLines[i] still belongs to ListFreinds[i].
        if (!line) break;
        ListFreinds.push_back(s);
        // The handlers keep the index, not the address of the record, which would change when the
        // vector grows.
        const int i = int(ListFreinds.size()) - 1;
        ListScreen::ShowPicture(line->find_or_null("AvatarCircle/Avatar/Image"), s.PictureType,
                                s.PictureName);
        // The country travels in field 6, beside the picture type.
        ListScreen::ShowFlag(line->find_or_null("AvatarCircle/Flag"), f[6]);
        MenuText::Set(line, "PlayerName", f[2] + " " + f[3]);
        MenuText::Set(line, "Nick_Name", s.NickName);
        MenuText::Set(line, "NB", std::to_string(s.NbLike));
        ColourFriendButton(line, s.Status);
        ListScreen::OnClick(line, "ButtonAddFreind", [this, i] { FreindModifiyStatus(i); });
        ListScreen::OnClick(line, "ButtonLike", [this, i] { FreindModifiyNbLike(i, 1); });
        ListScreen::OnClick(line, "ButtonUnLike", [this, i] { FreindModifiyNbLike(i, -1); });
        ListScreen::OnClick(line, "ButtonUnLike2", [this, i] { FreindModifiyNbLike(i, -10); });
        ListScreen::OnClick(line, "ButtonChat", [this, i] { FreindChat(i); });
    }
    if (GO_Wait) GO_Wait->active = false;
}

// Switches the friend mark and moves the likes by 100 with it: a friend with 250 becomes a
// non-friend with 150, and a second click restores both.
void Freinds::FreindModifiyStatus(int i) {
    if (i < 0 || i >= int(ListFreinds.size())) return;
    FreindStruct& s = ListFreinds[i];
    if (s.Status <= 0) {
        s.Status = 1;
        s.NbLike += 100;
    } else {
        s.Status = 0;
        s.NbLike -= 100;
    }
    ColourFriendButton(shownLines[i], s.Status);
    // A change of 0 still limits the number, redraws it and marks the record for saving. A player
    // at 950 made a friend reaches 1050 above and is stored here as 999.
    FreindModifiyNbLike(i, 0);
}

// Every edit passes through here, the friend mark included. The line is coloured to show that it
// differs from the saved state.
void Freinds::FreindModifiyNbLike(int i, int nb) {
    if (i < 0 || i >= int(ListFreinds.size())) return;
    ChangeColor(shownLines[i]);
    ListFreinds[i].isUpdates = true;
    // The result stays within MinLikes and MaxLikes: -95 with a change of -10 gives -100, not
    // -105.
    ListFreinds[i].NbLike = ControleNbLike(ListFreinds[i].NbLike + nb);
    MenuText::Set(shownLines[i], "NB", std::to_string(ListFreinds[i].NbLike));
    isAnyChange = true;
}

int Freinds::ControleNbLike(int n) {
    return std::clamp(n, MinLikes, MaxLikes);
}

void Freinds::ChangeColor(Node* line) {
    if (line) line->color = ListScreen::Hex(ChangedLine);
}

void Freinds::FreindChat(int i) {
    if (i < 0 || i >= int(ListFreinds.size())) return;
    const FreindStruct& s = ListFreinds[i];
    ChatMessage& m = ProfileManager::FreindMessage;
    // Starts from an empty message, so nothing from a previously chosen person remains.
    m = ChatMessage();
    // With the player as sender and the friend as target, ChatManager::GoToPlayerMessages takes
    // the target as the other person. The message must be complete before the scene changes,
    // because the chat reads it in its Start.
    m.IdSender = ProfileManager::player.profile.Id;
    m.IdTarget = s.IdFreind;
    m.NickName = s.NickName;
    m.PlayerAvatarType = s.PictureType;
    m.PlayerAvatarFileName = s.PictureName;
    ProfileManager::GoToScene("Chat");
}

void Freinds::SaveFreinds() {
    Log::w("SaveFreinds ", 1);
    const std::string id = std::to_string(ProfileManager::player.profile.Id);
    std::string form;
    int count = 0;
    for (FreindStruct& s : ListFreinds) {
        if (!s.isUpdates) continue;
        s.isUpdates = false;
        // Puts the separator before each entry but the first; count is 0 just once.
        if (count++) form += '/';
        form += id + "*" + std::to_string(s.IdFreind) + "*" + std::to_string(s.Status) + "*" +
                std::to_string(s.NbLike) + "*";
    }
    if (count == 0) return;
    Log::w("SaveFreinds Nb=" + std::to_string(count) + "   S=" + form, 1);
    MessageStruct m;
    m.Dest = "F";
    m.CodeMsg = Consts::EV_FREIND_SAVE;
    m.RoomId = 0;
    m.PlayerSender = ProfileManager::player.profile.Id;
    m.PlayerTarget = -99;
    m.i1 = ProfileManager::player.profile.Id;
    m.s1 = form;
    Network::SendMsg(m);
    isAnyChange = false;
    // Asked after the save has been sent. It opens the first tab, whichever tab the edits were
    // made in.
    SearchFreinds(1);
}

// Edits are not undone one by one: the list is thrown away and fetched again, and clearing
// isAnyChange brings the tabs back in the next Update.
void Freinds::CancelButton() {
    Log::w("CancelButton ", 1);
    isAnyChange = false;
    SearchFreinds(1);
}

void Freinds::GoToPreviousScreen() {
    Log::w("GoToPreviousScreen " + ProfileManager::PreviousScreen, 1);
    // With no earlier screen known, the menu is the way out.
    ProfileManager::GoToScene(ProfileManager::PreviousScreen.empty() ? "Menu"
                                                                     : ProfileManager::PreviousScreen);
}

} // namespace kerno
