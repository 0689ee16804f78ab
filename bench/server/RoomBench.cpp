// Whole all-robot hands per second, every message built, numbered, kept and serialized.
#include "protocol/DataManager.h"
#include "rules/CardGameRules52.h"
#include "server/SrvRoom.h"

#include <benchmark/benchmark.h>

namespace kerno {
namespace {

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
    for (auto _ : state) {
        const long target = hands + 1;
        while (hands < target) room.DoEvents(room.TimeToNextStep() + 1e-4f);
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.SetLabel(DataManager::gameNames[typeGame]);
}

BENCHMARK(WholeHands)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kerno
