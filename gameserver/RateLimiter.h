#pragma once

#include <algorithm>
#include <chrono>

namespace kerno {

// A token bucket: `rate` events a second on average, up to `burst` at once. The caller passes the
// time, so tests give their own clock.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(double rate, double burst) : rate(rate), burst(burst), tokens(burst) {}

    // Takes one token; false when the bucket is empty.
    bool Allow(Clock::time_point now) {
        if (started) {
            const double elapsed = std::chrono::duration<double>(now - last).count();
            if (elapsed > 0) tokens = std::min(burst, tokens + elapsed * rate);
        }
        started = true;
        last = now;
        if (tokens < 1) return false;
        tokens -= 1;
        return true;
    }

private:
    double rate;
    double burst;
    double tokens;
    bool started = false;
    Clock::time_point last{};
};

} // namespace kerno
