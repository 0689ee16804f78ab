// The records as they travel: the first byte picks the reader, the rest is its text. Reading never
// breaks, and what a record writes reads back to the same text.
#include "fuzz/FuzzSupport.h"
#include "protocol/GameStats.h"
#include "protocol/Json.h"
#include "protocol/PlayerRoomData.h"
#include "protocol/SortedScore.h"

using namespace kerno;

namespace {

// write(read(text)) is a fixed point of write∘read.
template <class Read, class Write>
void RoundTrip(std::string_view text, Read read, Write write, const char* what) {
    const std::string once = write(read(text));
    if (write(read(once)) != once) fuzz::Fail(std::string(what) + " changes on a second round trip: " + once);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text = fuzz::Text(data + 1, size - 1);
    switch (data[0] % 6) {
    case 0:
        RoundTrip(text, Json::JsonToPlayerData, Json::PlayerDataToJson, "PlayerData JSON");
        break;
    case 1:
        RoundTrip(text, Json::JsonToGameStats, Json::GameStatsToJson, "GameStats JSON");
        break;
    case 2:
        Json::JsonToGEO(text);
        break;
    case 3:
        if (auto list = GameStats::StringToGameStats(text)) {
            RoundTrip(
                text, [](std::string_view t) { return GameStats::StringToGameStats(t).value(); },
                GameStats::GameStatsToString, "GameStats text");
        }
        break;
    case 4: {
        PlayerRoomData room;
        if (room.DeSerialize(text)) room.PlayerCount();
        break;
    }
    default: {
        SortedScore score;
        if (!score.DeSerialize(text)) break;
        SortedScore again;
        fuzz::Check(again.DeSerialize(score.Serialize()) && again == score,
                    "a ranking line does not come back");
    }
    }
    return 0;
}
