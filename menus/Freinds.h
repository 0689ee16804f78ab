#pragma once

#include "menus/FreindStruct.h"
#include "ui/Behaviour.h"

#include <memory>
#include <string>
#include <vector>

namespace kerno {

class Node;
class Scene;

// The "Freinds" scene: the player's friends, those he rated, a search by nickname and the players
// he met at the table, fetched from the server; friend marks and likes saved back.
class Freinds : public Behaviour {
public:
    static inline Freinds* Instance = nullptr;
    static constexpr int MinLikes = -100, MaxLikes = 999;
    static constexpr unsigned ChangedLine = 0xA2862F;
    static inline const std::vector<std::string> Tabs = {"MyFreinds", "Unlike", "Search", "PlayedWith"};

    Node* lineTemplate = nullptr;
    Node* lineContainer = nullptr;
    std::vector<Node*> shownLines;
    std::vector<FreindStruct> ListFreinds;
    Node* GO_FreindsPar = nullptr;
    Node* GO_Wait = nullptr;
    Node* GO_Save = nullptr;
    Node* GO_Cancel = nullptr;
    Node* GO_Home = nullptr;
    int scope = 1;
    bool isAnyChange = false;

    static std::unique_ptr<Scene> Make();

    Freinds();
    ~Freinds() override;
    void Start() override;
    void Update(double dt) override;

    void SearchFreinds(int typ);
    void SearchFreindsFiltre();
    void SendFreindsRequest(const std::string& filtre, const std::string& filtre2);
    void DoReceivedMessage();
    void FreindsListShow(const std::string& text);
    void FreindModifiyStatus(int i);
    void FreindModifiyNbLike(int i, int nb);
    static int ControleNbLike(int n);
    static void ChangeColor(Node* line);
    void FreindChat(int i);
    void SaveFreinds();
    void CancelButton();
    void GoToPreviousScreen();
};

} // namespace kerno
