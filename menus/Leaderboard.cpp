/*
 * Shows one ranking list at a time and asks the server for a new one on each tab choice. Start
 * finds the nodes, wires the buttons and chooses tab 1; a choice stores its number in scope,
 * recolours the tabs and sends a request. The answer comes later through the received queue, which
 * Update scans once a frame, and its text becomes one line per accepted entry. scope ties the two
 * halves together: it goes out with the request and filters the entries that come back.
 */
#include "menus/Leaderboard.h"

#include "base/Log.h"
#include "menus/ListScreen.h"
#include "menus/MenuScene.h"
#include "net/Network.h"
#include "profile/MenuText.h"
#include "profile/ProfileManager.h"
#include "protocol/Consts.h"
#include "protocol/DataManager.h"
#include "protocol/TextFields.h"
#include "table/ProgressBarAnimation.h"
#include "table/StarProgress.h"
#include "ui/Node.h"
#include "ui/Scene.h"

#include <algorithm>

namespace kerno {

namespace {

// Field 10 is the highest one read below, so an entry needs at least 11 fields; shorter ones are
// skipped before the line is built.
constexpr std::size_t EntryFields = 11;

// Adds the component on first use, so a template line need not carry it. A null node gives null,
// which the callers test for.
template <class T> T* Part(Node* n) {
    if (!n) return nullptr;
    T* part = n->Get<T>();
    return part ? part : n->Add<T>();
}

} // namespace

std::unique_ptr<Scene> Leaderboard::Make() {
    return MenuScene<Leaderboard>("Leaderboard");
}

Leaderboard::Leaderboard() {
    Instance = this; // the newest screen is the one shown
}

// A newer screen may have registered itself before this one is destroyed, so Instance is cleared
// only if it still points here.
Leaderboard::~Leaderboard() {
    if (Instance == this) Instance = nullptr;
}

void Leaderboard::Start() {
    Node& root = *node;
    ProfileManager::ForgetAccountPanels();
    MenuText::TranslateTree(root);
    // Set before ShowTitle and the first request, since both use it to choose between the lobby's
    // game and all games.
    fromLobby = ProfileManager::PreviousScreen == "Lobby";
    const PlayerData& p = ProfileManager::player.profile;
    if (Node* canvas = root.FindObjectRecursively("Canvas")) {
        GO_ClassementPar = canvas->FindRecursiveOrNull("ClassementPar");
        go_Title = GO_ClassementPar ? GO_ClassementPar->FindRecursiveOrNull("Title") : nullptr;
        GO_Wait = canvas->FindRecursiveOrNull("Wait");
        lineTemplate = canvas->FindRecursiveOrNull("LeaderboardLine");
        lineContainer = canvas->FindRecursiveOrNull("MenuContainer");
        if (lineTemplate) lineTemplate->active = false;
        // k is captured by value and passed on as k + 1, so "Global" is scope 1 and "ParSexe"
        // scope 5.
        for (int k = 0; k < int(Kinds.size()); ++k)
            ListScreen::OnClick(GO_ClassementPar, Kinds[k], [this, k] { OnClassementByClicked(k + 1); });
        ListScreen::OnClick(canvas, "HomeButton", [this] { GoToPreviousScreen(); });
        ListScreen::SetActive(GO_ClassementPar, "ParPays", !p.PlayerCountry.empty());
        MenuText::Set(GO_ClassementPar, "ParPaysText", p.PlayerCountry);
        ListScreen::SetActive(GO_ClassementPar, "ParVille", !p.PlayerCity.empty());
        MenuText::Set(GO_ClassementPar, "ParVilleText", p.PlayerCity);
        ListScreen::SetActive(GO_ClassementPar, "ParSexeText", !p.PlayerSex.empty());
        MenuText::Set(GO_ClassementPar, "ParSexeText",
                      p.PlayerSex == "M" ? MenuText::Tr("Homme", "Man") : MenuText::Tr("Femme", "Woman"));
    }
    if (GO_Wait) GO_Wait->active = true;
    ShowTitle("?");
    ProfileManager::init(*root.GetScene());
    Network::ConnectServer();
    OnClassementByClicked(1);
}

void Leaderboard::Update(double dt) {
    if (Scene* s = node->GetScene(); s && s->BackPressed()) GoToPreviousScreen();
    DoReceivedMessage();
    ProfileManager::Update(dt);
}

void Leaderboard::OnClassementByClicked(int typ) {
    scope = typ;
    Log::w("OnClassementByClicked Type==" + std::to_string(typ), 1);
    ListScreen::PaintTabs(GO_ClassementPar, Kinds, typ);
    SendLeaderboardRequest();
}

void Leaderboard::SendLeaderboardRequest() {
    // The old lines go at once, so they do not stand under the newly chosen tab while the answer
    // is on its way.
    ListScreen::ClearLines(shownLines);
    const PlayerData& p = ProfileManager::player.profile;
    MessageStruct m;
    m.Dest = "F";
    m.CodeMsg = Consts::EV_LEADERBOARD_REQUEST;
    m.RoomId = ProfileManager::room_id;
    m.PlayerSender = p.Id;
    m.PlayerTarget = -99;
    m.i1 = p.Id;
    m.i2 = scope;
    m.s1 = p.PlayerCountryCode;
    m.s2 = p.PlayerCity;
    m.s3 = p.PlayerSex;
    // Only a visit from the lobby narrows the ranking to one game; otherwise s4 keeps its default.
    if (fromLobby) m.s4 = std::to_string(DataManager::typeGame);
    Network::SendMsg(m);
}

void Leaderboard::DoReceivedMessage() {
    MessageStruct m;
    if (!ListScreen::TakeReply("Leaderboard", {Consts::EV_LEADERBOARD_RESPONSE}, m)) return;
    Log::w("Lobby - " + Consts::GetName(m.CodeMsg), 1);
    Log::w("s1=" + m.s1, 1);
    LeaderboardListShow(m.s1);
}

void Leaderboard::LeaderboardListShow(const std::string& text) {
    const std::vector<std::string> parts = TextFields::Split(text, '/');
    Log::w("LeaderboardListShow NbLignes=" + std::to_string(parts.size()), 1);
    // Cleared again because an answer to an earlier request may have filled the list since the
    // last clearing.
    ListScreen::ClearLines(shownLines);
    float reference = 0;
    for (const std::string& part : parts) {
        const std::vector<std::string> f = TextFields::Split(TextFields::Trim(part), '*');
        // Entries of another scope belong to a tab left in the meantime: with tab 2 chosen, an
        // entry starting "1*" is passed over.
        if (TextFields::Trim(part).empty() || f.size() < EntryFields || TextFields::IntOrZero(f[0]) != scope)
            continue;
        Node* line = ListScreen::AddLine(lineTemplate, lineContainer, shownLines);
        if (!line) break;
        ListScreen::ShowPicture(line->find_or_null("AvatarCircle/Avatar/Image"), f[9], f[8]);
        const bool own = TextFields::IntOrZero(f[2]) == ProfileManager::player.profile.Id;
        if (own) ShowTitle(f[1]);
        ListScreen::SetActive(line, "BcgkPanel2", own);
        ListScreen::SetActive(line, "Position2", own);
        ListScreen::SetActive(line, "BcgkPanel", !own);
        ListScreen::SetActive(line, "Position", !own);
        MenuText::Set(line, "AvatarCircle/NickName", f[3]);
        MenuText::Set(line, own ? "Position2/PositionText" : "Position/PositionText", f[1]);
        ListScreen::ShowFlag(line->find_or_null("AvatarCircle/Flag"), f[5]);
        if (StarProgress* stars = Part<StarProgress>(line->find_or_null("AvatarCircle/GradeLevel")))
            stars->SetValue(float(TextFields::IntOrZero(f[4])));
        const float score = float(TextFields::IntOrZero(f[10]));
        // AddLine has already stored the line, so size 1 means the first one shown; its score is
        // the reference for every bar, its own included.
        if (shownLines.size() == 1) reference = score;
        if (ProgressBarAnimation* bar = Part<ProgressBarAnimation>(line->find_or_null("Bar")))
            bar->StartAnimation(score, reference);
    }
    // Any answer ends the wait, even one that yields no line.
    if (GO_Wait) GO_Wait->active = false;
    ListScreen::ScrollToStart(lineContainer);
}

void Leaderboard::ShowTitle(const std::string& rank) {
    // A game number outside the list takes the nearest name, which needs a list that is not empty.
    const std::string what = fromLobby
                                 ? DataManager::gameNames[std::clamp(DataManager::typeGame, 0,
                                                                     int(DataManager::gameNames.size()) - 1)]
                                 : MenuText::Tr("Touslesjeux", "All games");
    MenuText::Set(go_Title ? go_Title->Parent() : nullptr, "Title",
                  MenuText::Tr("VotreClassementPour", "Your ranking for") + " " + what + " : #" + rank);
}

void Leaderboard::GoToPreviousScreen() {
    Log::w("GoToPreviousScreen " + ProfileManager::PreviousScreen, 1);
    ProfileManager::GoToScene(ProfileManager::PreviousScreen.empty() ? "Menu"
                                                                     : ProfileManager::PreviousScreen);
}

} // namespace kerno
