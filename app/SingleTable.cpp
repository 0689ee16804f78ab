#include "app/SingleTable.h"

#include "app/ClientCore.h"
#include "app/SceneRegistry.h"
#include "base/I18n.h"
#include "profile/PictureManager.h"
#include "profile/ProfileManager.h"
#include "protocol/Consts.h"
#include "protocol/DataManager.h"
#include "protocol/MessageStruct.h"
#include "table/GameManager.h"
#include "table/GameTable.h"
#include "ui/SceneLoader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace kerno {

std::optional<int> SingleTable::GameCode(std::string_view name) {
    std::string key;
    for (char c : name)
        if (c != '-' && c != '_' && c != ' ') key += char(std::tolower(static_cast<unsigned char>(c)));
    static const std::array<std::array<const char*, 2>, 7> names = {{{"400", "0"},
                                                                     {"tarneeb", "1"},
                                                                     {"leekha", "2"},
                                                                     {"leekhajd", "3"},
                                                                     {"leekhaspot", "4"},
                                                                     {"leekhapip", "5"},
                                                                     {"uno", "6"}}};
    for (int i = 0; i < int(names.size()); ++i)
        if (key == names[i][0] || key == names[i][1]) return i;
    return std::nullopt;
}

void SingleTable::Register(SceneRegistry& registry) {
    SceneLoader::SetAssetRoot(ClientCore::AssetFolder().string());
    I18n::assetsDir = ClientCore::AssetFolder();
    PictureManager::BuiltInFolder = ClientCore::AssetFolder() / "images";
    registry.Register("Game", [] { return GameTable::Make(); });
    ProfileManager::loadScene = [&registry](const std::string& name) { registry.GoTo(name); };
}

bool SingleTable::Open(std::string_view game, std::string& firstScene) {
    std::optional<int> code = GameCode(game);
    if (!code) {
        std::fprintf(stderr,
                     "kerno: no game named %.*s (400, tarneeb, leekha, leekha-jd, leekha-spot, "
                     "leekha-pip, uno)\n",
                     int(game.size()), game.data());
        return false;
    }
    DataManager::typeGame = *code;
    DataManager::isSingleMode = true;
    firstScene = "Game";
    return true;
}

std::string SingleTable::Describe(const MessageStruct& m, const GameManager& table) {
    auto who = [&](int id) {
        for (int i = 0; i < 4; ++i)
            if (table.UserId[i] == id) return table.NickNames[i] + " (seat " + std::to_string(i + 1) + ")";
        return "player " + std::to_string(id);
    };
    const std::string& c = m.CodeMsg;
    if (c == Consts::EV_HAND_BEGIN) return "--- hand " + std::to_string(m.handNo) + " begins";
    if (c == Consts::EV_BID_PLAYER_BID) {
        if (!m.s1.empty()) return who(m.PlayerTarget) + " passes " + m.s1 + " " + m.s2 + " " + m.s3;
        return who(m.PlayerTarget) + (m.i1 < 0 ? " passes" : " bids " + std::to_string(m.i1));
    }
    if (c == Consts::EV_BID_END && !m.s2.empty()) return "bidding closed, trump " + m.s2;
    if (c == Consts::EV_PLAYER_PLAY_CARD) return who(m.PlayerTarget) + " plays " + m.s1;
    if (c == Consts::EV_SEND_PICKED_CARD) return who(m.i1) + " picks " + std::to_string(m.i2);
    if (c == Consts::EV_UNO_CHANGE_ORIENTATION) return std::string("direction of play turns");
    if (c == Consts::EV_UNO_SKIP_ANIMATION) return who(m.i1) + " is skipped";
    if (c == Consts::EV_TRICK_END && m.trickNo > 0 && m.i2 != 0)
        return "trick " + std::to_string(m.trickNo) + " to " + who(m.i2) + ", " + std::to_string(m.i1) +
               " points";
    if (c == Consts::EV_HAND_END) {
        std::string line = "=== hand " + std::to_string(m.handNo) + " over, scores:";
        for (int i = 0; i < 4; ++i)
            line += " " + table.NickNames[i] + " " + std::to_string(table.scoreHand[i]);
        if (m.s2 == "O") line += "; game over, winner " + who(m.i2);
        return line;
    }
    return "";
}

} // namespace kerno
