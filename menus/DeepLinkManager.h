#pragma once

#include <string>

namespace kerno {

// Follows "kerno://join?room=…&mode=…" links: to the lobby of that game, with the room remembered.
// One manager lives for the whole run.
class DeepLinkManager {
public:
    static inline DeepLinkManager* Instance = nullptr;
    std::string deeplinkURL;

    // With startLink (the link the client was started with, may be empty) followed at once.
    explicit DeepLinkManager(const std::string& startLink = "");
    ~DeepLinkManager();
    DeepLinkManager(const DeepLinkManager&) = delete;
    DeepLinkManager& operator=(const DeepLinkManager&) = delete;

    void OnDeepLinkActivated(const std::string& url);
    void ParseDeepLink(const std::string& url);
    void JoinGame(int roomId, int gameMode);

    // The invitation text for the current room and game, and the web page it points to.
    static std::string InvitationLink();
    static std::string InvitationText();
    // Copies the invitation to the clipboard and says so, then opens the messaging app with it.
    static void ShareViaWhatsApp();
};

} // namespace kerno
