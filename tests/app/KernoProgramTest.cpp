#include "app/SingleTable.h"
#include "base/Config.h"
#include "tests/base/TempDataDir.h"

#include <SDL_image.h>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

namespace kerno {
namespace {

// Runs the kerno program in the test's own data folder; its exit status.
class KernoProgramTest : public ::testing::Test {
protected:
    int Kerno(const std::string& args) {
        std::string command = std::string(KERNO_PROGRAM) + " --data-dir " + data.path.string() + " " + args +
                              " >" + (data.path / "out.txt").string() + " 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // RGB at a pixel of a PNG, -1 when it cannot be read.
    static std::array<int, 3> Pixel(const std::filesystem::path& png, int x, int y) {
        SDL_Surface* read = IMG_Load(png.c_str());
        if (!read) return {-1, -1, -1};
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
        auto* p = static_cast<Uint8*>(rgb->pixels) + y * rgb->pitch + x * 4;
        std::array<int, 3> c{p[0], p[1], p[2]};
        SDL_FreeSurface(rgb);
        SDL_FreeSurface(read);
        return c;
    }

    std::string Output() const {
        std::ifstream in(data.path / "out.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    TempDataDir data;
};

TEST_F(KernoProgramTest, ScreenshotShowsTheSceneReachedAfterSimulatedTime) {
    std::filesystem::path startup = data.path / "startup.png", menu = data.path / "menu.png";
    ASSERT_EQ(Kerno("--screenshot " + startup.string() + " --after 1"), 0) << Output();
    ASSERT_EQ(Kerno("--headless --screenshot " + menu.string() + " --after 3"), 0) << Output();
    // The loading bar (design y -380, from x -356 to 356) is half full after 1 s of its 2 s.
    auto filled = Pixel(startup, 960 - 250, 540 + 380), empty = Pixel(startup, 960 + 250, 540 + 380);
    EXPECT_GT(filled[0], 200) << "gold";
    EXPECT_LT(empty[0], 60) << "still the dark track";
    // After 3 s the start-up screen has opened the menu, which on a first run asks for the language:
    // its green "Deutsch" button sits above the centre.
    auto button = Pixel(menu, 960 - 120, 540 - 80 + 35);
    EXPECT_LT(button[0], 60);
    EXPECT_GT(button[1], 90);
}

TEST_F(KernoProgramTest, BadRequestsFailWithoutWritingAnything) {
    std::filesystem::path shot = data.path / "shot.png";
    const char* cases[] = {"--scene Nowhere", "--lang XX", "--after -1", "--after soon"};
    for (const char* args : cases) {
        EXPECT_NE(Kerno(std::string(args) + " --screenshot " + shot.string()), 0) << args;
        EXPECT_FALSE(std::filesystem::exists(shot)) << args;
    }
}

TEST_F(KernoProgramTest, LanguageIsKeptAndTheFirstSceneCanBeChosen) {
    std::filesystem::path shot = data.path / "menu.png";
    ASSERT_EQ(Kerno("--lang fr --scene Menu --screenshot " + shot.string()), 0) << Output();
    EXPECT_GT(Pixel(shot, 960 - 200, 540 - 150)[0], 110) << "the menu at once, without the start-up wait";
    Config::init();
    EXPECT_EQ(Config::GetString("Lang"), "FR");
}

TEST_F(KernoProgramTest, SceneFilesOpenByNameAndAMenuFileFollowsTheStartupScreen) {
    std::filesystem::path scenes = data.path / "assets" / "scenes";
    std::filesystem::create_directories(scenes);
    auto plain = [&](const std::string& name, const char* colour) {
        std::ofstream(scenes / (name + ".json"))
            << R"({"name": ")" << name << R"(", "children": [{"name": "Canvas", "stretch": true, "color": ")"
            << colour << R"(", "image": {}}]})";
    };
    plain("Aaa", "#00FF00"); // sorts before "Menu"
    plain("Menu", "#0000FF");
    plain("Tiny", "#FF0000");
    std::string run = "KERNO_ASSETS_DIR=" + (data.path / "assets").string() + " " + KERNO_PROGRAM +
                      " --data-dir " + data.path.string() + " >/dev/null 2>&1 --screenshot ";
    std::filesystem::path tiny = data.path / "tiny.png", menu = data.path / "menu.png";
    ASSERT_EQ(std::system((run + tiny.string() + " --scene Tiny").c_str()), 0);
    EXPECT_EQ(Pixel(tiny, 960, 540), (std::array<int, 3>{255, 0, 0}));
    ASSERT_EQ(std::system((run + menu.string() + " --after 3").c_str()), 0);
    EXPECT_EQ(Pixel(menu, 960, 540), (std::array<int, 3>{0, 0, 255}));
}

} // namespace
} // namespace kerno

