// The cost of a log-in: mostly the Argon2id verification, at the server's default cost and at the
// cheapest one the tests use, on a SQLite store in a temporary folder.
#include "gameserver/Accounts.h"
#include "protocol/Json.h"
#include "protocol/Scrambling.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <random>

namespace kerno {
namespace {

// A SQLite store in a randomly named temporary folder, so that runs do not share accounts; the
// folder goes away with the object.
class TempStore {
public:
    TempStore() {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("kerno-bench-" + std::to_string(rd()));
        store = Store::Open("", dir);
    }
    ~TempStore() {
        // The store is released first, so that its files are no longer in use when the folder is
        // deleted.
        store.reset();
        // With an error code, remove_all reports a failed deletion here instead of throwing out of
        // the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    std::unique_ptr<Store> store;
};

// Signs one account up before the loop, so that only the log-ins are timed.
void LogIn(benchmark::State& state, PasswordHasher::Cost cost) {
    TempStore temp;
    Accounts accounts(*temp.store, {cost, 209, {}});
    PlayerData p;
    p.NickName = "Bench";
    p.Password = "a-fair-password";
    if (accounts.SignUp(Scrambling::XorEncrypt(Json::PlayerDataToJson(p)), 209, "127.0.0.1").kind !=
        AccountReply::Kind::Accepted) {
        state.SkipWithError("sign-up failed");
        return;
    }
    // Name and password must repeat those signed up above: the loop does not look at the reply, so
    // a refused log-in would be timed just the same.
    const Accounts::LoginRequest request{"Bench", Scrambling::XorEncrypt("a-fair-password"), 209,
                                         "127.0.0.1"};
    for (auto _ : state) benchmark::DoNotOptimize(accounts.LogIn(request));
}

void BM_LogInDefaultCost(benchmark::State& state) {
    LogIn(state, PasswordHasher::Cost{});
}
void BM_LogInCheapestCost(benchmark::State& state) {
    LogIn(state, PasswordHasher::Cost::Cheapest());
}
// Times the password check alone, against a hash made once beforehand; the gap to
// BM_LogInDefaultCost is what the rest of a log-in costs.
void BM_VerifyDefaultCost(benchmark::State& state) {
    PasswordHasher hasher(PasswordHasher::Cost{});
    const std::string hash = hasher.Hash("a-fair-password");
    for (auto _ : state) benchmark::DoNotOptimize(hasher.Verify(hash, "a-fair-password"));
}

BENCHMARK(BM_LogInDefaultCost)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LogInCheapestCost)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_VerifyDefaultCost)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace kerno
