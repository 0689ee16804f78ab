#pragma once

#include "ui/Geometry.h"

#include <array>
#include <string>

namespace kerno {

class Node;
class TableHost;

// The table's quick-message bars: stock texts, emoji and chat to chosen seats, and the display of the
// messages that arrive ("RMT", "RME", "RMC").
class MenuBar {
public:
    static inline MenuBar* Instance = nullptr;
    static constexpr std::array<int, 9> EmojSound{37, 43, 44, 42, 47, 41, 34, 35, 36};

    TableHost& host;
    std::array<Node*, 4> GO_PlayersTag{};             // seat name tags "AvatarCircle1" … "AvatarCircle4"
    std::array<Node*, 3> GO_PlayersDirectionButton{}; // "TextMessagesBar/Direction1" … "Direction3"
    std::array<Node*, 3> GO_PlayersDirectionEmoj{};   // "EmojMessagesBar/Direction1" … "Direction3"
    std::array<Node*, 3> GO_PlayersDirectionChat{};   // "ChatPanel/Direction1" … "Direction3"
    std::array<Node*, 9> EmojTemplates{}, ParticleTemplates{}; // "Emoj1" … , "EmojParticles1" …
    Node* GO_InputChat = nullptr;                              // "ChatPanel/InputChat"
    Node* GO_TextMessagesBar = nullptr;
    Node* GO_EmojMessagesBar = nullptr;
    Node* GO_ChatBar = nullptr;
    float TextMessagesBarV3x = 0, EmojMessagesBarV3x = 0, ChatBarV3x = 0; // home x positions
    std::array<bool, 3> PlayerDirection{};
    bool isTextMessagesBarVisible = false, isEmojMessagesBarVisible = false, isChatBarVisible = false;

    explicit MenuBar(TableHost& host);
    ~MenuBar();
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;

    // Scene start: finds the bars under `bar` ("MenuBar") and the seat tags under `root`.
    void Bind(Node* root, Node* bar);

    void ShowBarButtonMsg(bool show);
    void ShowBarButtonEmoj(bool show);
    void ShowBarButtonChat(bool show);
    void onMenuBarButtonMsgClicked() { ShowBarButtonMsg(true); }
    void onMenuBarButtonEmojClicked() { ShowBarButtonEmoj(true); }
    void onChatBarkClicked() { ShowBarButtonChat(true); }
    void onTextMessagesBarBackClicked() { ShowBarButtonMsg(false); }
    void onEmojMessagesBarBackClicked() { ShowBarButtonEmoj(false); }
    void onChatBarBackClicked() { ShowBarButtonChat(false); }
    void HideBarButtons();
    void onDirectionButtonClicked(int seat);
    void SendTextMessage(int n);
    void SendEmojMessage(int n);
    void ChatInputEnd();
    void SendChatMessage();
    void PlayTextMessage(int n, int sender, int target);
    void PlayEmojMessage(int n, int sender, int target);
    void PlayChatMessage(const std::string& text, int sender, int target);

    // Translation key of stock message n ("Msg07", "Msg12").
    static std::string MessageKey(int n);

private:
    void ShowBar(Node* bar, bool& flag, bool show, float homeX, double growSeconds, bool closesItself,
                 const std::array<Node*, 3>& targets);
    void SendToTargets(const std::string& code, int i1, const std::string& s1, const std::string& logHead);
    void Fly(int sender, int target, const std::string& text, double delay);
    Vec3 TagPoint(int userId) const;
};

} // namespace kerno
