// The layout check of the menus: the main menu, Options, the games, the profile form and the lobby,
// the terms, at two window sizes and in three languages. Texts and buttons do not cover each other and every
// visible text fits its box.
#include "MenusFixture.h"
#include "menus/Lobby.h"
#include "tests/table/LayoutProbe.h"

#include <map>
#include <set>
#include <tuple>

namespace kerno {
namespace {

using namespace layout;

bool Within(const Node* n, const Node* ancestor) {
    for (; n; n = n->Parent())
        if (n == ancestor) return true;
    return false;
}

// What a player reads or presses: texts that show something, and buttons.
void Readable(const Node& n, std::vector<const Node*>& out) {
    if (!Shown(n)) return;
    if ((n.text && !n.text->text.empty()) || n.button) out.push_back(&n);
    for (const auto& c : n.Children()) Readable(*c, out);
}

using Case = std::tuple<std::string, int>; // language, window width (16:9)

class MenuLayoutCheck : public MenusFixture, public ::testing::WithParamInterface<Case> {
protected:
    SoftScreen screen;
    std::set<std::string> faults;

    // English texts of the table whose translation differs: shown in another language, a fault.
    std::set<std::string> english;

    void SetUp() override {
        ASSERT_TRUE(screen.Open(std::get<1>(GetParam())));
        if (std::get<0>(GetParam()) != "EN") {
            I18n::LoadLanguage("EN");
            const std::map<std::string, std::string> en(I18n::Fields.begin(), I18n::Fields.end());
            I18n::LoadLanguage(std::get<0>(GetParam()));
            for (const auto& [key, text] : en)
                if (I18n::Fields.contains(key) && I18n::Fields.at(key) != text) english.insert(text);
        }
        Config::Set("Lang", std::get<0>(GetParam()));
        Config::Set("ConditionsAccept", "Yes");
        I18n::LoadLanguage(std::get<0>(GetParam()));
        ProfileManager::language = std::get<0>(GetParam());
    }
    void Show(std::unique_ptr<Scene> s) {
        Open(std::move(s));
        scene->SetViewSize(screen.canvas->Draw().ViewSize());
        Frames(5);
    }

    // Looks at what shows under the named panel (the whole scene for "").
    void Check(const std::string& state, const std::string& panel = "") {
        Frames(5);
        const Node* root = panel.empty() ? &scene->Root() : Find(panel);
        ASSERT_TRUE(root && layout::Shown(*root)) << state;
        std::vector<const Node*> seen;
        Readable(*root, seen);
        for (size_t a = 0; a < seen.size(); ++a) {
            const Node& n = *seen[a];
            if (Spills(n))
                faults.insert(state + ": text does not fit: " + n.GetObjectPath() + " \"" + n.text->text +
                              "\"");
            if (n.text && english.contains(n.text->text))
                faults.insert(state + ": still English: " + n.GetObjectPath() + " \"" + n.text->text + "\"");
            for (size_t b = a + 1; b < seen.size(); ++b) {
                const Node& m = *seen[b];
                if (Within(&m, &n) || Within(&n, &m)) continue;
                if (Overlap(WorldRect(n), WorldRect(m)))
                    faults.insert(state + ": " + n.GetObjectPath() + " overlaps " + m.GetObjectPath());
            }
        }
    }
};

TEST_P(MenuLayoutCheck, TextsFitAndNothingCoversAnother) {
    Show(MenuManager::Make());
    Check("menu");
    Click("OptionsButton");
    Check("options", "Options");
    Click("OptionsClose");
    Click("PolicyButton");
    Check("terms", "Conditions");
    Click("AcceptButton");
    Click("PlayButton");
    Check("games");
    Network::ConnectionStatus = Network::NetworkStatus::Connected; // no profile yet: the sign-up opens
    Show(MenuManager::Make());
    Check("profile", "RegisterSignUp");
    Network::ConnectionStatus = Network::NetworkStatus::Offline;
    DataManager::typeGame = 1;
    Show(Lobby::Make());
    Check("lobby");
    std::string all;
    for (const std::string& f : faults) all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << all;
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuLayoutCheck,
                         ::testing::Combine(::testing::Values("EN", "AR", "DE"),
                                            ::testing::Values(1280, 1920)),
                         [](const auto& info) {
                             return std::get<0>(info.param) + "_" + std::to_string(std::get<1>(info.param));
                         });

} // namespace
} // namespace kerno
