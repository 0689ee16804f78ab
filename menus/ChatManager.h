#pragma once

#include "protocol/ChatMessage.h"
#include "ui/Behaviour.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kerno {

class Node;
class Scene;

// The "Chat" scene: the list of conversations and one conversation with its input, read and written
// through the server; the block button stops the other person's messages and invitations.
class ChatManager : public Behaviour {
public:
    static inline ChatManager* Instance = nullptr;
    static constexpr double RefreshAfter = 5, IdleReset = 10;

    Node* ChatList = nullptr;
    Node* ChatPlayerPanel = nullptr;
    Node* listTemplate = nullptr;
    Node* sentTemplate = nullptr;
    Node* receivedTemplate = nullptr;
    Node* SendInputText = nullptr;
    std::vector<Node*> shown;
    std::vector<ChatMessage> ListMessages;
    Node* GO_Wait = nullptr;
    int IdPlayerChat = 0;
    std::string ActivePanel = "L";
    double RefreshDelay = 0;
    std::string PlayerMessageIds;

    static std::unique_ptr<Scene> Make();

    ChatManager();
    ~ChatManager() override;
    void Start() override;
    void Update(double dt) override;

    void QueryChatMessages(const std::string& typ, int IdPlayer);
    void DoReceivedMessage();
    void ChatMessagesShowList(const std::string& text);
    void ChatMessagesShowPlayer(const std::string& text);
    void GoToPlayerMessages(const ChatMessage& message);
    void OnChatItemClicked(int n);
    void SendMessage();
    void ChatMarkReaded();
    void ButtonDelClicked();
    // Blocks the other person of the open conversation: no more messages or invitations from him.
    void ButtonBlockClicked();
    void RefreshMessages();
    void ShowMenuButtons(const std::string& panel);
    void HandleBackButtonPress();
    void GoToPreviousScreen();
    void GoToFreinds();
    static bool ContainsArabicWords(std::string_view text);

private:
    void SendToOther(const std::string& code, const std::string& s1, int i2 = 0);
};

} // namespace kerno
