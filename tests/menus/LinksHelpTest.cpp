/*
 * Checks how the client follows and writes room links, numbers its screenshots, picks the help
 * page of a game and looks up the player's country. A followed link leaves its room in
 * ProfileManager::room_id and its game in DataManager::typeGame before the lobby is opened; the
 * invitation and the help screen read those shared values, so the tests set them first. Scene
 * switches and opened addresses are read back from the fixture's lists. The country lookup goes
 * through real HTTP to a small server that runs on its own thread.
 */
#include "menus/DeepLinkManager.h"
#include "menus/Help.h"
#include "menus/ScreenShot.h"
#include "menus/Share.h"
#include "tests/menus/MenusFixture.h"
#include "ui/Clipboard.h"

#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace kerno {

class LinksHelpTest : public MenusFixture {};

TEST_F(LinksHelpTest, JoinLinksOpenTheLobbyOfTheGameWithTheRoomRemembered) {
    DeepLinkManager links;
    // The parameters may come in either order and the scheme in capitals. A missing or unreadable
    // room and a missing or unknown mode become 0, and the link is still followed; another scheme
    // or another host is not.
    const struct {
        const char* url;
        bool follows;
        int room, mode;
    } cases[] = {{"kerno://join?room=12&mode=1", true, 12, 1}, {"kerno://join", true, 0, 0},
                 {"KERNO://join?mode=4&room=7", true, 7, 4},   {"kerno://join?room=abc&mode=2", true, 0, 2},
                 {"kerno://join?room=3&mode=99", true, 3, 0},  {"kerno://other?room=1&mode=1", false, 0, 0},
                 {"https://join?room=1&mode=1", false, 0, 0},  {"not a link", false, 0, 0}};
    for (const auto& c : cases) {
        switches.clear();
        // Starting values that no case expects, so a value left alone can be told from one set to
        // 0.
        ProfileManager::room_id = -5;
        DataManager::typeGame = 6;
        DataManager::isSingleMode = true;
        links.OnDeepLinkActivated(c.url);
        // The address is remembered even when the link is not followed.
        EXPECT_EQ(links.deeplinkURL, c.url);
        if (!c.follows) {
            EXPECT_TRUE(switches.empty()) << c.url;
            EXPECT_EQ(ProfileManager::room_id, -5) << c.url;
            continue;
        }
        EXPECT_EQ(switches, std::vector<std::string>{"Lobby"}) << c.url;
        EXPECT_EQ(ProfileManager::room_id, c.room) << c.url;
        EXPECT_EQ(DataManager::typeGame, c.mode) << c.url;
        EXPECT_FALSE(DataManager::isSingleMode);
    }
    DeepLinkManager second;
    EXPECT_EQ(DeepLinkManager::Instance, &links) << "the first manager keeps the job";
}

TEST_F(LinksHelpTest, StartLinkIsFollowedWhenTheMenuOpens) {
    DeepLinkManager links;
    Config::Set("Lang", "EN");
    Config::Set("ConditionsAccept", "Yes");
    MenuManager::startLink = "kerno://join?room=21&mode=1";
    Open(MenuManager::Make());
    EXPECT_EQ(switches, std::vector<std::string>{"Lobby"});
    EXPECT_EQ(ProfileManager::room_id, 21);
    // The start link is used up once followed, so opening the menu again does not lead back to the
    // same room.
    EXPECT_TRUE(MenuManager::startLink.empty());
}

TEST_F(LinksHelpTest, InvitationIsCopiedWithTheRoomLink) {
    ProfileManager::room_id = 5;
    DataManager::typeGame = 1;
    DeepLinkManager::ShareViaWhatsApp();
    const std::string text = Clipboard::Get();
    EXPECT_NE(text.find("Kerno Tarneeb Challenge!"), std::string::npos);
    EXPECT_NE(text.find(MenuManager::WebSite + "redirect.html?room=5&mode=1"), std::string::npos);
    ASSERT_EQ(opened.size(), 1u);
    // The text is percent-encoded byte by byte: the sign at its start takes four UTF-8 bytes and a
    // blank becomes %20.
    EXPECT_TRUE(opened[0].starts_with("https://wa.me/?text=%F0%9F%8E%AE%20Kerno%20Tarneeb")) << opened[0];
}

TEST_F(LinksHelpTest, ScreenshotsTakeTheFirstFreeNumber) {
    ProfileManager::language = "FR";
    ScreenShot shots;
    // Writes a small file in place of a picture. The file has to exist, because the next free
    // number is found by looking at the files already there.
    shots.capture = [](const std::filesystem::path& p) { return bool(std::ofstream(p) << "png"); };
    auto first = shots.ScreenCaptureShot(1920, 1080);
    auto second = shots.ScreenCaptureShot(1920, 1080);
    EXPECT_EQ(first.filename(), "FR_1920X1080_1.png");
    EXPECT_EQ(second.filename(), "FR_1920X1080_2.png");
    std::filesystem::remove(first);
    // With 1 deleted and 2 still present, 1 is given out again: the lowest free number counts, not
    // the highest plus one.
    EXPECT_EQ(shots.ScreenCaptureShot(1920, 1080).filename(), "FR_1920X1080_1.png");
    // Without a capture function there is no picture, and the empty path tells the caller so.
    shots.capture = nullptr;
    EXPECT_TRUE(shots.ScreenCaptureShot(800, 600).empty());
}