namespace kerno {
namespace {

// What the desktop hands over on the command line: a photo becomes the own picture, a join link
// opens the lobby of its game.
TEST_F(KernoProgramTest, PhotoAndJoinLinkFromTheCommandLine) {
    {
        std::ofstream config(data.path / Config::FileName);
        config << "Lang=EN\nConditionsAccept=Yes\n";
    }
    const std::filesystem::path photo = data.path / "me.png", shot = data.path / "lobby.png";
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 30, 90, 200, 255));
    IMG_SavePNG(s, photo.c_str());
    SDL_FreeSurface(s);
    ASSERT_EQ(Kerno("--scene Menu --screenshot " + shot.string() + " --after 0.5 --photo " + photo.string() +
                    " 'kerno://join?room=3&mode=1'"),
              0)
        << Output();
    EXPECT_TRUE(std::filesystem::exists(data.path / "Data" / "Pictures" / "P_0.png")) << Output();
    EXPECT_EQ(Output().find("ignored"), std::string::npos) << Output();
    // The lobby of Tarneeb: its gold "Play" button of single play sits left of centre.
    auto play = Pixel(shot, 960 - 560 - 150, 540 + 80 + 150 + 20);
    EXPECT_GT(play[0], 150) << Output();
    EXPECT_LT(play[2], 90) << Output();
}

// Runs from the data folder, where the demo writes its final picture.
TEST_F(KernoProgramTest, ASeedReplaysTheSameDemoGame) {
    std::string demo = "--headless --single uno --autoplay --seed 3";
    std::string cd = "cd " + data.path.string() + " && ";
    std::string command = cd + KERNO_PROGRAM + " --data-dir " + data.path.string() + " " + demo;
    ASSERT_EQ(std::system((command + " >run1.txt 2>&1").c_str()), 0);
    ASSERT_EQ(std::system((command + " >run2.txt 2>&1").c_str()), 0);
    auto play = [&](const char* file) {
        std::ifstream in(data.path / file);
        std::string line, lines;
        while (std::getline(in, line))
            if (line.find(" s ") != std::string::npos) lines += line + "\n"; // the timed play lines
        return lines;
    };
    EXPECT_GT(play("run1.txt").size(), 1000u);
    EXPECT_EQ(play("run1.txt"), play("run2.txt"));
    EXPECT_TRUE(std::filesystem::exists(data.path / "kerno-final-uno.png"));
}

TEST(SingleTableTest, CardsReadAsPlayersNameThem) {
    const struct {
        const char* code;
        int game;
        const char* read;
    } cases[] = {{"2P", 1, "2\u2660"},     {"10C", 0, "10\u2665"}, {"VK", 2, "J\u2666"},
                 {"DT", 1, "Q\u2663"},     {"RC", 1, "K\u2665"},   {"1P", 1, "A\u2660"},
                 {"BS", 6, "blue skip"},   {"GT", 6, "green +2"},  {"Y7", 6, "yellow 7"},
                 {"RR", 6, "red reverse"}, {"WF", 6, "wild +4"}};
    for (const auto& c : cases) EXPECT_EQ(SingleTable::ReadableCard(c.code, c.game), c.read) << c.code;
}

// The demo as run.sh plays it: readable lines, each hand begun once, every seat's tricks, a team's win,
// no mark-up, and a log folder for a bug report.
TEST_F(KernoProgramTest, TheHeadlessDemoTellsTheGameAsAPlayerReadsIt) {
    const std::string cd = "cd " + data.path.string() + " && ";
    ASSERT_EQ(std::system((cd + KERNO_PROGRAM + " --data-dir " + data.path.string() +
                           " --headless --single tarneeb --autoplay --seed 5 >out.txt 2>&1")
                              .c_str()),
              0);
    const std::string out = Output();
    EXPECT_EQ(out.find("<color"), std::string::npos);
    EXPECT_EQ(out.find("--- hand 1 begins"), out.rfind("--- hand 1 begins"));
    EXPECT_NE(out.find(" to Player 4 (seat 4)"), std::string::npos);
    EXPECT_NE(out.find(" plays "), std::string::npos);
    for (std::size_t at = out.find(" plays "); at != std::string::npos; at = out.find(" plays ", at + 1)) {
        const std::string card = out.substr(at + 7, out.find('\n', at) - at - 7);
        EXPECT_TRUE(!card.empty() && std::string("CPKT").find(card.back()) == std::string::npos)
            << card; // a code such as "2P" ends with its suit letter, "2\u2660" with a sign
    }
    const std::size_t won = out.find("won by ");
    ASSERT_NE(won, std::string::npos);
    EXPECT_LT(out.find(" & ", won), out.find('\n', won)); // partners win together
    EXPECT_TRUE(std::filesystem::is_directory(data.path / "Logs"));
}

} // namespace
} // namespace kerno
