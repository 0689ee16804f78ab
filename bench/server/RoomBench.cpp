// Whole all-robot hands per second, every message built, numbered, kept and serialized.
#include "protocol/DataManager.h"
#include "rules/CardGameRules52.h"
#include "server/SrvRoom.h"

#include <benchmark/benchmark.h>

namespace kerno {
namespace {

// One benchmark iteration per whole hand: the room stepped from one hand's end to the next.
void PlayHands(benchmark::State& state, SrvRoom& room, const long& hands, const std::size_t& bytes) {
    for (auto _ : state) {
        const long target = hands + 1;
        while (hands < target) room.DoEvents(room.TimeToNextStep() + 1e-4f);
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void WholeHands(benchmark::State& state) {
    const int typeGame = static_cast<int>(state.range(0));
    CardGameRules52::Seed(42);
    std::size_t bytes = 0;
    long hands = 0;
    SrvRoom room(RoomSettings::Single(*GameType::FromNumber(typeGame)));
    room.SetRecordDelivery([&](const std::string& text, const std::string&) {
        bytes += text.size();
        hands += room.messageNo == 1; // numbering restarts with each hand's end
    });
    room.init();
    room.SetPlayerId(-1, -2, -3, -4, "Auto 1", "Auto 2", "Auto 3", "Auto 4");
    room.StartGame();
    PlayHands(state, room, hands, bytes);
    state.SetLabel(DataManager::gameNames[typeGame]);
}

BENCHMARK(WholeHands)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

// Online hands with four people seated (played for by the room): every message once for the record,
// and, with the second argument 1, projected for each of the four seats and serialized again.
void OnlineHands(benchmark::State& state) {
    const int typeGame = static_cast<int>(state.range(0));
    const bool views = state.range(1) == 1;
    RoomSettings settings = RoomSettings::Online(*GameType::FromNumber(typeGame));
    settings.seed = 42;
    std::size_t bytes = 0;
    long hands = 0;
    SrvRoom room(settings);
    room.SetRecordDelivery([&](const std::string&, const std::string&) { hands += room.messageNo == 1; });
    if (views)
        room.SetSeatDelivery(
            [&](int, int, const std::string& text, const std::string&) { bytes += text.size(); });
    for (int seat = 1; seat <= 4; ++seat) {
        PlayerData person;
        person.Id = 1000 + seat;
        room.Join(seat, person);
    }
    MessageStruct start;
    start.CodeMsg = "GS";
    start.PlayerSender = 1001;
    room.ReceiveFrom(1, start);
    PlayHands(state, room, hands, bytes);
    state.SetLabel(DataManager::gameNames[typeGame] + (views ? " four views" : " record only"));
}

BENCHMARK(OnlineHands)->ArgsProduct({{0, 1, 2, 6}, {0, 1}})->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kerno
