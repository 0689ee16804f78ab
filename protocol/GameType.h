#pragma once

#include <optional>
#include <string>

namespace kerno {

// One of the seven games, as the protocol numbers them (0 = 400 ... 6 = UNO), with the questions the
// rules and the table ask about it.
class GameType {
public:
    enum Value : int {
        Game400 = 0,
        Tarneeb = 1,
        Leekha = 2,
        LeekhaJD = 3,
        LeekhaSpot = 4,
        LeekhaPip = 5,
        Uno = 6,
    };
    static constexpr int kCount = 7;

    constexpr GameType() = default;
    constexpr GameType(Value v) : value_(v) {} // NOLINT: a game type is its value
    // The number read from a message or a setting; nothing for a number outside 0-6.
    static std::optional<GameType> FromNumber(int n);

    constexpr int Number() const { return value_; }
    constexpr bool isUno() const { return value_ == Uno; }
    constexpr bool isLeekha() const { return value_ >= Leekha && value_ <= LeekhaPip; }
    constexpr bool isTarneeb() const { return value_ == Tarneeb; }
    constexpr bool is400() const { return value_ == Game400; }
    // 400 and Tarneeb are played by two partnerships with bids.
    constexpr bool isPartnership() const { return value_ == Game400 || value_ == Tarneeb; }
    constexpr int CardsPerSeat() const { return isUno() ? 7 : 13; }
    const std::string& Name() const;

    constexpr bool operator==(const GameType&) const = default;

private:
    Value value_ = Game400;
};

} // namespace kerno
