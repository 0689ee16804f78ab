/*
 * Turns a link into a jump to a game's lobby, and builds the invitations that carry the same room
 * and mode. A link passes from OnDeepLinkActivated to ParseDeepLink, which checks scheme and host
 * and reads the two numbers, and then to JoinGame, which stores them and changes scene. In the
 * other direction, ShareViaWhatsApp wraps InvitationText, which contains InvitationLink, built
 * from the same stored room and game.
 */
#include "menus/DeepLinkManager.h"

#include "base/Log.h"
#include "base/SoundManager.h"
#include "menus/MenuManager.h"
#include "net/Network.h"
#include "profile/MenuText.h"
#include "profile/ProfileManager.h"
#include "protocol/DataManager.h"
#include "table/Overlay.h"
#include "ui/Clipboard.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace kerno {

namespace {

// A query value as a decimal integer; 0 when absent or unreadable.
int QueryInt(std::string_view query, std::string_view key) {
    std::size_t start = 0;
    // start may equal the size, for an empty query or one ending in '&'; the last piece is then
    // empty and matches no key. The next step passes the size and ends the loop.
    while (start <= query.size()) {
        std::size_t end = std::min(query.find('&', start), query.size());
        std::string_view pair = query.substr(start, end - start);
        if (std::size_t eq = pair.find('='); eq != std::string_view::npos && pair.substr(0, eq) == key) {
            std::string_view v = pair.substr(eq + 1);
            int n = 0;
            auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // The whole value has to be a number that fits an int: "12" gives 12, while "12a", an
            // empty value or one too large gives 0. The first pair with the key decides, even if a
            // later one is readable.
            return ec == std::errc() && ptr == v.data() + v.size() ? n : 0;
        }
        start = end + 1;
    }
    return 0;
}

// Keeps the characters that are unreserved in URLs and writes each other byte as % and two hex
// digits: a blank becomes %20, and "é", two bytes in UTF-8, becomes %C3%A9.
std::string UrlEscape(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            // Room for the percent sign, two digits and the closing zero.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

} // namespace

DeepLinkManager::DeepLinkManager(const std::string& startLink) {
    // A second manager leaves Instance alone and does not follow its own start link.
    if (Instance) return; // the live manager keeps the job
    Instance = this;
    if (!startLink.empty()) OnDeepLinkActivated(startLink);
}

DeepLinkManager::~DeepLinkManager() {
    if (Instance == this) Instance = nullptr;
}

void DeepLinkManager::OnDeepLinkActivated(const std::string& url) {
    deeplinkURL = url;
    ParseDeepLink(url);
}

void DeepLinkManager::ParseDeepLink(const std::string& url) {
    const std::size_t colon = url.find("://");
    if (colon == std::string::npos) {
        Log::w("Erreur lors de l'analyse du deep link: no scheme in " + url, 5);
        return;
    }
    // Schemes are compared without regard to case, so "KERNO" is accepted too.
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    std::string_view rest = std::string_view(url).substr(colon + 3);
    const std::size_t q = rest.find('?');
    // The host ends at the first '?' or '/', or at the end, so a slash between "join" and the
    // query does no harm.
    std::string_view host = rest.substr(0, std::min({q, rest.find('/'), rest.size()}));
    if (scheme != "kerno" || host != "join") return;
    std::string_view query = q == std::string_view::npos ? std::string_view() : rest.substr(q + 1);
    // Without this cut a fragment would stick to the last value: "mode=2#x" would be unreadable
    // and count as 0.
    if (std::size_t hash = query.find('#'); hash != std::string_view::npos) query = query.substr(0, hash);
    JoinGame(QueryInt(query, "room"), QueryInt(query, "mode"));
}

void DeepLinkManager::JoinGame(int roomId, int gameMode) {
    Log::w("JoinGame: Room ID = " + std::to_string(roomId) + ", Mode = " + std::to_string(gameMode), 1);
    if (SoundManager::Instance) SoundManager::Instance->play(22);
    DataManager::isSingleMode = false;
    // An unknown game code would index past the game names: such a link keeps the default game.
    DataManager::typeGame = gameMode >= 0 && gameMode < 7 ? gameMode : 0;
    // Room and game are stored before the scene changes, so they are in place when the lobby
    // starts. A link without a room arrives here with 0.
    ProfileManager::room_id = roomId;
    ProfileManager::GoToScene("Lobby");
}

std::string DeepLinkManager::InvitationLink() {
    return MenuManager::WebSite + "redirect.html?room=" + std::to_string(ProfileManager::room_id) +
           "&mode=" + std::to_string(DataManager::typeGame);
}

std::string DeepLinkManager::InvitationText() {
    const std::string game = DataManager::gameNames[std::clamp(DataManager::typeGame, 0, 7)];
    return "🎮 Kerno " + game +
           " Challenge! 🏆\nJoin me for an epic card gaming session!\n\n⚡ Click here to play now: \n" +
           InvitationLink() + "\n\n#Kerno #CardGame #GameOn";
}

void DeepLinkManager::ShareViaWhatsApp() {
    const std::string text = InvitationText();
    // Copied before the page is opened, so the player can still paste the invitation if the page
    // does not come up.
    Clipboard::Set(text);
    Overlay::Show(MenuText::Tr("InvitationCopied", "Invitation copied to the clipboard"), 3, 1, 2, 40, 3, 300,
                  true, 0, 0);
    // The desktop opens the messaging app's web page, which hands over to the app when there is one.
    MenuManager::RecordEvent("Invite");
    // The text must be escaped: it holds line breaks, '&' and '#', which would otherwise end the
    // parameter early and cut the invitation short.
    MenuManager::OpenUrl("https://wa.me/?text=" + UrlEscape(text));
}

} // namespace kerno
