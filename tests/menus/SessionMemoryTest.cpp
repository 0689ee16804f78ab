// A long session through the menus: table after table of every game, opened from the menu and left
// again. What a table holds must go with it, so the session keeps the same amount of memory.
#include "MenusFixture.h"
#include "menus/Lobby.h"
#include "profile/PlayerPicture.h"
#include "rules/CardGameRules52.h"
#include "table/GameManager.h"
#include "table/GameTable.h"
#include "table/Overlay.h"

#include <algorithm>
#include <malloc.h>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes(); // the sanitizer's own count of live bytes
#endif

namespace kerno {
namespace {

// Bytes the program holds on the heap now.
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// A few kilobytes of allocator bookkeeping and grown containers are not growth.
constexpr size_t kSlack = 64 * 1024;

size_t NodeCount(const Node& n) {
    size_t count = 1;
    for (const auto& c : n.Children()) count += NodeCount(*c);
    return count;
}

class SessionMemoryTest : public MenusFixture {
protected:
    std::string pending;

    SessionMemoryTest() {
        Config::Set("ConditionsAccept", "Yes");
        ProfileManager::loadScene = [this](const std::string& name) { pending = name; };
        CardGameRules52::Seed(5);
    }

    // As the application does: a switch asked for during a frame happens after it.
    void Step(double dt = 1.0 / 30) {
        scene->Update(dt);
        if (pending.empty()) return;
        const std::string name = std::exchange(pending, {});
        std::unique_ptr<Scene> next = name == "Menu"    ? MenuManager::Make()
                                      : name == "Lobby" ? Lobby::Make()
                                      : name == "Game"  ? GameTable::Make()
                                                        : nullptr;
        if (!next) return;
        scene.reset();
        ProfileManager::SceneEnded();
        Open(std::move(next));
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 30) Step();
    }
    void Press(const std::string& name) {
        Click(name);
        Step();
    }

    // Menu → Play → the game's tile → single play.
    void ReachTable(int game) {
        pending = "Menu";
        Step();
        Press("PlayButton");
        Press("Game" + std::to_string(game));
        Run(0.3);
        Press("SinglePlayButton");
        Run(0.3);
    }
    // A while at the table, then back to the menu.
    void OneTable(int game) {
        ReachTable(game);
        ASSERT_NE(GameTable::Of(*scene), nullptr) << "game " << game;
        Run(25);
        ProfileManager::GoToScene("Menu");
        Step();
    }

    // What a closed table could leave behind, counted.
    static std::string Leftovers() {
        size_t pictures = 0;
        for (const auto& p : PlayerPicture::List_PlayerPicture) pictures += p.second.size();
        return "to show " + std::to_string(GameManager::ObjectsListToShow.size()) + ", overlays " +
               std::to_string(Overlay::OverlayList.size()) + ", received " +
               std::to_string(Network::ReceivedMessageCount()) + ", picture bytes " +
               std::to_string(pictures);
    }
};

TEST_F(SessionMemoryTest, TablesOfEveryGameLeaveNothingBehind) {
    Open(std::make_unique<Scene>("Start"));
    std::vector<size_t> heap;
    for (int round = 0; round < 2; ++round)
        for (int game = 0; game < 7; ++game) {
            OneTable(game);
            heap.push_back(HeapInUse());
            EXPECT_EQ(Leftovers(), "to show 0, overlays 0, received 0, picture bytes 0") << "game " << game;
        }
    // The second round holds what the first held: each table's memory went with it.
    for (int game = 0; game < 7; ++game)
        EXPECT_LE(heap[7 + game], heap[game] + kSlack)
            << "game " << game << ": " << heap[game] << " → " << heap[7 + game] << " bytes";
}

TEST_F(SessionMemoryTest, ALongTableKeepsItsSize) {
    Open(std::make_unique<Scene>("Start"));
    for (int game : {0, 2, 6}) {
        SCOPED_TRACE(game);
        ReachTable(game);
        Run(30);
        const size_t nodes = NodeCount(scene->Root()), heap = HeapInUse();
        GameManager* table = GameTable::Of(*scene);
        ASSERT_NE(table, nullptr);
        const int tricks = table->trickNo;
        // The busiest moment of each minute: effects come and go, nothing piles up.
        for (int minute = 0; minute < 5; ++minute) {
            size_t most = 0, tweens = 0, sequences = 0;
            for (int second = 0; second < 60; ++second) {
                Run(1);
                most = std::max(most, NodeCount(scene->Root()));
                tweens = std::max(tweens, scene->tweens.Count());
                sequences = std::max(sequences, scene->sequences.Count());
            }
            EXPECT_LE(most, nodes + 16) << "minute " << minute;
            EXPECT_LE(tweens, 200u) << "minute " << minute; // a deal moves 52 cards at once
            EXPECT_LE(sequences, 16u) << "minute " << minute;
        }
        EXPECT_GT(table->trickNo + 13 * (table->handNo - 1), tricks) << "the game went on meanwhile";
        EXPECT_LE(HeapInUse(), heap + kSlack);
    }
}

} // namespace
} // namespace kerno
