#include "menus/Loading.h"
#include "menus/MenuListContainer.h"
#include "ui/Scene.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

class LoadingTest : public ::testing::Test {
protected:
    // Must stay declared before loading, whose initializer uses it.
    Scene scene{"Loading"};
    Loading* loading = scene.Root().Add<Loading>();
    std::vector<std::pair<int, double>> asked; // scene number, when
    int readyAfterChecks = 3;

    LoadingTest() {
        loading->LoadSceneAsync = [this](int n) {
            asked.push_back({n, scene.Time()});
            // The check is counted before this is asked, so with 3 the third check ends the
            // loading.
            return [this] { return loading->checks >= readyAfterChecks; };
        };
        scene.Update(0); // the scene starts
    }
    void Run(double seconds) {
        // The small margin keeps rounding in the sum of 0.05 steps from adding one step too many.
        for (double t = 0; t < seconds - 1e-9; t += 0.05) scene.Update(0.05);
    }
};

TEST_F(LoadingTest, WaitsTwoSecondsThenLoadsTheFirstSceneAndChecksEveryTenthOfASecond) {
    Run(1.95);
    EXPECT_TRUE(asked.empty());
    Run(0.05);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, 1) << "scene number 1 of the list, after the start-up screen";
    EXPECT_TRUE(loading->isLoading);
    EXPECT_EQ(loading->checks, 1);
    Run(0.1);
    EXPECT_EQ(loading->checks, 2);
    Run(0.1);
    EXPECT_EQ(loading->checks, 3);
    EXPECT_FALSE(loading->isLoading);
    Run(1);
    EXPECT_EQ(loading->checks, 3) << "no checks once loaded";
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(LoadingTest, StopsWithItsScene) {
    // Out of reach, so the loading is still checking when the scene ends; otherwise a steady count
    // would prove nothing.
    readyAfterChecks = 1000;
    Run(2.5);
    const int checks = loading->checks;
    ASSERT_GT(checks, 0) << "the loading had started checking before its scene ended";
    scene.End();
    Run(1);
    EXPECT_EQ(loading->checks, checks);
}

TEST(MenuListContainerTest, HeightIsTheSumOfTheChildrensHeights) {
    Scene scene("Lobby");
    Node* list = scene.Root().CreateChild("MenuContainer");
    list->size = {600, 10};
    for (float h : {120.f, 80.f, 45.5f}) list->CreateChild("Line")->size = {600, h};
    Node* nested = list->Children()[0]->CreateChild("Inner");
    nested->size = {10, 999}; // grandchildren do not count
    auto* container = list->Add<MenuListContainer>();
    container->UpdateContainerSize();
    // 120 + 80 + 45.5 = 245.5, replacing the initial 10.
    EXPECT_FLOAT_EQ(list->size.y, 245.5f);
    EXPECT_FLOAT_EQ(list->size.x, 600);
    // Without the 80 line, 165.5 remains, with no frame run in between.
    list->Children()[1]->Destroy();
    container->AdjustContainerSize();
    EXPECT_FLOAT_EQ(list->size.y, 165.5f);
}

} // namespace
} // namespace kerno
