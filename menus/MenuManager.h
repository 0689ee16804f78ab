#pragma once

#include "ui/Behaviour.h"
#include "ui/Sequence.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kerno {

class Node;
class Scene;

// The "Menu" scene: first-run language and terms, options, the game choice that opens the lobby, the
// screens of the community, the unread-messages badge and the account buttons.
class MenuManager : public Behaviour {
public:
    static inline MenuManager* Instance = nullptr;
    static inline const std::vector<std::string> Languages = {"AR", "DE", "EN", "ES", "FR",
                                                              "IT", "PT", "RU", "TR"};
    // The maker's web site (stored "WebSite" overrides it); the terms page is "policy.html" there.
    static inline std::string WebSite = "https://www.kerno-games.com/";
    // Opens an address in the browser (the platform plugs it in; tests record).
    static inline std::function<bool(const std::string&)> openUrl;
    // Closes the application (the platform plugs it in).
    static inline std::function<void()> quitApplication;
    // A "kerno://" link the client was started with, followed when the menu first opens.
    static inline std::string startLink;
    // A picture file handed over by the desktop (dropped on the window, --photo), taken as the own photo.
    static inline std::string pendingPhoto;

    std::vector<Node*> MenuPanels;
    Node* LoadAnimator = nullptr;
    Node* GO_NbMessages = nullptr;
    Node* GO_InfoPanel = nullptr;
    Node* GO_IPTxt = nullptr;
    Node* GO_ServerName = nullptr; // the server in use, under the connection light
    Node* GO_ConfigTxt = nullptr;
    Node* GO_Languages = nullptr;
    Node* GO_BtnLanguage = nullptr;
    Node* GO_Options = nullptr;
    Node* GO_Conditions = nullptr;
    Node* GO_QuitConfirm = nullptr;
    Node* LevelSlider = nullptr;
    Node* LevelDifficultyText = nullptr;
    Node* Canvas = nullptr;
    int unreadSends = 0; // unread-count requests sent since the menu opened

    // The "Menu" scene read from its file, with its controller.
    static std::unique_ptr<Scene> Make();

    MenuManager();
    ~MenuManager() override;
    void Start() override;
    void Update(double dt) override;

    void ShowLanguages();
    void SetLanguages(const std::string& lang, bool isFromStart);
    void BackToMainMenu();
    void ShowTermsConditions();
    void OnConditionsAccept();
    void ShowOptions();
    void HideOptions();
    // The turn time of single-mode tables, as the Options button shows it.
    void ShowTurnTimer();
    void SetLevel();
    void GoLobby(int c);
    void GoToLeaderboard();
    void GoToFreinds();
    void GoToChat();
    // True when connected; otherwise tells the player and tries to connect.
    bool Connected();
    void GoToHelp(int c);
    void ChangeWindow(int i);
    void GameMode(int kind);
    // A tab group: every button beside this one becomes usable, this one not.
    static void ButtonGroup(Node& button);
    void ShowNbMessage(int n);
    static void OpenUrl(const std::string& url);
    void OpenPolicyLink();
    void OnRegisterLogin_clicked();
    void OnRegisterLogout_clicked();
    void OnLoginSignUpButton_clicked();
    void OnDeleteAccountButton_clicked();
    void OnBack();
    void AskToQuit();
    void OnExit();
    void CallRate() {}

    // Usage statistics go to the log.
    static void RecordEvent(const std::string& name);

private:
    void FindElements();
    void WireButtons();
    Sequence UnreadCount();
};

} // namespace kerno
