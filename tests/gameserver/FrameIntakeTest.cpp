/*
 * Gives a FrameIntake raw reads through `Feed` or ready web socket messages through `Take`, and
 * checks what it delivers and when it refuses. Both calls return nothing on success and a value on
 * refusal. Delivered messages gather in `frames` in order, so a test can check the answer and the
 * output together. The clock is a plain value that moves only when a test moves it.
 */
#include "gameserver/FrameIntake.h"

#include <gtest/gtest.h>

namespace kerno {

namespace {

struct Intake {
    explicit Intake(Channel channel = Channel::Text, TransportLimits given = {})
        : limits(given), intake(channel, limits) {}

    std::optional<std::string> Feed(std::string_view bytes) {
        return intake.Feed(bytes, now, [this](std::string data) { frames.push_back(std::move(data)); });
    }
    std::optional<std::string> Take(std::string data, bool text = true) {
        return intake.Take(std::move(data), text, now,
                           [this](std::string d) { frames.push_back(std::move(d)); });
    }

    // Must stay declared before `intake`: members are built in declaration order, and the intake
    // is given this object, not the constructor's argument.
    TransportLimits limits; // the intake keeps a reference to it
    FrameIntake intake;
    FrameIntake::Clock::time_point now{};
    std::vector<std::string> frames;
};

} // namespace

TEST(FrameIntake, FramesSplitAcrossReadsAndSeveralInOneReadComeOutWholeAndInOrder) {
    Intake in;
    const std::string first = FrameCodec::Encode(";;S;PCC;1002;1002;;;;;VK;;;;;3;;");
    EXPECT_FALSE(in.Feed(first.substr(0, 5)));
    // The cuts fall after bytes 5 and 14, so neither read completes the frame. The third read
    // brings its rest and two whole frames, the last with empty data.
    EXPECT_FALSE(in.Feed(first.substr(5, 9)));
    EXPECT_TRUE(in.frames.empty());
    EXPECT_FALSE(in.Feed(first.substr(14) + FrameCodec::Encode("a#b") + FrameCodec::Encode("")));
    // A client frame is one message even when it holds "#".
    EXPECT_EQ(in.frames, (std::vector<std::string>{";;S;PCC;1002;1002;;;;;VK;;;;;3;;", "a#b", ""}));
}

TEST(FrameIntake, AnyJsonObjectHeaderWithANonNegativeLenIsRead) {
    Intake in;
    EXPECT_FALSE(in.Feed("{\"status\":1,\"len\":2,\"key\":\"x\"}\r\n\r\nab"));
    EXPECT_EQ(in.frames, std::vector<std::string>{"ab"});
}

TEST(FrameIntake, BrokenHeadersAndOversizedDataAreRefusedAndNothingAfterIsDelivered) {
    TransportLimits limits;
    limits.maxHeader = 64;
    limits.maxText = 16;
    limits.maxPicture = 32;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"header too long", std::string(80, ' ') + "\r\n\r\n"},
        {"header never ends", std::string(70, '{')},
        {"not JSON", "len=3\r\n\r\nabc"},
        {"not an object", "[3]\r\n\r\nabc"},
        {"no len", "{\"size\":3}\r\n\r\nabc"},
        {"negative len", "{\"len\":-1}\r\n\r\n"},
        {"len not an integer", "{\"len\":\"3\"}\r\n\r\nabc"},
        {"len over every limit", "{\"len\":99999999999999999999}\r\n\r\n"},
        {"message over the text limit", FrameCodec::Encode(std::string(17, 'm'))},
        {"picture over the picture limit", FrameCodec::Encode("I;Pictures;P_1.png" + std::string(20, 'p'))},
    };
    for (const auto& c : cases) {
        Intake in(Channel::Text, limits);
        // A good frame follows the bad one in the same read and another comes later. Both calls
        // must report a refusal, because a refused intake stays refused.
        EXPECT_TRUE(in.Feed(c.bytes + FrameCodec::Encode("after"))) << c.what;
        EXPECT_TRUE(in.Feed(FrameCodec::Encode("in a later read"))) << c.what;
        EXPECT_TRUE(in.frames.empty()) << c.what;
    }
    // The 18 bytes of prefix and 10 of filling make 28: over the text limit of 16 but within the
    // picture limit of 32. The refused picture above has 38.
    Intake in(Channel::Text, limits);
    EXPECT_FALSE(in.Feed(FrameCodec::Encode("I;Pictures;P_1.png" + std::string(10, 'p'))));
    EXPECT_EQ(in.frames.size(), 1u);
}

TEST(FrameIntake, MoreMessagesThanTheRateAllowsAreRefused) {
    TransportLimits limits;
    limits.messagesPerSecond = 2;
    limits.messageBurst = 3;
    Intake in(Channel::Text, limits);
    const std::string frame = FrameCodec::Encode("m");
    // The burst of 3 is spent at once, one second gives 2 tokens back, and the sixth message finds
    // none: 3 + 2 = 5 delivered.
    EXPECT_FALSE(in.Feed(frame + frame + frame));
    in.now += std::chrono::seconds(1); // two more tokens
    EXPECT_FALSE(in.Feed(frame + frame));
    EXPECT_TRUE(in.Feed(frame));
    EXPECT_EQ(in.frames.size(), 5u);
}

TEST(FrameIntake, WebSocketDropsOnlyTheFirstGreetingAndTakesPicturesAsBinary) {
    Intake in(Channel::WebSocket);
    EXPECT_FALSE(in.Take("Hello from Client!"));
    EXPECT_FALSE(in.Take(";;F;FPAL;;;;209;;;nick;pw;;;;;;"));
    EXPECT_FALSE(in.Take("Hello from Client!"));
    EXPECT_FALSE(in.Take("I;Pictures;P_1.png  png", false));
    EXPECT_EQ(in.frames, (std::vector<std::string>{";;F;FPAL;;;;209;;;nick;pw;;;;;;", "Hello from Client!",
                                                   "I;Pictures;P_1.png  png"}));
    // Binary data has to be a picture. After this refusal even the well-formed text below is
    // turned away, so the count stays at 3.
    EXPECT_TRUE(in.Take("binary that is no picture", false));
    EXPECT_TRUE(in.Take(";;F;CGETNB;;;;;;;;;;;;;;"));
    EXPECT_EQ(in.frames.size(), 3u);
}

} // namespace kerno
