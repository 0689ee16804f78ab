#include "gameserver/LoginThrottle.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

// However many addresses fail, the throttle keeps at most maxKeys counts, dropping expired ones
// first and then the oldest, so the newest offenders stay held back.
TEST(LoginThrottleTest, KeepsABoundedNumberOfCounts) {
    std::chrono::steady_clock::time_point now{};
    LoginThrottle throttle({1, 1, 1, std::chrono::seconds(60), 3}, [&] { return now; });
    for (int i = 0; i < 3; ++i) {
        throttle.RecordFailure("10.0.0." + std::to_string(i), "");
        now += std::chrono::seconds(1);
    }
    EXPECT_TRUE(throttle.IsBlocked("10.0.0.0", ""));
    throttle.RecordFailure("10.0.0.3", "");
    EXPECT_FALSE(throttle.IsBlocked("10.0.0.0", "")); // the oldest made room
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(throttle.IsBlocked("10.0.0." + std::to_string(i), "")) << i;

    now += std::chrono::seconds(60);
    throttle.RecordFailure("10.0.0.9", "");
    EXPECT_TRUE(throttle.IsBlocked("10.0.0.9", ""));
    EXPECT_FALSE(throttle.IsBlocked("10.0.0.3", ""));
}

} // namespace
} // namespace kerno
