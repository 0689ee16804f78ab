#pragma once

#include "ui/Behaviour.h"

#include <memory>
#include <string>
#include <vector>

namespace kerno {

class Node;
class Scene;

// The "Leaderboard" scene: the player's ranking worldwide, among friends, in his country, his city or
// among players of his gender, for all games or the lobby's game; his own line highlighted.
class Leaderboard : public Behaviour {
public:
    static inline Leaderboard* Instance = nullptr;
    static inline const std::vector<std::string> Kinds = {"Global", "Freinds", "ParPays", "ParVille",
                                                          "ParSexe"};

    Node* GO_ClassementPar = nullptr;
    Node* go_Title = nullptr;
    Node* GO_Wait = nullptr;
    Node* lineTemplate = nullptr;
    Node* lineContainer = nullptr;
    std::vector<Node*> shownLines;
    int scope = 1;

    static std::unique_ptr<Scene> Make();

    Leaderboard();
    ~Leaderboard() override;
    void Start() override;
    void Update(double dt) override;

    void OnClassementByClicked(int typ);
    void SendLeaderboardRequest();
    void DoReceivedMessage();
    void LeaderboardListShow(const std::string& text);
    void ShowTitle(const std::string& rank);
    void GoToPreviousScreen();

private:
    bool fromLobby = false;
};

} // namespace kerno