TEST_F(LinksHelpTest, HelpShowsTheTabOfTheChosenGameAndReturns) {
    const struct {
        int game, tab;
        const char* page;
    } cases[] = {{0, 1, "400_en"}, {1, 2, "Tarneeb_en"}, {4, 3, "Leekha_en"}, {6, 4, "Uno_en"}};
    for (const auto& c : cases) {
        DataManager::typeGame = c.game;
        Open(Help::Make());
        Help* help = scene->Root().Get<Help>();
        EXPECT_EQ(help->scope, c.tab);
        for (const char* page : {"400_en", "Tarneeb_en", "Leekha_en", "Uno_en"})
            EXPECT_EQ(Find(page)->active, std::string(page) == c.page) << c.game << page;
        const char* tabs[] = {"400", "Tarneeb", "Leekha", "Uno"};
        // The green channel alone tells the two colours apart: 0x73 is 115/255, about 0.45, and
        // 0x98 is 152/255, about 0.60, on either side of 0.5. Tabs are numbered from 1, hence t +
        // 1.
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(Find("FiltrePanel")->find_or_null(tabs[t])->color.g > 0.5f,
                      t + 1 == c.tab ? false : true)
                << "chosen tab green #1C7358, others gold #BF9819";
    }
    Click("Tarneeb");
    EXPECT_TRUE(Find("Tarneeb_en")->active);
    ProfileManager::PreviousScreen = "Lobby";
    Click("HomeButton");
    EXPECT_EQ(switches.back(), "Lobby");
}

TEST_F(LinksHelpTest, ShareIsNotOfferedOnTheDesktop) {
    // A lone node without a scene is enough here, so Start is called by hand.
    Node button("ShareButton");
    Share* share = button.Add<Share>();
    share->Start();
    EXPECT_FALSE(button.active);
    EXPECT_FALSE(share->ShareText());
}

// A one-shot HTTP server on the loopback answering every request with the given reply.
class TinyHttp {
public:
    explicit TinyHttp(std::string reply) : reply(std::move(reply)) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        // The port stays 0 from the initialisation, which lets the system choose a free one;
        // getsockname then reads back which it was.
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd, 4);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        // The socket is already listening when the thread starts, so a client can connect before
        // accept is reached. One connection is served and the thread ends, which is why each reply
        // needs its own server.
        worker = std::thread([this] {
            int c = accept(fd, nullptr, nullptr);
            if (c < 0) return;
            char buf[4096];
            // A failed recv returns -1; the lower bound of 0 turns that into an empty request
            // instead of a huge length.
            request.assign(buf, std::max<ssize_t>(0, recv(c, buf, sizeof buf, 0)));
            // The constructor's parameter has the same name and has been moved from; this->
            // reaches the member that holds the text.
            send(c, this->reply.data(), this->reply.size(), 0);
            close(c);
        });
    }
    ~TinyHttp() {
        // Shutting the socket down wakes an accept still waiting when no client ever came. The
        // join must follow, since destroying a thread that is still joinable ends the program.
        shutdown(fd, SHUT_RDWR);
        close(fd);
        worker.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/json"; }

    std::string reply, request;
    int fd = -1, port = 0;
    std::thread worker;
};

std::string Http(const std::string& status, const std::string& body) {
    // Content-Length is taken from the body, so the client knows where the answer ends.
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

TEST_F(LinksHelpTest, GeolocationFillsTheCountryOrLeavesItAsItWas) {
    PlayerData& p = ProfileManager::player.profile;
    {
        TinyHttp server(Http("200 OK", R"({"country_code":"LB","country":"Lebanon","city":"Beirut"})"));
        Config::Set("GeoLocationUrl", server.Url());
        EXPECT_TRUE(ProfileManager::GetLocationFromIP("10.0.0.2"));
        EXPECT_EQ(p.PlayerCountryCode, "LB");
        EXPECT_EQ(p.PlayerCity, "Beirut");
    }
    // A server error, a body that is not JSON, and JSON without a country. Each must leave the
    // country stored by the successful lookup above.
    const std::string failures[] = {Http("500 Internal Server Error", "{}"), Http("200 OK", "not json"),
                                    Http("200 OK", R"({"city":"Nowhere"})")};
    for (const std::string& reply : failures) {
        TinyHttp server(reply);
        Config::Set("GeoLocationUrl", server.Url());
        EXPECT_FALSE(ProfileManager::GetLocationFromIP("10.0.0.2")) << reply;
        EXPECT_EQ(p.PlayerCountryCode, "LB") << reply;
        EXPECT_EQ(p.PlayerCountry, "Lebanon") << reply;
    }
}

} // namespace kerno
