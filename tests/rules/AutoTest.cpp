/*
 * Checks the robots' name lists and the random choice of names and pictures by genre. "M" selects
 * the male list, while the other values tried here, including the empty text, select the female
 * one. CardGameRules52::Seed restarts the draws, which makes them repeatable.
 */
#include "rules/Auto.h"

#include "rules/CardGameRules52.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <set>

namespace kerno {
namespace {

TEST(RobotNames, ListsHaveTheirSizeAndMakeUp) {
    const auto male = Auto::NameList("M");
    const auto female = Auto::NameList("W");
    // The list holds 386 entries but 339 different names, so repeats belong to it and removing
    // them breaks these counts.
    EXPECT_EQ(male.size(), 386u);
    EXPECT_EQ(std::set<std::string_view>(male.begin(), male.end()).size(), 339u);
    // A multiset keeps the repeats, which allows both the 116 entries and the 106 different names
    // to be checked.
    std::multiset<std::string_view> abou;
    for (auto name : male) {
        if (name.starts_with("Abou ")) abou.insert(name);
    }
    EXPECT_EQ(abou.size(), 116u);
    EXPECT_EQ(std::set<std::string_view>(abou.begin(), abou.end()).size(), 106u);
    EXPECT_EQ(female.size(), 197u);
    EXPECT_EQ(std::set<std::string_view>(female.begin(), female.end()).size(), 177u);
    for (auto name :
         {"Amir", "Bilal", "Karim", "Omar", "Youssef", "Adam", "Lucas", "Noah", "Abou Ali", "Abou Omar"}) {
        EXPECT_NE(std::find(male.begin(), male.end(), name), male.end()) << name;
    }
    for (auto name : {"Aïcha", "Nadia", "Zoe", "Violet"}) {
        EXPECT_NE(std::find(female.begin(), female.end(), name), female.end()) << name;
    }
    // Equal data pointers show that an empty genre gives a view of the very same list, not a copy.
    EXPECT_EQ(Auto::NameList("").data(), female.data());
}

TEST(RobotNames, DrawsByGenreCoverTheListsAndReplay) {
    // With a fixed seed the 600 draws are the same on each run, so the check that all pictures
    // turn up cannot fail by chance.
    CardGameRules52::Seed(3);
    const auto female = Auto::NameList("W");
    std::set<std::string> pictures, femalePictures;
    for (int i = 0; i < 600; ++i) {
        pictures.insert(Auto::GetRandomRobotImageName("M"));
        femalePictures.insert(Auto::GetRandomRobotImageName(i % 2 ? "" : "x"));
        const auto name = Auto::GetRandomNickname("");
        EXPECT_NE(std::find(female.begin(), female.end(), name), female.end()) << name;
    }
    EXPECT_EQ(pictures.size(), 9u);
    EXPECT_EQ(*pictures.begin(), "MR001.jpg");
    EXPECT_EQ(*pictures.rbegin(), "MR009.jpg");
    EXPECT_EQ(femalePictures.size(), 23u);
    EXPECT_EQ(*femalePictures.rbegin(), "WR023.jpg");

    CardGameRules52::Seed(8);
    const auto first = Auto::GetRandomNickname("M") + Auto::GetRandomRobotImageName("W");
    const int shared = CardGameRules52::getRandomInt(0, 1 << 30);
    CardGameRules52::Seed(8);
    EXPECT_EQ(Auto::GetRandomNickname("M") + Auto::GetRandomRobotImageName("W"), first);
    CardGameRules52::Seed(8);
    // Here nothing is drawn between Seed and getRandomInt, yet the number equals the one drawn
    // after a name and a picture: robot draws do not advance the generator behind getRandomInt.
    EXPECT_EQ(CardGameRules52::getRandomInt(0, 1 << 30), shared);
}

} // namespace
} // namespace kerno
