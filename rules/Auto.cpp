/*
 * Draws robot names and picture names: the genre picks a list or a count, and DrawIndex picks a
 * position in it from a fresh stream, so these draws leave the shared generator alone.
 */
#include "rules/Auto.h"

#include "rules/CardGameRules52.h"

#include <array>
#include <cstdio>

namespace kerno {

namespace {

#include "rules/AutoNames.inc"

bool IsMale(std::string_view genre) {
    return genre == "M";
}

int DrawIndex(int size) {
    std::uint64_t stream = CardGameRules52::NextCallSeed();
    return CardGameRules52::drawFrom(stream, 0, size);
}

} // namespace

std::span<const std::string_view> Auto::NameList(std::string_view genre) {
    if (IsMale(genre)) return kMaleNames;
    return kFemaleNames;
}

int Auto::PictureCount(std::string_view genre) {
    return IsMale(genre) ? 9 : 23;
}

std::string Auto::GetRandomNickname(std::string_view genre) {
    const auto names = NameList(genre);
    return std::string(names[DrawIndex(static_cast<int>(names.size()))]);
}

std::string Auto::GetRandomRobotImageName(std::string_view genre) {
    char name[32];
    // Pictures count from 1, so a draw of 0 to 8 for "M" gives MR001.jpg to MR009.jpg.
    std::snprintf(name, sizeof name, "%s%03d.jpg", IsMale(genre) ? "MR" : "WR",
                  DrawIndex(PictureCount(genre)) + 1);
    return name;
}

} // namespace kerno
