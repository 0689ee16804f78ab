#include "tools/sim/SimRun.h"

#include "protocol/Consts.h"
#include "protocol/DataManager.h"
#include "protocol/TextFields.h"
#include "rules/CardGameRules52.h"
#include "server/SrvRoom.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

namespace kerno {

namespace {
constexpr std::array<const char*, 7> kNames = {"400",         "tarneeb",    "leekha", "leekha-jd",
                                               "leekha-spot", "leekha-pip", "uno"};
// The event code of a message text form: its fourth field.
std::string_view CodeOf(std::string_view text) {
    std::size_t start = 0;
    for (int field = 0; field < 3 && start != std::string_view::npos; ++field) {
        start = text.find(';', start);
        if (start != std::string_view::npos) ++start;
    }
    if (start == std::string_view::npos) return {};
    return text.substr(start, text.find(';', start) - start);
}

} // namespace

std::optional<int> SimRun::GameCode(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (int code = 0; code < static_cast<int>(kNames.size()); ++code) {
        if (name == kNames[code] || name == std::to_string(code)) return code;
    }
    return std::nullopt;
}

std::string SimRun::GameName(int typeGame) {
    return typeGame >= 0 && typeGame < static_cast<int>(kNames.size()) ? kNames[typeGame] : "?";
}

SimRun::Summary SimRun::Run(const Options& options, const std::function<void(int)>& progress) {
    CardGameRules52::Seed(options.seed);
    Summary summary;
    double clock = 0;
    const GameType game = GameType::FromNumber(options.typeGame).value_or(GameType::Game400);
    RoomSettings settings = options.singleDeal ? RoomSettings::Single(game) : RoomSettings::Online(game);
    if (!options.singleDeal) settings.seed = options.seed;
    SrvRoom room(settings);
    room.SetRecordDelivery([&](const std::string& text, const std::string&) {
        summary.messages++;
        if (options.trace) {
            char time[32];
            std::snprintf(time, sizeof time, "%10.3f  ", clock);
            *options.trace << time << text << '\n';
        }
        const std::string_view c = CodeOf(text);
        if (c == Consts::EV_BID_PLAYER_BID || c == Consts::EV_PLAYER_PLAY_CARD ||
            c == Consts::EV_SEND_PICKED_CARD) {
            summary.decisions++;
        } else if (c == Consts::EV_HAND_END) {
            summary.hands++;
            MessageStruct m;
            m.DeSerialize(text);
            if (m.s2 != "O") return;
            summary.games++;
            for (int seat = 1; seat <= 4; ++seat)
                summary.finalScores[seat - 1] += room.CG.getPlayerScore(seat);
            for (const std::string& entry : TextFields::Split(m.s1, '*')) {
                const auto ranked = TextFields::Split(entry, ':');
                if (ranked.size() == 4 && ranked[3] == "O")
                    summary.wins[room.getPlayerNumber(TextFields::IntOrZero(ranked[0])) - 1]++;
            }
            if (progress) progress(summary.games);
        }
    });
    const auto start = std::chrono::steady_clock::now();
    room.init();
    room.SetPlayerId(-1, -2, -3, -4, "Auto 1", "Auto 2", "Auto 3", "Auto 4");
    room.StartGame();
    while (summary.games < options.games) {
        // Just past the moment the room's next step is due.
        const float dt = room.TimeToNextStep() + 1e-4f;
        clock += dt;
        room.DoEvents(dt);
    }
    summary.roomSeconds = clock;
    summary.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return summary;
}

} // namespace kerno
