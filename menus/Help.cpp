/*
 * Shows the rules of one game at a time, with a tab for each of four games. Start wires the tabs
 * and the ways back, then opens the page that TabFor gives for the current game. GoHelp does the
 * switching: it repaints the tabs, leaves one page active and fits the scrolled content to it.
 */
#include "menus/Help.h"

#include "base/Log.h"
#include "menus/MenuScene.h"
#include "net/Network.h"
#include "profile/MenuText.h"
#include "profile/ProfileManager.h"
#include "protocol/DataManager.h"
#include "ui/Button.h"
#include "ui/Node.h"
#include "ui/Scene.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include <array>

namespace kerno {

namespace {

// Tabs and Pages go together by position, and GoHelp counts them from 1: 2 stands for Tarneeb and
// its page. A new game needs an entry at the same place in both.
constexpr std::array<const char*, 4> Tabs = {"400", "Tarneeb", "Leekha", "Uno"};
constexpr std::array<const char*, 4> Pages = {"400_en", "Tarneeb_en", "Leekha_en", "Uno_en"};

// Splits 0xRRGGBB into parts from 0 to 1, fully opaque: 0x1C7358 gives 28/255, 115/255 and 88/255.
Color Hex(unsigned rgb) {
    return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, 1};
}

} // namespace

std::unique_ptr<Scene> Help::Make() {
    return MenuScene<Help>("Help");
}

void Help::Start() {
    Node& root = *node;
    MenuText::TranslateTree(root);
    Node* canvas = root.FindObjectRecursively("Canvas");
    GO_FiltrePanel = canvas ? canvas->FindObjectRecursively("FiltrePanel") : nullptr;
    GO_Home = canvas ? canvas->FindObjectRecursively("HomeButton") : nullptr;
    go_MenuContainer = canvas ? canvas->FindObjectRecursively("MenuContainer") : nullptr;
    ProfileManager::ForgetAccountPanels(); // the last scene's panels are gone
    ProfileManager::init(*root.GetScene());
    Network::ConnectServer();
    if (GO_Home && GO_Home->button) GO_Home->button->onClick = [this] { GoToPreviousScreen(); };
    for (int t = 0; t < int(Tabs.size()) && GO_FiltrePanel; ++t)
        if (Node* tab = GO_FiltrePanel->find_or_null(Tabs[t]); tab && tab->button)
            tab->button->onClick = [this, t] { GoHelp(t + 1); };
    // The back key takes the same way as the home button, through the scene's handler instead of a
    // check in Update.
    if (Scene* s = root.GetScene()) s->onBack = [this] { GoToPreviousScreen(); };
    GoHelp(TabFor(DataManager::typeGame));
}

void Help::Update(double dt) {
    ProfileManager::Update(dt);
}

void Help::GoHelp(int typ) {
    scope = typ;
    Log::w("GoHelp Type==" + std::to_string(typ), 1);
    for (int t = 0; t < int(Tabs.size()) && GO_FiltrePanel; ++t)
        if (Node* tab = GO_FiltrePanel->find_or_null(Tabs[t]))
            tab->color = Hex(t + 1 == typ ? 0x1C7358 : 0xBF9819);
    if (!go_MenuContainer) return;
    // In a scroll view the pages lie under its content node; otherwise they lie directly in the
    // container.
    Node* content = go_MenuContainer->scrollView
                        ? go_MenuContainer->find_or_null(go_MenuContainer->scrollView->content)
                        : go_MenuContainer;
    for (int t = 0; t < int(Tabs.size()) && content; ++t) {
        Node* page = content->find_or_null(Pages[t]);
        if (!page) continue;
        page->active = t + 1 == typ;
        // The content takes the height of the page shown, so the scroll ends where the page does.
        if (page->active && page->text) {
            // The text wraps at the page's width, so its height has to be worked out from that
            // width.
            page->size.y = page->text->PreferredHeight(page->size.x) + 40;
            // Never lower than the container: a page of 340 in a container of 600 gives 600, a
            // page of 900 gives 900.
            content->size.y = std::max(page->size.y, go_MenuContainer->size.y);
        }
    }
    // Set after the loop, when the content has the height of the new page, so the scroll position
    // of the previous page is not carried over.
    if (go_MenuContainer->scrollView) ScrollView::SetNormalizedPosition(*go_MenuContainer, {0, 1});
}

void Help::GoToPreviousScreen() {
    Log::w("GoToPreviousScreen " + ProfileManager::PreviousScreen, 1);
    ProfileManager::GoToScene(ProfileManager::PreviousScreen.empty() ? "Menu"
                                                                     : ProfileManager::PreviousScreen);
}

} // namespace kerno
